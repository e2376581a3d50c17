#pragma once
// The key bag: every key and event record of a project, in file order, with
// an index by packed key address. When two records share an address the
// index leads to the later one.
#include "model/CButtonData.h"

#include <memory>
#include <utility>
#include <vector>

// Records let go of in runs: each FreeSome frees the next run, asking for
// the memory of the records ahead while it frees (a closed project's
// records lie all over memory). What is left goes with the object.
class CButtonRecordsToFree {
public:
    explicit CButtonRecordsToFree(std::vector<std::unique_ptr<CButtonData>> records) : m_records(std::move(records)) {}
    CButtonRecordsToFree(CButtonRecordsToFree&& other) noexcept
        : m_records(std::move(other.m_records)), m_next(std::exchange(other.m_next, 0))
    {
        other.m_records.clear();
    }
    CButtonRecordsToFree& operator=(CButtonRecordsToFree&&) = delete;
    ~CButtonRecordsToFree();
    // Answers whether any record is left.
    bool FreeSome();

private:
    std::vector<std::unique_ptr<CButtonData>> m_records;
    size_t m_next = 0;
};

class CButtonBag : public CObject {
    DECLARE_SERIAL(CButtonBag)
public:
    CButtonBag() = default;
    ~CButtonBag() override;
    CButtonBag(const CButtonBag&) = delete;
    CButtonBag& operator=(const CButtonBag&) = delete;

    void Serialize(CArchive& ar) override;

    // The record of that address with its use count raised, or a new record
    // (use count 1) appended for it.
    CButtonData* FindOrAdd(int zone, int source, int tier, int key);
    CButtonData* Find(int zone, int source, int tier, int key) const;
    CButtonData* Lookup(uint32_t packed) const;

    // Empties the macro of every matching record; -1 matches any value.
    void ClearMacros(int zone, int source, int tier, int key);
    // The destination receives copies of every record whose zone, source and
    // key match (-1: any). The tier takes no part: every tier is copied.
    void CopyMatchingTo(CButtonBag& destination, int zone, int source, int tier, int key) const;
    void CopyFrom(const CButtonBag& source);
    // Deletes every record whose packed address AND mask equals value.
    void RemoveMatching(uint32_t value, uint32_t mask);
    void RebuildIndex();
    void RemoveAll();
    // Empties the bag, handing its records and their commands to the
    // recycler, from which the next read takes them.
    void GiveRecordsTo(ObjectRecycler& recycler);
    // Writes records [first, last) as the bag's own store does, one after
    // the other.
    void StoreRange(CArchive& ar, size_t first, size_t last) const;
    // Empties the bag, answering its records.
    std::vector<std::unique_ptr<CButtonData>> TakeRecords();

    // Records [first, last) give way to `records`, in their place.
    void ReplaceRange(size_t first, size_t last, std::vector<std::unique_ptr<CButtonData>> records);
    // Appends a record (taking ownership) and indexes it.
    CButtonData* Add(std::unique_ptr<CButtonData> record);
    // Deletes one record of the bag; false when it is not ours.
    bool Remove(const CButtonData* record);

    int GetSize() const
    {
        Settle();
        return static_cast<int>(m_records.size());
    }
    CButtonData* GetAt(int i) const
    {
        return i >= 0 && i < GetSize() ? m_records[i].get() : nullptr;
    }
    const std::vector<std::unique_ptr<CButtonData>>& Records() const
    {
        Settle();
        return m_records;
    }
    // Changes whenever records come, go, move or lose their macros; unique
    // among all bags, so a bag made anew never takes an old one's value. A
    // use count raised on an existing record leaves it.
    uint64_t Generation() const
    {
        Settle();
        return m_generation;
    }

private:
    // Packed address to record, by open addressing in one array: rebuilt
    // after every load, which a large project's undo step makes costly for
    // a node-based map. Packed addresses take 23 bits, so all ones is free.
    class KeyIndex {
    public:
        CButtonData* Find(uint32_t key) const
        {
            if (m_slots.empty()) return nullptr;
            for (size_t i = Home(key);; i = (i + 1) & Mask()) {
                const Slot& s = m_slots[i];
                if (s.key == key) return s.record;
                if (s.key == kFree) return nullptr;
            }
        }
        // Enters or replaces the record of key.
        void Set(uint32_t key, CButtonData* record);
        void Clear();
        // Room for n keys without growing; drops every entry.
        void Reset(size_t n);

    private:
        static constexpr uint32_t kFree = 0xFFFFFFFFu;
        struct Slot {
            uint32_t key = kFree;
            CButtonData* record = nullptr;
        };
        size_t Mask() const { return m_slots.size() - 1; }
        size_t Home(uint32_t key) const { return size_t((key * 0x9E3779B1u) >> 7) & Mask(); }
        void Grow();

        std::vector<Slot> m_slots;
        size_t m_used = 0;
    };

    // Removal only empties the record's slot; the slots are dropped and the
    // index rebuilt once, at the next look at the bag, so that a sweep
    // removing thousands of records one by one costs one pass. That look
    // writes: threads that read one bag at once (the undo jobs) start only
    // after a look on the thread that owns it.
    void Settle() const
    {
        if (m_removed) Compact();
    }
    void Compact() const;
    // While record i is written: the memory of those that follow.
    void Prefetch(size_t i) const;

    mutable std::vector<std::unique_ptr<CButtonData>> m_records;
    mutable KeyIndex m_index;
    mutable bool m_removed = false;
    mutable size_t m_nextSearch = 0;   // removals usually come in file order
    mutable uint64_t m_generation = NextGeneration();
    static uint64_t NextGeneration();
    void Changed() const { m_generation = NextGeneration(); }
};

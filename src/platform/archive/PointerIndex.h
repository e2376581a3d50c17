#pragma once
// The archive's index of what it has written: object and class addresses to
// their index in the file. Open addressing in one array, since a project
// snapshot enters every command object once and looks it up once.
#include <cstddef>
#include <cstdint>
#include <vector>

class PointerIndex {
public:
    // The value of key, or null.
    uint32_t* Find(const void* key)
    {
        if (m_slots.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            Slot& s = m_slots[i];
            if (s.key == key) return &s.value;
            if (s.key == nullptr) return nullptr;
        }
    }
    // The value of key, entered as 0 when it was missing (inserted = true).
    // The pointer is valid until the next insertion.
    uint32_t* FindOrInsert(const void* key, bool& inserted)
    {
        if ((m_used + 1) * 2 > m_slots.size()) Grow();
        Slot* free = nullptr;
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            Slot& s = m_slots[i];
            if (s.key == key) {
                inserted = false;
                return &s.value;
            }
            if (s.key == Tomb() && !free) free = &s;
            if (s.key == nullptr) {
                if (!free) {
                    free = &s;
                    ++m_used;
                }
                free->key = key;
                free->value = 0;
                inserted = true;
                return &free->value;
            }
        }
    }
    void Erase(const void* key)
    {
        if (uint32_t* v = Find(key)) reinterpret_cast<Slot*>(reinterpret_cast<char*>(v) - offsetof(Slot, value))->key = Tomb();
    }

private:
    struct Slot {
        const void* key = nullptr;
        uint32_t value = 0;
    };
    static const void* Tomb() { return reinterpret_cast<const void*>(uintptr_t(1)); }
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Home(const void* key) const
    {
        uint64_t h = (reinterpret_cast<uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 20) & Mask();
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_used = 0;
        for (const Slot& s : old) {
            if (s.key == nullptr || s.key == Tomb()) continue;
            bool inserted;
            *FindOrInsert(s.key, inserted) = s.value;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;   // slots ever filled (entries and tombstones)
};

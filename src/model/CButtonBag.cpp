/*
 * Keeps the records in one ordered list that owns them, and beside it a hash index of plain
 * pointers from packed address to record. Bulk changes edit the list first and rebuild the index
 * once at the end, while Add enters its record directly. Remove only empties a slot, so code that
 * walks or looks up records settles the bag first. Records taken out as a list can be freed in
 * runs through CButtonRecordsToFree.
 */
#include "model/CButtonBag.h"

#include <algorithm>

IMPLEMENT_SERIAL(CButtonBag, CObject, 1)

namespace {
// The smallest key record: version, use count, zone, source, tier, key,
// flags, macro version and macro count.
constexpr uint64_t kMinRecordBytes = 1 + 1 + 1 + 1 + 1 + 2 + 4 + 1 + 4;

// One counter serves all bags; it is raised before use, so the first generation is 1.
uint64_t s_lastGeneration = 0;

bool Matches(int want, int have) { return want == -1 || want == have; }

void PrefetchRecord(const CButtonData* r)
{
    __builtin_prefetch(r);
    __builtin_prefetch(reinterpret_cast<const char*>(r) + 64);
}

// Frees records [first, last), each step asking for what the step before
// brought in, as a store does: freeing waits on the memory of every record,
// its command array and its commands, not on the allocator.
void FreeRecordRun(std::vector<std::unique_ptr<CButtonData>>& records, size_t first, size_t last)
{
    // The look-ahead is bounded by the whole list, not by last, so the end of one run already asks
    // for the first records of the next.
    const size_t n = records.size();
    for (size_t i = first; i < last; ++i) {
        if (i + 4 < n && records[i + 4]) PrefetchRecord(records[i + 4].get());
        if (i + 2 < n && records[i + 2]) __builtin_prefetch(records[i + 2]->m_macro.Commands().data());
        if (i + 1 < n && records[i + 1]) records[i + 1]->m_macro.Prefetch();
        // The slot stays in the list as null; the list keeps its size and later positions do not
        // shift.
        records[i].reset();
    }
}

constexpr size_t kRecordsPerFreeStep = 256;
} // namespace

CButtonRecordsToFree::~CButtonRecordsToFree() { FreeRecordRun(m_records, m_next, m_records.size()); }

// With 600 records the calls free 0 to 255, 256 to 511 and 512 to 599, answering true, true and
// false. Exactly 256 records are done in one call, which answers false.
bool CButtonRecordsToFree::FreeSome()
{
    const size_t last = std::min(m_records.size(), m_next + kRecordsPerFreeStep);
    FreeRecordRun(m_records, m_next, last);
    m_next = last;
    if (m_next < m_records.size()) return true;
    // Swapping with an empty vector gives the array's memory back at once; clear would keep its
    // capacity.
    std::vector<std::unique_ptr<CButtonData>>().swap(m_records);
    m_next = 0;
    return false;
}

// Needs no settling first, since freeing passes over empty slots.
CButtonBag::~CButtonBag() { FreeRecordRun(m_records, 0, m_records.size()); }

uint64_t CButtonBag::NextGeneration() { return ++s_lastGeneration; }

void CButtonBag::Serialize(CArchive& ar)
{
    // Emptied slots must go before the count is written, or it would include records that no
    // longer exist.
    Settle();
    if (ar.IsStoring()) {
        ar << uint8_t(1) << static_cast<uint32_t>(m_records.size());
        StoreRange(ar, 0, m_records.size());
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("key bag version");
    uint32_t n = ar.ReadDWord();
    // The count comes from the file, so the archive is asked for the bytes before memory is
    // reserved: 1000 records need at least 16000. The 64-bit product cannot overflow for any
    // 32-bit count.
    ar.Require(uint64_t(n) * kMinRecordBytes);
    // Loading appends: records already in the bag stay in front of those read.
    m_records.reserve(m_records.size() + n);
    try {
        for (uint32_t i = 0; i < n; ++i) {
            // Memory of the records read into, as for a store.
            if (const CButtonData* r = ar.PeekSpare<CButtonData>(4)) PrefetchRecord(r);
            if (const CButtonData* r = ar.PeekSpare<CButtonData>(2)) __builtin_prefetch(r->m_macro.Commands().data());
            if (const CButtonData* r = ar.PeekSpare<CButtonData>(1)) r->m_macro.Prefetch();
            std::unique_ptr<CButtonData> r = ar.NewObject<CButtonData>();
            r->Serialize(ar);
            m_records.push_back(std::move(r));
        }
    } catch (...) {
        RebuildIndex();   // a read that fails half way leaves what it read findable
        throw;
    }
    RebuildIndex();
}

// Writes neither version nor count; those come from Serialize. A last past the end is cut to the
// list's size.
void CButtonBag::StoreRange(CArchive& ar, size_t first, size_t last) const
{
    Settle();
    for (size_t i = first; i < last && i < m_records.size(); ++i) {
        Prefetch(i);
        m_records[i]->Serialize(ar);
    }
}

void CButtonBag::Prefetch(size_t i) const
{
    // Each step asks for what the step before brought in: the record four
    // ahead, the command array two ahead, the commands of the next one.
    const size_t n = m_records.size();
    // The records ahead are used without a null check, which holds because StoreRange has settled
    // the bag.
    if (i + 4 < n) PrefetchRecord(m_records[i + 4].get());
    if (i + 2 < n) __builtin_prefetch(m_records[i + 2]->m_macro.Commands().data());
    if (i + 1 < n) m_records[i + 1]->m_macro.Prefetch();
}

CButtonData* CButtonBag::FindOrAdd(int zone, int source, int tier, int key)
{
    if (CButtonData* r = Find(zone, source, tier, key)) {
        ++r->m_nUseCount;
        return r;
    }
    auto r = std::make_unique<CButtonData>();
    r->m_nUseCount = 1;
    r->m_nZone = uint8_t(zone);
    r->m_nSource = uint8_t(source);
    r->m_nTier = uint8_t(tier);
    r->m_nKey = uint16_t(key);
    return Add(std::move(r));
}

CButtonData* CButtonBag::Find(int zone, int source, int tier, int key) const
{
    return Lookup(MakeButtonKey(zone, source, tier, key));
}

CButtonData* CButtonBag::Lookup(uint32_t packed) const
{
    Settle();
    return m_index.Find(packed);
}

void CButtonBag::ClearMacros(int zone, int source, int tier, int key)
{
    Settle();
    for (const auto& r : m_records)
        if (Matches(zone, r->m_nZone) && Matches(source, r->m_nSource) && Matches(tier, r->m_nTier) &&
            Matches(key, r->m_nKey))
            r->m_macro.RemoveAll();
    // The generation changes even when no record matched.
    Changed();
}

void CButtonBag::CopyMatchingTo(CButtonBag& destination, int zone, int source, int /*tier*/, int key) const
{
    if (&destination == this) return;
    Settle();
    destination.RemoveAll();
    for (const auto& r : m_records) {
        if (!Matches(zone, r->m_nZone) || !Matches(source, r->m_nSource) || !Matches(key, r->m_nKey)) continue;
        auto copy = std::make_unique<CButtonData>();
        r->CopyTo(*copy);
        // Goes into the list without touching the index, which is rebuilt once after the loop.
        destination.m_records.push_back(std::move(copy));
    }
    destination.RebuildIndex();
}

void CButtonBag::CopyFrom(const CButtonBag& source)
{
    if (&source == this) return;
    source.Settle();
    RemoveAll();
    m_records.reserve(source.m_records.size());
    for (const auto& r : source.m_records) {
        auto copy = std::make_unique<CButtonData>();
        r->CopyTo(*copy);
        m_records.push_back(std::move(copy));
    }
    RebuildIndex();
}

// The value must have no bits outside the mask, or nothing matches. With value 0x10 and mask 0xF0,
// address 0x1A goes and 0x2A stays; value 0x1A with that mask removes nothing.
void CButtonBag::RemoveMatching(uint32_t value, uint32_t mask)
{
    std::erase_if(m_records, [&](const std::unique_ptr<CButtonData>& r) {
        return !r || (r->GetPackedKey() & mask) == value;
    });
    RebuildIndex();
}

void CButtonBag::RebuildIndex() { Compact(); }

void CButtonBag::Compact() const
{
    std::erase_if(m_records, [](const std::unique_ptr<CButtonData>& r) { return !r; });
    m_removed = false;
    m_nextSearch = 0;
    Changed();
    // Making room for every record up front keeps the Set calls below from growing the table. They
    // run in list order, so the last record of a shared address is the one found.
    m_index.Reset(m_records.size());
    for (const auto& r : m_records) m_index.Set(r->GetPackedKey(), r.get());
}

void CButtonBag::RemoveAll()
{
    m_index.Clear();
    m_records.clear();
    m_removed = false;
    m_nextSearch = 0;
    Changed();
}

std::vector<std::unique_ptr<CButtonData>> CButtonBag::TakeRecords()
{
    std::vector<std::unique_ptr<CButtonData>> records = std::move(m_records);
    // Clears the index too, whose pointers now lead to records the bag no longer owns. The list
    // handed out may hold empty slots, since nothing settles it here.
    RemoveAll();
    return records;
}

void CButtonBag::GiveRecordsTo(ObjectRecycler& recycler)
{
    for (auto& r : m_records) recycler.Give(std::move(r));
    RemoveAll();
}

void CButtonBag::ReplaceRange(size_t first, size_t last, std::vector<std::unique_ptr<CButtonData>> records)
{
    Settle();
    // Cutting last first and then first to last turns a reversed range into an empty one. In a bag
    // of 10, range 8 to 20 becomes 8 to 10, and 7 to 3 becomes an insertion at 3.
    last = std::min(last, m_records.size());
    first = std::min(first, last);
    m_records.erase(m_records.begin() + std::ptrdiff_t(first), m_records.begin() + std::ptrdiff_t(last));
    m_records.insert(m_records.begin() + std::ptrdiff_t(first), std::make_move_iterator(records.begin()),
                     std::make_move_iterator(records.end()));
    RebuildIndex();
}

CButtonData* CButtonBag::Add(std::unique_ptr<CButtonData> record)
{
    if (!record) return nullptr;
    Settle();
    CButtonData* r = record.get();
    m_records.push_back(std::move(record));
    // An older record with the same address stays in the list, but lookups now answer this one.
    m_index.Set(r->GetPackedKey(), r);
    Changed();
    return r;
}

bool CButtonBag::Remove(const CButtonData* record)
{
    if (!record) return false;
    const size_t n = m_records.size();
    // The search goes on from the last removal: a sweep in file order finds
    // each record at once.
    size_t at = n;
    // A position equal to n means not found yet. In a list of 5 with the last removal at 2, the
    // search visits 3 and 4, then 0, 1 and 2.
    for (size_t i = std::min(m_nextSearch, n); i < n && at == n; ++i)
        if (m_records[i].get() == record) at = i;
    for (size_t i = 0; i < std::min(m_nextSearch, n) && at == n; ++i)
        if (m_records[i].get() == record) at = i;
    if (at == n) return false;
    // The index may still point to the deleted record; m_removed makes the next lookup rebuild it
    // before use.
    m_records[at].reset();
    Changed();
    m_removed = true;   // an earlier record of the same address becomes reachable again
    m_nextSearch = at + 1;
    return true;
}

void CButtonBag::KeyIndex::Set(uint32_t key, CButtonData* record)
{
    // At most half the slots are filled, so a probe always meets a free slot and ends. A table of
    // 64 grows at the 33rd key, and one without slots grows to 64 at the first.
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    for (size_t i = Home(key);; i = (i + 1) & Mask()) {
        Slot& s = m_slots[i];
        if (s.key == key) {
            s.record = record;   // the later record of an address wins
            return;
        }
        if (s.key == kFree) {
            s.key = key;
            s.record = record;
            ++m_used;
            return;
        }
    }
}

void CButtonBag::KeyIndex::Clear()
{
    if (m_used == 0) return;
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_used = 0;
}

void CButtonBag::KeyIndex::Reset(size_t n)
{
    // The size stays a power of two, as Mask requires: 100 keys ask for 202 slots and get 256. A
    // larger table is kept and only emptied.
    size_t want = 64;
    while (want < n * 2 + 2) want *= 2;
    if (want > m_slots.size()) {
        m_slots.assign(want, Slot{});
        m_used = 0;
        return;
    }
    Clear();
}

void CButtonBag::KeyIndex::Grow()
{
    std::vector<Slot> old;
    // Entries must be entered anew, since a key's home slot depends on the table size. Set counts
    // them again from 0, and the doubled table has room, so it does not grow again meanwhile.
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    m_used = 0;
    for (const Slot& s : old)
        if (s.key != kFree) Set(s.key, s.record);
}

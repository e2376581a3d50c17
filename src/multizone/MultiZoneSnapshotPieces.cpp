/*
 * Writes a project as a row of separate pieces and puts it back by reading the pieces that differ.
 * WritePieces lays them down as head, zones, key runs and units, and Split depends on that order
 * when Restore or ReadWhole takes a snapshot apart. Restore first writes the project as it stands,
 * with the help of the caches, and compares the two piece by piece; a different unit layout sends
 * it to ReadWhole. The current unit has no piece, because the working zones and keys stand for it,
 * so its own copy is brought into line last. The caches must follow each write and read, or a
 * later step would take a stale piece for the present state.
 */
#include "multizone/MultiZoneSnapshotPieces.h"

#include "model/RecordIo.h"
#include "multizone/MultiZoneFileBody.h"
#include "platform/concurrency/ParallelJobs.h"

#include <span>

namespace {
constexpr uint32_t kMinZoneBytes = 20;   // smallest stored zone

// The kinds appear in a snapshot in this order: one head, one zones piece, then any number of key
// runs, then any number of units.
enum : uint32_t { kPieceHead = 1, kPieceZones, kPieceKeys, kPieceUnit };

[[noreturn]] void ThrowBadSnapshot()
{
    throw CArchiveException(CArchiveException::generic, std::string(), "undo snapshot");
}

// Pointers and spans borrow from the snapshot that was split, so that snapshot has to outlive the
// parts.
struct SnapshotParts {
    const SnapshotPiece* head = nullptr;
    const SnapshotPiece* zones = nullptr;
    std::span<const SnapshotPiecePtr> keys;
    std::span<const SnapshotPiecePtr> units;
};

// Six pieces of the kinds head, zones, keys, keys, unit, unit give keys = 2 pieces from index 2
// and units = 2 pieces from index 4. Both spans may be empty, but a missing head or zones piece
// throws.
SnapshotParts Split(const Snapshot& s)
{
    SnapshotParts parts;
    if (s.size() < 2 || s[0]->kind != kPieceHead || s[1]->kind != kPieceZones) ThrowBadSnapshot();
    parts.head = s[0].get();
    parts.zones = s[1].get();
    size_t i = 2;
    const size_t keys = i;
    while (i < s.size() && s[i]->kind == kPieceKeys) ++i;
    parts.keys = std::span<const SnapshotPiecePtr>(s).subspan(keys, i - keys);
    parts.units = std::span<const SnapshotPiecePtr>(s).subspan(i);
    // A key run standing after a unit ends up in this span and is refused here.
    for (const SnapshotPiecePtr& u : parts.units)
        if (u->kind != kPieceUnit) ThrowBadSnapshot();
    return parts;
}

// The working zones and the zones of a unit's copy both go through here, so equal zones can be
// compared as pieces.
SnapshotPiecePtr StoreZones(const ZoneList& zones)
{
    return StorePiece(kPieceZones, 0, [&](CArchive& ar) {
        ar << static_cast<uint32_t>(zones.size());
        for (auto& z : zones) z->Serialize(ar);
    });
}

// Serialize writes and reads only the small parts while one of these lives.
class SnapshotHead {
public:
    // The destructor clears the flag even when Serialize throws. It sets false and not the earlier
    // value, so two of these must not be nested on one flag.
    explicit SnapshotHead(bool& flag) : m_flag(flag) { m_flag = true; }
    ~SnapshotHead() { m_flag = false; }
    SnapshotHead(const SnapshotHead&) = delete;
    SnapshotHead& operator=(const SnapshotHead&) = delete;

private:
    bool& m_flag;
};
} // namespace

// reuse: the key runs and units that still match what was last written are
// taken as they are; otherwise everything is written anew.
void MultiZoneSnapshotPieces::WritePieces(Snapshot& out, bool reuse)
{
    out.push_back(StorePiece(kPieceHead, 0, [&](CArchive& ar) {
        SnapshotHead head(m_doc.m_bSnapshotHead);
        m_doc.Serialize(ar);
    }));
    out.push_back(StoreZones(m_doc.m_zones));
    const int units = m_doc.GetUnitCount();
    // An index out of range counts as unit 0. The unit chosen here gets no piece of its own.
    const int current = (m_doc.m_nCurrentUnit >= 0 && m_doc.m_nCurrentUnit < units) ? m_doc.m_nCurrentUnit : 0;
    if (reuse) {
        m_workingKeyPieces.Store(m_doc.m_buttonBag, kPieceKeys, out);
        for (int i = 0; i < units; ++i)
            if (i != current) out.push_back(StoreUnitPiece(i, true));
        return;
    }
    // Every piece anew: the key runs and the other units are written side
    // by side, each job reading only its own records and writing its own
    // piece and cache entry.
    const CButtonBag& bag = m_doc.m_buttonBag;
    const std::vector<CQRV66Doc::KeyRun> runs = CQRV66Doc::KeyRunsOf(bag);
    std::vector<int> others;
    size_t records = bag.Records().size();
    for (int i = 0; i < units; ++i)
        if (i != current) {
            // Indexes and not pieces are listed, so each job can find both its unit and its slot
            // in `out`.
            others.push_back(i);
            records += m_doc.m_units[i]->m_keys.Records().size();   // settled before the jobs
        }
    // StoreUnitPiece would grow this vector by itself; grown beforehand, it does not move its
    // entries while several jobs are writing to theirs.
    if (m_unitPieces.size() < m_doc.m_units.size()) m_unitPieces.resize(m_doc.m_units.size());
    const size_t keys = out.size();
    // The slots exist before the jobs start, so the pieces keep their order whichever job ends
    // first.
    out.resize(keys + runs.size() + others.size());
    // The units first: the largest jobs start while the runs fill the gaps.
    auto write = [&](size_t t) {
        if (t < others.size()) {
            // With 3 runs and 2 other units, jobs 0 and 1 fill slots 3 and 4 after `keys`, and
            // jobs 2 to 4 fill slots 0 to 2: units are begun first but still stand last.
            out[keys + runs.size() + t] = StoreUnitPiece(others[t], false);
        } else {
            out[keys + t - others.size()] = CQRV66Doc::StoreKeyRun(bag, runs[t - others.size()], kPieceKeys);
        }
    };
    const size_t jobs = runs.size() + others.size();
    if (records >= CQRV66Doc::kParallelPieceRecords) {
        ParallelJobs::Run(jobs, write);
    } else {
        for (size_t t = 0; t < jobs; ++t) write(t);
    }
    // Done after the jobs, when every run's slot is filled.
    m_workingKeyPieces.Remember(bag, std::span<const SnapshotPiecePtr>(out).subspan(keys, runs.size()));
}

Snapshot MultiZoneSnapshotPieces::Standing()
{
    Snapshot out;
    WritePieces(out, true);
    return out;
}

// The head is written on each call, as it is what shows a change outside the keys; the keys are
// checked by their stamps. Without reuse the piece is written regardless, but the cache is still
// renewed. `i` must be a valid unit index.
SnapshotPiecePtr MultiZoneSnapshotPieces::StoreUnitPiece(int i, bool reuse)
{
    const ControllerUnit& u = *m_doc.m_units[i];
    if (m_unitPieces.size() < m_doc.m_units.size()) m_unitPieces.resize(m_doc.m_units.size());
    UnitPieceCache& c = m_unitPieces[i];
    SnapshotPiecePtr head = StorePiece(kPieceUnit, uint32_t(i), [&](CArchive& ar) { u.StoreHead(ar); });
    // The pointers are tested before they are followed, and a piece's `count` holds the unit's
    // index, so a piece of another unit never matches.
    if (reuse && c.piece && c.head && c.piece->count == uint32_t(i) && SamePiece(*head, *c.head) &&
        c.keys.Hold(u.m_keys))
        return c.piece;
    c.piece = StorePiece(kPieceUnit, uint32_t(i), [&](CArchive& ar) { m_doc.m_units[i]->Serialize(ar); });
    c.head = std::move(head);
    c.keys.Take(u.m_keys);
    return c.piece;
}

// Call this once the unit has been read from the piece: head and stamps are taken from the unit as
// it is now.
void MultiZoneSnapshotPieces::RememberUnitPiece(int i, SnapshotPiecePtr piece)
{
    const ControllerUnit& u = *m_doc.m_units[i];
    if (m_unitPieces.size() < m_doc.m_units.size()) m_unitPieces.resize(m_doc.m_units.size());
    UnitPieceCache& c = m_unitPieces[i];
    c.head = StorePiece(kPieceUnit, uint32_t(i), [&](CArchive& ar) { u.StoreHead(ar); });
    c.piece = std::move(piece);
    c.keys.Take(u.m_keys);
}

void MultiZoneSnapshotPieces::Forget()
{
    m_workingKeyPieces.Clear();
    m_unitCopyKeyPieces.Clear();
    m_unitPieces.clear();
}

void MultiZoneSnapshotPieces::ReadWhole(const Snapshot& target)
{
    // Split comes before anything is deleted, so a snapshot with its pieces out of order throws
    // while the project is still whole.
    const SnapshotParts t = Split(target);
    // The caches describe contents that are about to be deleted.
    Forget();
    m_doc.DeleteContents();
    {
        SnapshotHead head(m_doc.m_bSnapshotHead);
        CMemFile file = CMemFile::View(t.head->bytes);
        CArchive ar(file, CArchive::load);
        m_doc.Serialize(ar);
    }
    {
        CMemFile file = CMemFile::View(t.zones->bytes);
        CArchive ar(file, CArchive::load);
        MultiZoneFileBody(m_doc).LoadWorkingZones(ar);
    }
    // The empty last argument means there are no present pieces to compare with.
    CQRV66Doc::RestoreKeyPieces(m_doc.m_buttonBag, t.keys, {});
    // The current unit is left out of the pieces, so a project of 4 units must bring 3.
    if (t.units.size() + 1 != m_doc.m_units.size()) ThrowBadSnapshot();
    for (const SnapshotPiecePtr& u : t.units) {
        // The index is checked before it is used, and a piece for the current unit is refused
        // because the working set stands for that unit.
        if (u->count >= m_doc.m_units.size() || int(u->count) == m_doc.m_nCurrentUnit) ThrowBadSnapshot();
        CMemFile file = CMemFile::View(u->bytes);
        CArchive ar(file, CArchive::load);
        m_doc.m_units[u->count]->Serialize(ar);
        RememberUnitPiece(int(u->count), u);
    }
    m_workingKeyPieces.Remember(m_doc.m_buttonBag, t.keys);
    // No piece carried the current unit, so it gets the working set, now that zones and keys are
    // in place.
    m_doc.SaveWorkingSetToUnit(m_doc.m_nCurrentUnit);
}

void MultiZoneSnapshotPieces::Restore(const Snapshot& target)
{
    const SnapshotParts t = Split(target);
    // Since the last checkpoint or step only what no step records has
    // changed (use counts): the pieces from then that still match stand
    // for the project, the rest is written.
    const Snapshot now = Standing();
    const SnapshotParts c = Split(now);
    // The small parts hold the units' layout: when they differ, all is read.
    bool sameLayout = SamePiece(*t.head, *c.head) && t.units.size() == c.units.size();
    // Equal indexes at equal positions are what let the unit loop below compare the two lists side
    // by side.
    for (size_t i = 0; sameLayout && i < t.units.size(); ++i) sameLayout = t.units[i]->count == c.units[i]->count;
    if (!sameLayout) {
        ReadWhole(target);
        return;
    }
    // What a whole read leaves cleared.
    m_doc.m_pCurrentButtonData = nullptr;
    m_doc.m_nCurrentZone = 0;
    m_doc.m_expansion.Forget();
    if (!SamePiece(*t.zones, *c.zones)) {
        CMemFile file = CMemFile::View(t.zones->bytes);
        CArchive ar(file, CArchive::load);
        MultiZoneFileBody(m_doc).LoadWorkingZones(ar);
    }
    const CQRV66Doc::KeyRestore keys = CQRV66Doc::RestoreKeyPieces(m_doc.m_buttonBag, t.keys, c.keys);
    m_workingKeyPieces.RememberRestored(m_doc.m_buttonBag, t.keys, keys);
    for (size_t i = 0; i < t.units.size(); ++i) {
        // An unchanged unit is neither read nor remembered again; Standing has already left its
        // cache entry up to date.
        if (SamePiece(*t.units[i], *c.units[i])) continue;
        const int unit = int(t.units[i]->count);
        CMemFile file = CMemFile::View(t.units[i]->bytes);
        CArchive ar(file, CArchive::load);
        m_doc.m_units[unit]->Serialize(ar);
        RememberUnitPiece(unit, t.units[i]);
    }
    RestoreCurrentUnitCopy(target);
}

void MultiZoneSnapshotPieces::RestoreCurrentUnitCopy(const Snapshot& target)
{
    // An owed copy stands for the restored working set already.
    if (m_doc.m_bUnitCopyOwed) {
        m_unitCopyKeyPieces.Clear();
        return;
    }
    ControllerUnit* u = m_doc.GetUnit(m_doc.m_nCurrentUnit);
    if (!u) return;
    const SnapshotParts t = Split(target);
    Snapshot copy;
    // The zones go first, so the key runs of the copy start at index 1, where the subspan below
    // picks them up.
    copy.push_back(StoreZones(u->m_zones));
    m_unitCopyKeyPieces.Store(u->m_keys, kPieceKeys, copy);
    if (!SamePiece(*t.zones, *copy[0])) {
        CMemFile file = CMemFile::View(t.zones->bytes);
        CArchive ar(file, CArchive::load);
        const uint32_t n = recordio::ReadCount32(ar, kMinZoneBytes);
        ReadZoneList(ar, n, u->m_zones);
    }
    const CQRV66Doc::KeyRestore keys =
        CQRV66Doc::RestoreKeyPieces(u->m_keys, t.keys, std::span<const SnapshotPiecePtr>(copy).subspan(1));
    m_unitCopyKeyPieces.RememberRestored(u->m_keys, t.keys, keys);
    // Neither the zones piece nor the key runs carry these values, so they are taken from the
    // document.
    u->m_nCodeGroup = m_doc.m_nCodeGroup;
    u->m_nCurrentZone = m_doc.m_nCurrentZone;
    u->m_nEditMode = m_doc.m_nEditMode;
}

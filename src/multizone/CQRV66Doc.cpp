/*
 * Keeps one unit open for editing in the document's own members while the project's units stay in
 * records of their own. SaveWorkingSetToUnit and LoadUnitIntoWorkingSet copy between the two, and
 * m_bUnitCopyOwed marks the time when the current unit's record is behind and the working set
 * alone is right. Opening, undo comparison and the upgrade sweep all pass units through the
 * working set, so they depend on saving before loading and on dropping the current key pointer
 * before the key bag is emptied. The source records belong to the whole project, not to a unit.
 * Keys assigned to a source lead to the macro of a source-select key, and several small handlers
 * only pass on to the helper classes.
 */
#include "multizone/CQRV66Doc.h"
#include "multizone/ExpansionDevices.h"
#include "multizone/MultiZoneFileBody.h"
#include "multizone/MultiZonePlaceKeeper.h"
#include "multizone/MultiZoneSetupPages.h"
#include "multizone/MultiZoneSnapshotPieces.h"
#include "multizone/VirtualButtonEditor.h"

#include "model/AppGlobals.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "model/KeypadGalleryLoad.h"
#include "model/ProjectOpenSequence.h"
#include "platform/concurrency/DeferredRelease.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/WindowOpeners.h"

#include <algorithm>
#include <tuple>
#include <utility>

IMPLEMENT_DYNCREATE(CQRV66Doc, CJyDocument)

namespace {
// The range 0x30 to 0x47 has 24 codes, one for each source id 0 to 23 that FindSourceRecord
// accepts: source 5 has select key 0x35.
constexpr int kSelectKeyBase = 0x30;
constexpr int kSelectKeyLast = 0x47;
// FindFreeCommandId starts here, above the source-select range, so a new id can never be taken for
// a select key.
constexpr int kFirstCommandId = 0x52;

} // namespace

// ---- Construction ------------------------------------------------------------

CQRV66Doc::CQRV66Doc()
    : m_snapshotPieces(std::make_unique<MultiZoneSnapshotPieces>(*this)),
      m_placeKeeper(std::make_unique<MultiZonePlaceKeeper>(*this)),
      m_setupPages(std::make_unique<MultiZoneSetupPages>(*this))
{
    m_strModelName = "QRV-66";
    m_nEditMode = -1;
    m_strSourceTemplateDir = g_strQRV66SourceDir;
    // The count is still the 6 of its initializer here. A derived constructor sets its model
    // afterwards and calls this again, which adds just the records still lacking.
    AppendSourceRecordsUpTo(m_nSourceCount);
    SetHelpFile(Paths::Join(g_strRootDir, "QRV66.chm"));   // the QRV-64 and QRV-88 share it
    LoadKeypadGallery();
    BuildCommandMap();
}

// The key-image library stays loaded: a project that replaces this one is
// made, and has loaded it, before this one closes.
CQRV66Doc::~CQRV66Doc() = default;

// Grows the list and never shortens it, so records already there keep their place and content.
// FillSourceAssignments indexes up to m_nSourceCount without a check and relies on this length.
void CQRV66Doc::AppendSourceRecordsUpTo(int count)
{
    while (static_cast<int>(m_sources.size()) < count) m_sources.push_back(std::make_unique<SourceRecord>());
}

void CQRV66Doc::LoadKeypadGallery()
{
    // A failed load is reported but does not stop the construction: the document then exists
    // without fresh key images.
    if (!LoadGalleryUnlessUnchanged(g_keypadGallery, Paths::Join(g_strRootDir, kKeypadGalleryFile)))
        AfxMessageBox("An error occurred while trying to load data from 'JyPad.dat'", MB_OK);
}

void CQRV66Doc::DeleteContents()
{
    m_zones.clear();
    m_units.clear();
    // With the units gone nothing is owed. A flag left set could make a later GetUnits write the
    // working set over new unit records.
    m_bUnitCopyOwed = false;
    m_expansion.Clear();
    m_nCurrentZone = 0;
    CJyDocument::DeleteContents();
}

// The large lists are moved out to DeferredRelease instead of being destroyed on the spot. The
// members must still be usable afterwards, because the base class step runs on this document.
void CQRV66Doc::DeleteContentsOnClose()
{
    DeferredRelease::Later(std::make_tuple(std::move(m_zones), std::move(m_units), m_expansion.Take(),
                                           std::move(m_snapshotPieces)));
    m_zones.clear();
    m_units.clear();
    m_bUnitCopyOwed = false;
    // The old object went with the move. Snapshot storing and restoring use this pointer without a
    // null check, so a new one takes its place at once.
    m_snapshotPieces = std::make_unique<MultiZoneSnapshotPieces>(*this);
    CJyDocument::DeleteContentsOnClose();
}

bool CQRV66Doc::DoPromptFileName(std::string& name, unsigned titleId, uint32_t, bool open, CDocTemplate* tmpl)
{
    return PromptForProjectFile(name, titleId, open, tmpl);
}

// ---- New and open ---------------------------------------------------------------

void CQRV66Doc::CreateFirstUnit()
{
    // The unit has to exist and be the current one before the save: SaveWorkingSetToUnit ignores a
    // number outside the list, and clears the owed flag only for the current unit.
    m_units.clear();
    m_units.push_back(std::make_unique<ControllerUnit>());
    m_nCurrentUnit = 0;
    SaveWorkingSetToUnit(0);
}

bool CQRV66Doc::OnNewDocument()
{
    return ProjectOpenSequence::New(*this, {.afterBase = 1, .afterFirstUndoStep = 1, .afterEditMode = 1});
}

void CQRV66Doc::MakeNewProject()
{
    // Zones and current zone are set first, since CreateFirstUnit copies the working set into unit
    // 0 as it stands.
    m_zones = MakeNumberedZones(m_nZonesPerUnit);
    m_nCurrentZone = 0;
    CreateFirstUnit();
}

// The flag is cleared before each read. A true left from an earlier file would make
// BeforeFirstUndoStep skip loading unit 0 for a file that needs it.
bool CQRV66Doc::OnOpenDocument(const std::string& path)
{
    // Set by the read when the file's working set is its first unit.
    m_bWorkingSetIsFirstUnit = false;
    return ProjectOpenSequence::Open(
        *this, path, {.afterBase = 1, .afterViews = 1, .afterFirstUndoStep = 1, .afterEditMode = 1});
}

void CQRV66Doc::BeforeFirstUndoStep(ProjectStart start)
{
    // A new project already has unit 0 as its working set, through CreateFirstUnit.
    if (start != ProjectStart::Open) return;
    // The first undo step is the project as the open shows it: unit 0, with
    // what an upgrade made of the unit records.
    if (m_bWorkingSetIsFirstUnit && !GetLoadReport().oldFormat) {
        // The same as loading unit 0 again, without copying every key record.
        const ControllerUnit& u = *m_units[0];
        m_pCurrentButtonData = nullptr;
        // The record is read straight from m_units. GetUnit would first settle an owed copy and so
        // overwrite the record's code group and edit mode with the working set's.
        m_nCodeGroup = u.m_nCodeGroup;
        m_nEditMode = u.m_nEditMode;
    } else {
        LoadUnitIntoWorkingSet(0);
    }
    // Both branches end on zone 0, whatever current zone the unit record brought along.
    m_nCurrentZone = 0;
    // A project brought up to date differs from its file: marked before the
    // first checkpoint, which then is not taken for the file's state.
    if (GetLoadReport().upgraded) CDocument::SetModifiedFlag(true);
}

// The QRV-64 does not pass through here: it calls the base class and writes its own version byte
// and flag, so a format change here must be considered there too.
void CQRV66Doc::Serialize(CArchive& ar)
{
    CJyDocument::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint8_t(10);
        MultiZoneFileBody(*this).Store(ar, true);
        return;
    }
    uint8_t version = ar.ReadByte();
    // Versions 1 to 9 are read and upgraded, while 0 or 11 is noted as well and then refused by
    // the range check.
    if (version != 10) ar.NoteOldFormat();
    if (version < 1 || version > 10) ar.ThrowFormat("project version");
    MultiZoneFileBody(*this).LoadVersioned66(ar, version);
    // The upgrade works on zones and key records, so the body has to be read completely first.
    if (version < 10) UpgradeOldProject(version);
}

// ---- Undo snapshots ---------------------------------------------------------------

void CQRV66Doc::StoreSnapshot(Snapshot& out) { m_snapshotPieces->Store(out); }
void CQRV66Doc::RestoreSnapshot(const Snapshot& target) { m_snapshotPieces->Restore(target); }
void CQRV66Doc::RememberPlace() { m_placeKeeper->Remember(); }

// Tries the cheap answers first: the step's own snapshot, then the present pieces if the user is
// on the saved unit. Otherwise, saved on unit 0 with the user on unit 2, unit 2 is stored, unit 0
// loaded and compared, and unit 2 loaded again. The step unit is used up by the test, so a second
// call without a new ReturnToPlace sees -1.
bool CQRV66Doc::StepMatchesSavedState(const Snapshot& state, int savedUnit)
{
    if (MatchesSavedState(state)) return true;
    // Taken on the saved unit, the pieces tell; else the same project with
    // another working set gives other pieces.
    if (std::exchange(m_nStepUnit, -1) == savedUnit || savedUnit < 0 || savedUnit >= GetUnitCount()) return false;
    if (savedUnit == m_nCurrentUnit) return MatchesSavedState(m_snapshotPieces->Look());
    // Seen from the saved unit, then from the user's again, unseen.
    const int back = m_nCurrentUnit, mode = m_nEditMode, zone = m_nCurrentZone;
    // The key's place is noted as numbers because loading a unit empties the key bag, after which
    // the pointer is no longer valid.
    const CButtonData* cur = m_pCurrentButtonData;
    const bool hasKey = cur != nullptr;
    const int kz = hasKey ? cur->m_nZone : 0, ks = hasKey ? cur->m_nSource : 0;
    const int kt = hasKey ? cur->m_nTier : 0, kk = hasKey ? cur->m_nKey : 0;
    // Stored first, since the load that follows replaces the working set and would lose the edits
    // of the user's unit.
    SaveWorkingSetToUnit(back);
    LoadUnitIntoWorkingSet(savedUnit, false);
    const bool same = MatchesSavedState(m_snapshotPieces->Look());
    SaveWorkingSetToUnit(savedUnit);
    LoadUnitIntoWorkingSet(back, false);
    m_nEditMode = mode;
    m_nCurrentZone = zone;
    // The records were copied back: the key is found again by its place.
    m_pCurrentButtonData = hasKey ? m_buttonBag.Find(kz, ks, kt, kk) : nullptr;
    return same;
}
void CQRV66Doc::ReturnToPlace()
{
    // Taken before Return, which may bring the user back to another unit.
    m_nStepUnit = m_nCurrentUnit;   // the unit the step's snapshot was taken on
    m_placeKeeper->Return();
}

// GetKeyMacro reads the select key on tiers 0 to 2, so commands kept on the source key itself
// would no longer be found. With source 2 on key 5, the macro of key 5 is copied to key 0x32; key
// 5 keeps its own.
void CQRV66Doc::CopySourceKeyMacrosToSelectKeys()
{
    for (auto& unit : m_units) {
        for (auto& zone : unit->m_zones) {
            int zid = zone->m_nZoneNumber;
            for (int s = 0; s < m_nSourceCount; ++s) {
                int key = zone->GetSourceKey(s);
                if (key == -1) continue;
                CButtonData* rec = unit->m_keys.Find(zid, s, 0, key);
                // An empty source key is passed over, so it cannot wipe commands its select key
                // already has.
                if (!rec || rec->m_macro.IsEmpty()) continue;
                CButtonData* select = unit->m_keys.Find(zid, s, 0, kSelectKeyBase + s);
                if (!select) select = unit->m_keys.FindOrAdd(zid, s, 0, kSelectKeyBase + s);
                rec->m_macro.CopyTo(select->m_macro);
            }
        }
    }
}

void CQRV66Doc::UpgradeOldProject(int loadedVersion)
{
    if (loadedVersion >= 10) return;
    // The copy comes before the sweep, which then judges the key records with the select keys
    // already filled.
    CopySourceKeyMacrosToSelectKeys();
    RemoveOrphanButtonsOfEveryUnit();
}

namespace {
// The zones and records of a unit become the working set's, or the working
// set's a unit's: moved, not copied. The target holds none before.
void MoveUnit(ControllerUnit& from, CQRV66Doc::ZoneList& zones, CButtonBag& keys)
{
    // The exchange leaves the source with an empty list. Only zones and key records move: code
    // group, current zone and edit mode stay where they are.
    zones = std::exchange(from.m_zones, {});
    keys.ReplaceRange(0, 0, from.m_keys.TakeRecords());
}
void MoveUnit(CQRV66Doc::ZoneList& zones, CButtonBag& keys, ControllerUnit& to)
{
    to.m_zones = std::exchange(zones, {});
    to.m_keys.RemoveAll();
    to.m_keys.ReplaceRange(0, 0, keys.TakeRecords());
}
} // namespace

void CQRV66Doc::RemoveOrphanButtonsOfEveryUnit()
{
    // Each unit's own zones and records are moved into the working set,
    // swept there and moved back: no record is copied. The current unit
    // goes last and stays, its copy owed as after a read.
    const int current = m_nCurrentUnit;
    // Without a valid current unit there is no record to start from, and nothing is swept.
    if (current < 0 || current >= GetUnitCount()) return;
    if (!m_bUnitCopyOwed) {
        // The unit's record holds what the upgrade made; the working set is
        // the older copy of it.
        m_pCurrentButtonData = nullptr;
        m_buttonBag.RemoveAll();
        m_zones.clear();
        MoveUnit(*m_units[current], m_zones, m_buttonBag);
    }
    // Other units now pass through the working set while m_nCurrentUnit stays the same. A flag
    // still set would let a GetUnits call write their data into the current unit's record.
    m_bUnitCopyOwed = false;
    ControllerUnit parked;
    // Frees the working set for the others. With three units and unit 0 current, unit 0 waits here
    // while 1 and 2 are swept and moved back, then it returns and is swept last.
    MoveUnit(m_zones, m_buttonBag, parked);
    for (int u = 0; u < GetUnitCount(); ++u) {
        if (u == current) continue;
        MoveUnit(*m_units[u], m_zones, m_buttonBag);
        m_pCurrentButtonData = nullptr;
        RemoveOrphanButtons();
        MoveUnit(m_zones, m_buttonBag, *m_units[u]);
    }
    MoveUnit(parked, m_zones, m_buttonBag);
    m_pCurrentButtonData = nullptr;
    RemoveOrphanButtons();
    // The current unit's data was moved, not copied, so its record is empty until the owed copy is
    // made.
    m_bUnitCopyOwed = true;
}

void CQRV66Doc::UpdateAllViews(CView* sender, intptr_t hint, CObject* pHint)
{
    if (HintFlags(pHint) != 0) MarkCurrentTreeItems();
    if (m_nEditMode == keypadTypeVEXA3) SetVirtualButtonListEditable(IsVirtualButtonListEditable());
    CJyDocument::UpdateAllViews(sender, hint, pHint);
}

// ---- Units ---------------------------------------------------------------------------

ControllerUnit* CQRV66Doc::GetUnit(int unit) const
{
    // Only the current unit's record can be behind, so it alone is settled before the pointer is
    // handed out.
    if (unit < 0 || unit >= GetUnitCount()) return nullptr;
    if (unit == m_nCurrentUnit) SettleUnitCopy();
    return m_units[unit].get();
}

// Const accessors call this, hence the mutable flag and the cast. What changes is the unit's
// record; the working set stays as it is.
void CQRV66Doc::SettleUnitCopy() const
{
    if (!m_bUnitCopyOwed) return;
    m_bUnitCopyOwed = false;
    const_cast<CQRV66Doc*>(this)->SaveWorkingSetToUnit(m_nCurrentUnit);
}

void CQRV66Doc::SaveWorkingSetToUnit(int unit)
{
    if (unit < 0 || unit >= GetUnitCount()) return;
    if (unit == m_nCurrentUnit) m_bUnitCopyOwed = false;
    ControllerUnit* u = m_units[unit].get();
    // The record is emptied and refilled with clones of the zones, so record and working set share
    // no zone objects and can be changed apart.
    u->Clear();
    for (auto& z : m_zones) {
        auto copy = std::make_unique<CJyPZone>();
        z->CopyTo(*copy);
        u->m_zones.push_back(std::move(copy));
    }
    u->m_keys.CopyFrom(m_buttonBag);
    u->m_nCodeGroup = m_nCodeGroup;
    u->m_nCurrentZone = m_nCurrentZone;
    u->m_nEditMode = m_nEditMode;
}

// Edits in the working set are replaced without being saved, except when a copy is owed. A caller
// who wants to keep them saves first, as SwitchToUnit does.
void CQRV66Doc::LoadUnitIntoWorkingSet(int unit, bool update)
{
    if (unit < 0 || unit >= GetUnitCount()) return;
    // While the copy is owed the record may be empty, and loading it would wipe the only good
    // data.
    if (m_bUnitCopyOwed && unit == m_nCurrentUnit) {
        // The owed copy is the working set itself: nothing to copy back.
        m_pCurrentButtonData = nullptr;
        if (update) UpdateViews(HINT_ALL);
        return;
    }
    // Has to run before m_nCurrentUnit changes, because it saves into the unit that number names.
    SettleUnitCopy();
    ControllerUnit* u = m_units[unit].get();
    m_nCurrentUnit = unit;
    m_pCurrentButtonData = nullptr;
    m_buttonBag.RemoveAll();
    m_zones.clear();
    for (auto& z : u->m_zones) {
        auto copy = std::make_unique<CJyPZone>();
        z->CopyTo(*copy);
        m_zones.push_back(std::move(copy));
    }
    m_buttonBag.CopyFrom(u->m_keys);
    m_nCodeGroup = u->m_nCodeGroup;
    m_nCurrentZone = u->m_nCurrentZone;
    m_nEditMode = u->m_nEditMode;
    if (update) UpdateViews(HINT_ALL);
}

bool CQRV66Doc::SwitchToUnit(int unit)
{
    if (unit < 0 || unit >= GetUnitCount()) return false;
    // Already there: nothing is copied, and the current key stays selected.
    if (unit == m_nCurrentUnit) return true;
    SaveWorkingSetToUnit(m_nCurrentUnit);
    LoadUnitIntoWorkingSet(unit);
    return true;
}

std::string CQRV66Doc::GetUnitName(int unit) const
{
    if (unit == 0) return m_strModelName + (GetUnitCount() > 1 ? " - Master" : " - Standalone");
    return Format("%s - Slave %d", m_strModelName.c_str(), unit);
}

// ---- Zones ------------------------------------------------------------------------------

CJyPZone* CQRV66Doc::FindZone(int zoneId) const { return FindZoneByNumber(m_zones, zoneId); }

// With 6 zones per unit, project zone 13 is zone 1 of unit 2. The current unit is looked up in the
// working set, since its record may lack recent edits.
CJyPZone* CQRV66Doc::FindZoneInAllUnits(int projectZone) const
{
    if (projectZone < 0 || m_nZonesPerUnit <= 0) return nullptr;
    int unit = projectZone / m_nZonesPerUnit;
    int id = projectZone % m_nZonesPerUnit;
    if (unit >= GetUnitCount()) return nullptr;
    if (unit == m_nCurrentUnit) return FindZone(id);
    return m_units[unit]->FindZone(id);
}

CJyPZone* CQRV66Doc::GetCurrentZone() { return m_nCurrentZone == -1 ? nullptr : FindZone(m_nCurrentZone); }

int CQRV66Doc::GetCurrentSourceIndex()
{
    CJyPZone* z = GetCurrentZone();
    return z ? z->GetCurrentSource() : -1;
}

// The current key belonged to the zone being left, so it is dropped too. The number is not
// checked; GetCurrentZone gives null if no such zone exists.
void CQRV66Doc::SetCurrentZone(int zoneId)
{
    m_nCurrentZone = zoneId;
    m_pCurrentButtonData = nullptr;
}

bool CQRV66Doc::IsSourceUsedInAnyZone(int slot) const
{
    // Covers the zones of the largest project, 24 by default. Numbers beyond the units present
    // come back null and are passed over.
    for (int n = 0; n < m_nZoneSlotCount; ++n) {
        const CJyPZone* z = FindZoneInAllUnits(n);
        if (z && z->GetSourceKey(slot) != -1) return true;
    }
    return false;
}

// ---- Keys ------------------------------------------------------------------------------------

bool CQRV66Doc::IsSourceKey(int zone, int key)
{
    // Select keys count as source keys in any zone, even if the zone does not exist.
    if (key >= kSelectKeyBase && key <= kSelectKeyLast) return true;
    const CJyPZone* z = FindZone(zone);
    return z && z->FindSourceOfKey(key) != -1;
}

// For a source key on tiers 0 to 2 the record's macro is refreshed from the select key at each
// call, so commands written into it are lost at the next one. GetKeyMacro gives the macro to edit.
// Without `create`, a missing record gives null even if the select key has commands.
CButtonData* CQRV66Doc::FindOrCreateButtonData(int zone, int source, int tier, int key, bool create)
{
    CButtonData* rec = create ? m_buttonBag.FindOrAdd(zone, source, tier, key) : m_buttonBag.Find(zone, source, tier, key);
    if (!rec || (key >= kSelectKeyBase && key <= kSelectKeyLast)) return rec;
    if (tier < 3 && IsSourceKey(zone, key)) {
        // A source key shows the macro of its source-select key.
        CButtonData* select = create ? m_buttonBag.FindOrAdd(zone, source, tier, kSelectKeyBase + source)
                                     : m_buttonBag.Find(zone, source, tier, kSelectKeyBase + source);
        if (select) select->m_macro.CopyTo(rec->m_macro);
    }
    return rec;
}

// Redirects the key instead of copying: for source 3, a source key becomes 0x33 before the lookup,
// so the caller edits the macro that counts. Any select key passed in is redirected the same way,
// to the one of `source`.
CMacro* CQRV66Doc::GetKeyMacro(int zone, int source, int tier, int key, bool create)
{
    if (tier < 3 && IsSourceKey(zone, key)) key = kSelectKeyBase + source;
    CButtonData* rec = create ? m_buttonBag.FindOrAdd(zone, source, tier, key) : m_buttonBag.Find(zone, source, tier, key);
    return rec ? &rec->m_macro : nullptr;
}

CMacro* CQRV66Doc::GetCurrentMacro()
{
    CButtonData* cur = m_pCurrentButtonData;
    if (!cur) return nullptr;
    if (cur->m_nTier < 3 && IsSourceKey(cur->m_nZone, cur->m_nKey)) {
        // Looks without creating; if the select key has no record yet, the key's own macro is
        // given.
        CButtonData* select = m_buttonBag.Find(cur->m_nZone, cur->m_nSource, cur->m_nTier, kSelectKeyBase + cur->m_nSource);
        if (select) return &select->m_macro;
    }
    return &cur->m_macro;
}

// A record on tier 0 makes an id taken, even with an empty macro. With 0x52 and 0x53 in use the
// answer is 0x54; after 0x7E comes 0x80. Without `create` nothing is reserved and a second call
// gives the same id. When all 173 ids are taken the answer is -1.
int CQRV66Doc::FindFreeCommandId(int zone, int source, bool create)
{
    for (int id = kFirstCommandId; id <= 0xFF; ++id) {
        if (id == 0x7F) continue;
        if (m_buttonBag.Find(zone, source, 0, id)) continue;
        if (create) m_buttonBag.FindOrAdd(zone, source, 0, id);
        return id;
    }
    return -1;
}

// ---- Sources ---------------------------------------------------------------------------------

SourceRecord* CQRV66Doc::FindSourceRecord(int sourceId) const
{
    // Ids repeat every 8 over the same records: 2, 10 and 18 all lead to slot 2. With 6 sources,
    // id 7 falls on slot 7 and gives null.
    if (sourceId < 0 || sourceId > 23) return nullptr;
    int slot = sourceId % 8;
    if (slot >= m_nSourceCount || slot >= static_cast<int>(m_sources.size())) return nullptr;
    return m_sources[slot].get();
}

int CQRV66Doc::GetSourceKind(int sourceId) const
{
    // An id past the first outputs has kind 0, although FindSourceRecord would find its slot's
    // record: with 6 sources, id 10 gives 0. A negative id gives 255.
    if (sourceId >= m_nSourceCount) return 0;
    const SourceRecord* r = FindSourceRecord(sourceId);
    return r ? r->m_nKind : 255;
}

int CQRV66Doc::GetSourceImageId(int sourceId) const
{
    const SourceRecord* r = FindSourceRecord(sourceId);
    return r ? r->m_nIconImageId : 0;
}

// A source with icon -1 is not counted. An auxiliary input counts once with option 0, twice with
// option 1 or 2, and not at all with another option; other kinds count once.
int CQRV66Doc::CountSourceMenus() const
{
    int n = 0;
    for (int s = 0; s < m_nSourceCount && s < static_cast<int>(m_sources.size()); ++s) {
        const SourceRecord* r = m_sources[s].get();
        if (!r || r->m_nIconImageId == -1) continue;
        if (r->m_nKind == kSourceAuxInput)
            n += r->m_nOption == 0 ? 1 : (r->m_nOption == 1 || r->m_nOption == 2) ? 2 : 0;
        else
            ++n;
    }
    return n;
}

// Ids 2 and 10 share a record, but on an auxiliary input they show different names: 10 shows the
// second name, 2 the custom name or, if that is empty, the source name.
std::string CQRV66Doc::GetSourceIdName(int sourceId) const
{
    const SourceRecord* r = FindSourceRecord(sourceId);
    if (!r) return {};
    if (r->m_nKind == kSourceAuxInput) {
        if (sourceId >= 8) return r->m_strSecondName;
        return r->m_strCustomName.empty() ? r->m_strSourceName : r->m_strCustomName;
    }
    // Jukebox and tuner records may still carry their custom name in the
    // second-name field; it counts as the custom name.
    if ((r->m_nKind == kSourceJukebox || r->m_nKind == kSourceNrtTuner) && !r->m_strSecondName.empty())
        return r->m_strSecondName;
    return r->m_strCustomName.empty() ? r->m_strSourceName : r->m_strCustomName;
}

bool CQRV66Doc::SettlePendingSourceNames()
{
    bool changed = false;
    for (auto& r : m_sources) {
        // Auxiliary inputs are left out because their second name is in real use, for ids from 8
        // on. Clearing the moved name makes a second call change nothing and answer false.
        if ((r->m_nKind == kSourceJukebox || r->m_nKind == kSourceNrtTuner) && !r->m_strSecondName.empty()) {
            r->m_strCustomName = r->m_strSecondName;
            r->m_strSecondName.clear();
            changed = true;
        }
    }
    return changed;
}

// ---- Source assignments ------------------------------------------------------------------

void CQRV66Doc::FillSourceAssignments(SourceAssignments& page)
{
    const bool master = m_nCurrentUnit == 0;
    page.icons.clear();
    // Offers images whose id has 1 in the high word and at least 16 in the low word: 0x00010010 is
    // listed, 0x0001000F is not.
    for (const auto& img : g_keypadGallery.m_images)
        if ((img->GetId() >> 16) == 1 && (img->GetId() & 0xFFFF) >= 16) page.icons.emplace_back(img->GetId(), img->GetName());
    page.rows.clear();
    page.access.clear();
    for (int i = 0; i < m_nSourceCount; ++i) {
        // The row is a copy, so cutting the address to its low four bits (0x25 becomes 5) changes
        // what the page shows and not the record.
        SourceRecord row = *m_sources[i];
        row.m_nAddress &= 0x0F;
        page.rows.push_back(row);
        page.access.push_back({master, master, master});
    }
}

void CQRV66Doc::ApplySourceAssignments(std::vector<SourceRecord> rows) { m_setupPages->ApplySourceRecords(std::move(rows), {}); }

void CQRV66Doc::AssignSourceKey(CJyPZone* zone, int source, int key)
{
    if (!zone) return;
    zone->SetSourceKey(source, key);
    zone->SetKeyValue(key, GetSourceImageId(source), keypadTypeJyPad);
    zone->AddVirtualButtonList(source);
    const SourceRecord* r = FindSourceRecord(source);
    // An auxiliary input with a further output needs a list for that id as well: source 2 also
    // gets list 10 with option 1, or list 18 with option 2.
    if (r && r->m_nKind == kSourceAuxInput) {
        if (r->m_nOption == 1) zone->AddVirtualButtonList(source + 8);
        if (r->m_nOption == 2) zone->AddVirtualButtonList(source + 16);
    }
}

// All source keys are given up before any is handed out, so each can be found as unused again.
// They are then dealt out in slot order; the virtual button lists are not touched.
void CQRV66Doc::ReassignSourceKeys(CJyPZone* zone)
{
    if (!zone) return;
    std::vector<int> had;
    for (int s = 0; s < CJyPZone::kSourceSlots; ++s) {
        int key = zone->GetSourceKey(s);
        if (key == -1) continue;
        zone->SetKeyValue(key, -1, keypadTypeJyPad);
        zone->SetSourceKey(s, -1);
        had.push_back(s);
    }
    for (int s : had) {
        uint8_t key = zone->FindUnusedSourceKey();
        // 0xFF means no key is left: this source and those after it stay without one.
        if (key == 0xFF) break;
        zone->SetSourceKey(s, key);
        zone->SetKeyValue(key, GetSourceImageId(s), keypadTypeJyPad);
    }
}

// ---- Virtual buttons (VirtualButtonEditor) -----------------------------------------------

void CQRV66Doc::FillVirtualButtonList(ListSink* list) { VirtualButtonEditor(*this).Fill(list); }
// Each of these hand-overs makes a new editor for the one call, so nothing can be kept in the
// editor between two commands.
bool CQRV66Doc::IsVirtualButtonListEditable() { return VirtualButtonEditor(*this).IsEditable(); }
void CQRV66Doc::SetVirtualButtonListEditable(bool editable) { VirtualButtonEditor(*this).SetEditable(editable); }
bool CQRV66Doc::MoveVirtualButton(int from, int to) { return VirtualButtonEditor(*this).Move(from, to); }
void CQRV66Doc::OnAddVirtualButton() { VirtualButtonEditor(*this).Add(); }
void CQRV66Doc::OnAddMultipleVirtualButtons() { VirtualButtonEditor(*this).AddMultiple(); }
void CQRV66Doc::OnRenameVirtualButton() { VirtualButtonEditor(*this).Rename(); }
void CQRV66Doc::OnDeleteVirtualButton() { VirtualButtonEditor(*this).Delete(); }
void CQRV66Doc::OnDeleteAllVirtualButtons() { VirtualButtonEditor(*this).DeleteAll(); }

// ---- Expansion devices (ExpansionDevices) ------------------------------------------------------

CExpDevice* CQRV66Doc::FindExpansionDevice(uint8_t type, uint8_t address) const
{
    return m_expansion.Find(type, address);
}
void CQRV66Doc::OnAddExpansionDevice() { m_expansion.Add(); }
bool CQRV66Doc::OnUpdateDeleteExpansionDevice() const { return m_expansion.Selected() != nullptr; }
void CQRV66Doc::SelectExpansionDevice(CExpDevice* device) { m_expansion.Select(device); }
void CQRV66Doc::OnDeleteExpansionDevice() { m_expansion.DeleteSelected(); }
// The address checks are static and are given the project's source records, not the list of
// expansion devices.
void CQRV66Doc::ValidateJukeboxAddresses() const { ExpansionDevices::ValidateJukeboxAddresses(m_sources); }
void CQRV66Doc::ValidateTunerAddresses() const { ExpansionDevices::ValidateTunerAddresses(m_sources); }
void CQRV66Doc::ValidateArcamAddresses() const { ExpansionDevices::ValidateArcamAddresses(m_sources); }
void CQRV66Doc::ValidateMusicServerAddresses() const { ExpansionDevices::ValidateMusicServerAddresses(m_sources); }

/*
 * Holds a keypad project: its zones, its sources and a bag of key records, each addressed by zone
 * number, source slot, tier and key. It writes one file format and reads versions 1 to 5,
 * converting the oldest into zones and records. Only the zone number ties a record to its zone, so
 * code that replaces, moves or clears a zone must deal with its records too, and then runs
 * RemoveOrphanButtons to add the records the zones need and drop the rest. Zone operations such as
 * PasteZone end by telling the views and marking the document modified.
 */
#include "keypadctl/CJyPDoc.h"

#include "model/AppClipboard.h"
#include "model/AppGlobals.h"
#include "model/KeypadGalleryLoad.h"
#include "model/CCorPanel.h"
#include "model/CJyPKeypad.h"
#include "model/Galleries.h"
#include "model/JyPadKeyStep.h"
#include "model/ProjectOpenSequence.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

#include <utility>

IMPLEMENT_DYNCREATE(CJyPDoc, CJyDocument)

namespace {
// Written at the head of each project file and compared on reading, besides naming the document
// template. With another text here, existing files would be refused as not a Jy Pad Project.
constexpr const char* kDocumentType = "Jy Pad Project";
// Bounds on counts read from a file: the controller has six zones and a
// keypad bus of sixteen addresses; older files never held more than these.
constexpr uint32_t kMaxZones = 16;
constexpr uint32_t kMaxKeypadsPerZone = 16;
constexpr uint32_t kMaxLegacyPanels = 256;
// Least stored size of one record. Multiplied by a count from the file, it gives the byte total
// passed to Require before the records are read: 6 zones ask for 120 bytes.
constexpr uint32_t kMinZoneBytes = 20;
constexpr uint32_t kMinPanelBytes = 8;
constexpr int kClipZone = 2;   // a zone with its key records
} // namespace

const std::array<MuteRelayEntry, 9> kMuteRelayEntries = {{
    {32898, 0, 1}, {32897, 0, 0}, {32899, 0, 2},
    {32965, 1, 1}, {32964, 1, 0}, {32966, 1, 2},
    {32856, 2, 1}, {32855, 2, 0}, {32857, 2, 2},
}};

// ---- Construction --------------------------------------------------------------

CJyPDoc::CJyPDoc()
{
    m_strModelName = "JYC-1.0";
    m_nEditMode = -1;
    m_nCurrentZone = 0;
    SetHelpFile(Paths::Join(g_strRootDir, "Jy Tools.chm"));
    if (!LoadGalleryUnlessUnchanged(g_keypadGallery, Paths::Join(g_strRootDir, kKeypadGalleryFile)))
        AfxMessageBox("An error occurred while trying to load data from 'JyPad.dat'", MB_OK);
    BuildCommandMap();
}

// The key-image library stays loaded: a project that replaces this one is
// made, and has loaded it, before this one closes.
CJyPDoc::~CJyPDoc() = default;

void CJyPDoc::DeleteContents()
{
    // The current zone is kept: an undo step reloads the zones under the
    // windows of the zone being edited, which name it and store into it.
    // New and open choose their own.
    m_zones.clear();
    CJyDocument::DeleteContents();
}

bool CJyPDoc::DoPromptFileName(std::string& name, unsigned titleId, uint32_t, bool open, CDocTemplate* tmpl)
{
    return PromptForProjectFile(name, titleId, open, tmpl);
}

void CJyPDoc::UpdateViews(uint32_t flags)
{
    if (flags & 0xF) MarkCurrentZoneItem();
    CJyDocument::UpdateViews(flags);
}

// ---- Project file ----------------------------------------------------------------

void CJyPDoc::Serialize(CArchive& ar)
{
    // The order written here must match the case below that reads kFileVersion: base part,
    // sources, code group, then a 32-bit zone count and the zones.
    if (ar.IsStoring()) {
        ar << std::string(kDocumentType) << kFileVersion;
        CJyDocument::Serialize(ar);
        for (SourceRecord& s : m_sources) s.Serialize(ar);
        ar << m_nCodeGroup << static_cast<uint32_t>(m_zones.size());
        for (auto& z : m_zones) z->Serialize(ar);
        return;
    }
    // Both type strings must name this project type, the document's and the
    // base part's (the base compares its own).
    if (ar.ReadString() != kDocumentType) ar.ThrowFormat("not a Jy Pad Project");
    const uint8_t version = ar.ReadByte();
    if (version != kFileVersion) ar.NoteOldFormat();
    // Versions 3 to 5 share one layout, except that 3 has shorter source records and both 3 and 4
    // carry panel records after the zones. Versions 1 and 2 end in the legacy body and return at
    // once, so they never reach the panel step.
    switch (version) {
    case 5:
    case 4:
        CJyDocument::Serialize(ar);
        for (SourceRecord& s : m_sources) s.Serialize(ar);
        ar >> m_nCodeGroup;
        ReadZones(ar);
        break;
    case 3:
        CJyDocument::Serialize(ar);
        ReadOldSources(ar);
        ar >> m_nCodeGroup;
        ReadZones(ar);
        break;
    case 2:
        ar.ReadByte();
        ar >> m_strClientName >> m_strClientPhone >> m_strCompanyName >> m_strContactName;
        m_timeCreated = ar.ReadTime();
        ar >> m_strPhoneNumber;
        LoadLegacyBody(ar);
        return;
    case 1:
        LoadLegacyBody(ar);
        return;
    default:
        ar.ThrowFormat("project version");
    }
    if (version == 4 || version == 3) {
        // Panel records of an earlier design: read and dropped.
        uint32_t n = ar.ReadDWord();
        if (n > kMaxLegacyPanels) ar.ThrowFormat("panel count");
        ar.Require(static_cast<uint64_t>(n) * kMinPanelBytes);
        for (uint32_t i = 0; i < n; ++i) {
            CCorPanel p;
            p.Serialize(ar);
        }
    }
}

void CJyPDoc::ReadOldSources(CArchive& ar)
{
    for (SourceRecord& s : m_sources) {
        s.m_nIconImageId = ar.ReadInt();
        ar >> s.m_strSourceName >> s.m_strDescription;
        // These versions store no value for m_strExtra1, so it starts as a copy of the source
        // name.
        s.m_strExtra1 = s.m_strSourceName;
    }
}

void CJyPDoc::ReadZones(CArchive& ar)
{
    uint32_t n = ar.ReadDWord();
    // The count is checked before any zone is read: 16 passes and asks Require for 320 bytes, 17
    // throws.
    if (n > kMaxZones) ar.ThrowFormat("zone count");
    ar.Require(static_cast<uint64_t>(n) * kMinZoneBytes);
    ReadZoneList(ar, n, m_zones);
}

void CJyPDoc::LoadLegacyBody(CArchive& ar)
{
    ReadOldSources(ar);
    ar >> m_nCodeGroup;
    const uint32_t n = ar.ReadCount();
    if (n > kMaxZones) ar.ThrowFormat("zone count");
    m_zones.clear();
    for (uint32_t i = 0; i < n; ++i) {
        ar.ReadClassReference(RUNTIME_CLASS(CJyPZone));
        m_zones.push_back(std::make_unique<CJyPZone>());
        CJyPZone& zone = *m_zones.back();
        // The number is the zone's position in the file, as none is stored. It must be set before
        // ConvertLegacyKeypad, which files the key records under it.
        zone.m_nZoneNumber = static_cast<int>(i);
        // A zone of another version has no body here: it stays as created
        // and the next zone follows at once.
        if (ar.ReadByte() != 1) continue;
        std::unique_ptr<CJyPKeypad> legacy;
        // The stored keypad may be null, which leaves the zone without a converted pad. It serves
        // only as input for the conversion and is destroyed at the end of this pass.
        ar >> legacy;
        if (legacy) ConvertLegacyKeypad(*legacy, zone);
        ar >> zone.m_strName;
        const uint8_t k = ar.ReadByte();
        if (k > kMaxKeypadsPerZone) ar.ThrowFormat("keypad count");
        for (uint8_t j = 0; j < k; ++j) {
            const uint8_t address = ar.ReadByte();
            std::string text = ar.ReadString();
            if (address > 15) ar.ThrowFormat("keypad address");
            // Every keypad of these files is a Jy-Pad.
            KeypadRecord* r = zone.AddKeypad(address, keypadModelJyPad);
            r->m_nExtra = 0;
            r->m_strText.clear();
            r->m_strName = std::move(text);
        }
        zone.SelectFirstSource();
    }
}

// Splits one old keypad object in two: plates, key values, backlight and special keys go to the
// zone and its new pad, while each source bank's buttons become tier 0 records in m_buttonBag. The
// old object is used up, as its macros are emptied once copied.
void CJyPDoc::ConvertLegacyKeypad(CJyPKeypad& legacy, CJyPZone& zone)
{
    const int zi = zone.m_nZoneNumber;
    auto pad = std::make_unique<CJyPad>();
    pad->SetName(legacy.m_strName);
    pad->SetPlates(legacy.m_nMasterPos, legacy.m_nFunctionPos, legacy.m_nNumericPos, legacy.m_bInfrared);
    for (int key = 0; key < CJyPKeypad::kKeyValueCount; ++key) pad->SetKeyValue(key, legacy.m_keyValues[key]);
    zone.SetJyPad(std::move(pad));
    zone.m_bInitiatesWholeHouse = legacy.m_bInitiatesWholeHouse;
    zone.m_nBacklight = legacy.m_nBacklight;
    zone.SetMuteKey(keypadTypeJyPad, legacy.m_nMuteKey);
    zone.SetPowerOffKey(keypadTypeJyPad, legacy.m_nPowerOffKey);
    for (auto& bank : legacy.m_sources) {
        const int slot = bank->GetSourceIndex();
        // Skips the whole bank, so its buttons make no records either.
        if (slot >= CJyPZone::kSourceSlots) continue;   // no such slot on this controller
        zone.SetSourceKey(slot, bank->GetKey());
        for (auto& button : bank->m_buttons) {
            CButtonData* rec = m_buttonBag.FindOrAdd(zi, slot, 0, button->m_nKeyNumber);
            // Only bit 0 of m_nExtra1 counts here: 1 and 3 both turn priority off, 2 leaves it on.
            rec->SetPriorityOff((button->m_nExtra1 & 1) != 0);
            button->m_macro.CopyTo(rec->m_macro);
            button->m_macro.RemoveAll();
        }
    }
}

// ---- New, open, save -------------------------------------------------------------

bool CJyPDoc::OnNewDocument()
{
    return ProjectOpenSequence::New(*this, {.afterBase = 1, .afterFirstUndoStep = 1, .afterEditMode = 1});
}

void CJyPDoc::MakeNewProject()
{
    m_zones = MakeNumberedZones(kNewZoneCount);
    // DeleteContents keeps the old zone number, so a new project has to choose its own;
    // ProjectRead does the same for an opened one.
    m_nCurrentZone = 0;
}

bool CJyPDoc::OnOpenDocument(const std::string& path)
{
    return ProjectOpenSequence::Open(*this, path, {.afterBase = 2, .afterViews = 1, .afterShow = 1});
}

void CJyPDoc::ProjectRead() { m_nCurrentZone = 0; }

void CJyPDoc::BeforeFirstUndoStep(ProjectStart start)
{
    // The first undo step is the swept project, so undo never brings back
    // records the sweep dropped.
    if (start == ProjectStart::Open) RemoveOrphanButtons();
}

bool CJyPDoc::OnSaveDocument(const std::string& path)
{
    // Sweeps before writing, so the file holds a record for each needed key and none that only a
    // passing click made. The selected key may lose its record here, in which case the selection
    // is cleared.
    RemoveOrphanButtons();
    return CJyDocument::OnSaveDocument(path);
}

// ---- Zones and sources --------------------------------------------------------------

CJyPZone* CJyPDoc::FindZone(int zoneIndex) const { return FindZoneByNumber(m_zones, zoneIndex); }

void CJyPDoc::SetCurrentZone(int zoneIndex)
{
    // The selected record belongs to the zone being left. CloneZone and MoveZone also count on
    // this: they call it before deleting the target's records, so the pointer cannot outlive its
    // record.
    m_pCurrentButtonData = nullptr;
    m_nCurrentZone = zoneIndex;
}

void CJyPDoc::RememberPlace() { m_placeKeeper.Remember(); }
void CJyPDoc::ReturnToPlace() { m_placeKeeper.Return(); }

bool CJyPDoc::ReturnToElement(int zone)
{
    // A zone the step took away leaves nothing to return to.
    if (zone != -1 && !FindZone(zone)) return false;
    m_nCurrentZone = zone;
    return true;
}

bool CJyPDoc::HasKey(const KeyPlace& key)
{
    if (m_buttonBag.Find(key.zone, key.source, key.tier, key.key)) return true;
    // A record only a click made: the key is there while the zone's pad still
    // has it under the source the zone has current again.
    CJyPZone* zone = GetCurrentZone();
    const CJyPad* pad = zone ? zone->GetJyPad() : nullptr;
    // -1 means the key selects no source. Such a key exists under whichever source is current, but
    // a source key only under its own: if key 5 selects slot 2, it passes with slot 2 current and
    // fails with slot 0.
    const int of = zone ? zone->FindSourceOfKey(key.key) : -1;
    return pad && zone->m_nZoneNumber == key.zone && key.tier == 0 && key.source >= 0 &&
           key.source == zone->GetCurrentSource() && (of == -1 || of == key.source) && pad->FindKey(key.key) &&
           !(key.key == CJyPad::kInfraredKey && pad->HasInfraredWindow());
}

void CJyPDoc::ReturnToKey(const KeyPlace* key)
{
    // The record the step holds, or one made again as the click made it.
    m_pCurrentButtonData = key ? FindOrCreateButtonData(key->zone, key->source, key->tier, key->key, true) : nullptr;
}

CJyPZone* CJyPDoc::GetCurrentZone() { return m_nCurrentZone == -1 ? nullptr : FindZone(m_nCurrentZone); }

std::string CJyPDoc::GetSourceName(int slot) const
{
    if (slot < 0 || slot >= kSourceCount || m_sources[slot].m_strSourceName.empty()) return "Source Not Assigned";
    return m_sources[slot].m_strSourceName;
}

bool CJyPDoc::IsSourceUsed(int slot) const
{
    for (const auto& z : m_zones)
        if (z->GetSourceKey(slot) != -1) return true;
    return false;
}

void CJyPDoc::AssignSourceKey(CJyPZone* zone, int slot, int key, int imageId)
{
    if (!zone) return;
    zone->SetSourceKey(slot, key);
    if (CJyPad* pad = zone->GetJyPad()) pad->SetKeyValue(key, imageId);
}

void CJyPDoc::SetCurrentKeypadAddress(int address)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return;
    zone->SelectKeypad(address, keypadTypeJyPad);
    UpdateViews(HINT_CURRENT);
}

bool CJyPDoc::OnUpdateSetKeypadAddress(unsigned id, CCmdUI& ui)
{
    CJyPZone* zone = GetCurrentZone();
    // Relies on the sixteen command ids being consecutive: the base id plus 5 gives address 5.
    // Subtracting as int makes an id below the base negative, which the range test then rejects.
    const int address = static_cast<int>(id) - static_cast<int>(ID_JYP_KEYPAD_ADDRESS_0);
    const bool enabled = zone && zone->GetJyPad() && address >= 0 && address < 16 && zone->FindKeypad(address);
    ui.Enable(enabled);
    ui.SetCheck(enabled && zone->GetCurrentKeypadAddress(GetEditMode()) == address ? 1 : 0);
    return enabled;
}

// ---- Key records ---------------------------------------------------------------------

namespace {
// Calls fn(zone index, slot, key) for every key record a project needs.
template <class F>
void ForEachNeededKey(const std::vector<std::unique_ptr<CJyPZone>>& zones, F&& fn)
{
    // A zone without a pad needs nothing, and a slot without a source key is skipped. Each
    // assigned slot needs its own source key plus every pad key that selects no source. With keys
    // 1, 2 and 10, where 1 selects slot 0 and 2 selects slot 1, the calls are (0,1), (0,10), (1,2)
    // and (1,10).
    for (const auto& z : zones) {
        const CJyPad* pad = z->GetJyPad();
        if (!pad) continue;
        for (int slot = 0; slot < CJyPZone::kSourceSlots; ++slot) {
            const int own = z->GetSourceKey(slot);
            if (own == -1) continue;
            fn(z->m_nZoneNumber, slot, own);
            for (const auto& key : pad->GetKeys()) {
                const int k = key->m_nKeyNumber;
                if (k == CJyPad::kInfraredKey && pad->HasInfraredWindow()) continue;
                // A source key is needed only under the slot it selects, and that slot has already
                // reported it as its own key.
                if (z->FindSourceOfKey(k) >= 0) continue;
                fn(z->m_nZoneNumber, slot, k);
            }
        }
    }
}
} // namespace

void CJyPDoc::RemoveOrphanButtons()
{
    // Mark and sweep: all use counts go to zero, FindOrAdd marks the record of each needed key,
    // creating it if absent, and records still at zero are removed. The index must be current
    // first, since FindOrAdd finds records through it. Of two records with one address only the
    // one it finds is marked, so the duplicate goes.
    m_buttonBag.RebuildIndex();
    for (const auto& r : m_buttonBag.Records()) r->m_nUseCount = 0;
    ForEachNeededKey(m_zones, [&](int zone, int slot, int key) { m_buttonBag.FindOrAdd(zone, slot, 0, key); });
    // Collected first, because removing records inside the loop would change the list being
    // walked.
    std::vector<const CButtonData*> unused;
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nUseCount == 0) unused.push_back(r.get());
    // Must come before the removal, while the selected record still exists and its count can be
    // read.
    if (m_pCurrentButtonData && m_pCurrentButtonData->m_nUseCount == 0) m_pCurrentButtonData = nullptr;
    for (const CButtonData* r : unused) m_buttonBag.Remove(r);
    m_buttonBag.RebuildIndex();
}

std::vector<const CButtonData*> CJyPDoc::KeptButtonData() const
{
    // The sweep keeps the record the index leads to for every needed address.
    std::unordered_map<const CButtonData*, bool> kept;
    // Read-only counterpart of RemoveOrphanButtons: it uses the index as it stands and adds
    // nothing, so a needed key without a record is left out. The result follows the order of the
    // bag.
    ForEachNeededKey(m_zones, [&](int zone, int slot, int key) {
        if (const CButtonData* r = m_buttonBag.Find(zone, slot, 0, key)) kept[r] = true;
    });
    std::vector<const CButtonData*> out;
    for (const auto& r : m_buttonBag.Records())
        if (kept.count(r.get())) out.push_back(r.get());
    return out;
}

int CJyPDoc::CountCommands() const
{
    int n = 0;
    for (const CButtonData* r : KeptButtonData()) n += r->m_macro.GetSize();
    return n;
}

// ---- Zone operations --------------------------------------------------------------------

void CJyPDoc::DeleteZone(CJyPZone* zone)
{
    if (!zone) return;
    // The zone object stays in m_zones and only its contents are reset, so the number of zones
    // does not change. The sweep then drops the records the emptied zone no longer needs.
    zone->Reset();
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_B | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

void CJyPDoc::CopyZone(CJyPZone* zone)
{
    if (!zone) return;
    auto copy = std::make_unique<CJyPZone>();
    zone->CopyTo(*copy);
    auto keys = std::make_unique<CButtonBag>();
    m_buttonBag.CopyMatchingTo(*keys, zone->m_nZoneNumber, -1, -1, -1);
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(copy), std::move(keys), kClipZone, 0);
}

void CJyPDoc::PasteZone(CJyPZone* zone)
{
    if (!zone || !g_appClipboard.Holds(kClipZone)) return;
    auto* from = dynamic_cast<CJyPZone*>(g_appClipboard.m_pObject.get());
    auto* keys = dynamic_cast<CButtonBag*>(g_appClipboard.m_pSecondObject.get());
    if (!from || !keys) return;
    const int index = zone->m_nZoneNumber;
    // The target's records go: a key selected among them goes with them (the
    // tree's arrow keys reach a zone without leaving key editing).
    if (m_pCurrentButtonData && m_pCurrentButtonData->m_nZone == index) m_pCurrentButtonData = nullptr;
    from->CopyTo(*zone);
    // The target keeps its own number whatever CopyTo brought along, since its place in the
    // project and its key records depend on it.
    zone->m_nZoneNumber = index;
    // The second key is a mask with only the zone bits set, so all records of this zone match,
    // whatever their source, tier or key.
    m_buttonBag.RemoveMatching(MakeButtonKey(index, 0, 0, 0), MakeButtonKey(0xFF, 0, 0, 0));
    for (const auto& r : keys->Records()) {
        // The clipboard's own records are renumbered and then copied, so the clipboard keeps its
        // set for another paste. Their addresses have changed, which is why its index is rebuilt
        // after the loop as well.
        r->m_nZone = static_cast<uint8_t>(index);
        auto copy = std::make_unique<CButtonData>();
        r->CopyTo(*copy);
        m_buttonBag.Add(std::move(copy));
    }
    keys->RebuildIndex();
    m_buttonBag.RebuildIndex();
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

void CJyPDoc::FollowCurrentZone()
{
    // The zone and keypad windows name their zone and store into it: after a
    // clone or move onto another zone they are made again for that one.
    if (m_nEditMode == 2 || m_nEditMode == 3) SetEditMode(m_nEditMode);
}

void CJyPDoc::CloneZone(CJyPZone* from, CJyPZone* to)
{
    // Cloning a zone onto itself must stop here, or the removal below would delete the very
    // records that are to be copied.
    if (!from || !to || from == to) return;
    const int index = to->m_nZoneNumber;
    from->CopyTo(*to);
    to->m_nZoneNumber = index;
    SetCurrentZone(index);
    to->SelectFirstSource();
    m_buttonBag.RemoveMatching(MakeButtonKey(index, 0, 0, 0), MakeButtonKey(0xFF, 0, 0, 0));
    // The copies wait in a separate list because adding to the bag while walking its records would
    // change the list under the loop.
    std::vector<std::unique_ptr<CButtonData>> copies;
    for (const auto& r : m_buttonBag.Records()) {
        if (r->m_nZone != from->m_nZoneNumber) continue;
        auto copy = std::make_unique<CButtonData>();
        r->CopyTo(*copy);
        copy->m_nZone = static_cast<uint8_t>(index);
        copies.push_back(std::move(copy));
    }
    for (auto& c : copies) m_buttonBag.Add(std::move(c));
    m_buttonBag.RebuildIndex();
    RemoveOrphanButtons();
    FollowCurrentZone();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

void CJyPDoc::MoveZone(CJyPZone* from, CJyPZone* to)
{
    if (!from || !to || from == to) return;
    const int index = to->m_nZoneNumber;
    const int old = from->m_nZoneNumber;
    from->CopyTo(*to);
    to->m_nZoneNumber = index;
    from->Reset();
    SetCurrentZone(index);
    // The target's records must go before the source's are renumbered. Moving zone 2 to 4 first
    // deletes those of 4, then turns 2 into 4; the other way round, the moved records would be
    // deleted too.
    m_buttonBag.RemoveMatching(MakeButtonKey(index, 0, 0, 0), MakeButtonKey(0xFF, 0, 0, 0));
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nZone == old) r->m_nZone = static_cast<uint8_t>(index);
    m_buttonBag.RebuildIndex();
    RemoveOrphanButtons();
    FollowCurrentZone();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

void CJyPDoc::OnDeleteAllCommands()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return;
    // Empties the macros but keeps the records, so priority settings survive. Only the current
    // zone is affected.
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nZone == zone->m_nZoneNumber) r->m_macro.RemoveAll();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_B);
    SetModifiedFlag(true);
}

void CJyPDoc::SetZonePriority(CJyPZone* zone, bool off)
{
    if (!zone) return;
    const int zi = zone->m_nZoneNumber;
    for (int slot = 0; slot < kSourceCount; ++slot) {
        const int own = zone->GetSourceKey(slot);
        if (own == -1) continue;
        // Visits all 128 key numbers without asking whether the pad has them, so three assigned
        // sources touch up to 384 records. The sweep at the end drops those that no key needs.
        for (int key = 0; key < 128; ++key) {
            if (zone->IsMuteKey(key) || zone->IsPowerOffKey(key)) continue;
            CButtonData* r = FindOrCreateButtonData(zi, slot, 0, key, true);
            // The key that selects this source keeps its priority on even when `off` is true.
            r->SetPriorityOff(key == own ? false : off);
        }
    }
    RemoveOrphanButtons();
}

void CJyPDoc::ForceGlobalPriority(bool off)
{
    if (AfxMessageBox("This will affect EVERY KEY!\n\nDo you want to continue?", MB_YESNO | MB_DEFBUTTON1) != IDYES)
        return;
    CProgressScope progress(static_cast<int>(m_zones.size()), "Adjust Priority", "Adjusting Priority...");
    for (size_t i = 0; i < m_zones.size(); ++i) {
        // Each call sweeps the bag itself, so the surplus records of one zone are gone before the
        // next zone adds its own.
        SetZonePriority(m_zones[i].get(), off);
        progress.Step();
    }
    SetModifiedFlag(true);
}

void CJyPDoc::ForceZonePriority(bool off)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return;
    if (AfxMessageBox("This will affect EVERY KEY that is under this zone!\n\nDo you want to continue?",
                      MB_YESNO | MB_DEFBUTTON1) != IDYES)
        return;
    SetZonePriority(zone, off);
    SetModifiedFlag(true);
}

void CJyPDoc::OnJyPadSetup()
{
    if (GetCurrentZone()) SetEditMode(3);
}

void CJyPDoc::StepKeySelection(int step)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return;
    CJyPad* pad = zone->GetJyPad();
    if (GetEditMode() == keypadTypeJyPad && pad) {
        const int source = zone->GetCurrentSource();
        const int from = m_pCurrentButtonData ? m_pCurrentButtonData->m_nKey : -1;
        // A key qualifies when it selects no source or the current one.
        const int key = StepJyPadKey(*pad, from, step, [&](int k) {
            const int of = zone->FindSourceOfKey(k);
            return of < 0 || of == source;
        });
        // A negative key means that no key qualified, and a negative source that the zone has none
        // current; either way the selection stays as it was, though the views are still updated.
        if (key >= 0 && source >= 0) SelectButtonData(zone->m_nZoneNumber, source, 0, key);
    }
    UpdateViews(HINT_CURRENT);
}

// ---- Template ---------------------------------------------------------------------------

void RegisterKeypadControllerTemplate()
{
    // A second call finds the template by its name and returns, so it is registered only once.
    if (DocTemplates::FindByFileNewName(kDocumentType)) return;
    DocTemplates::Add(std::make_unique<CDocTemplate>(
        "untitled", kDocumentType, "Jy Tools Project (*.jtp)", ".jtp",
        [] { return std::unique_ptr<CDocument>(std::make_unique<CJyPDoc>()); }));
}

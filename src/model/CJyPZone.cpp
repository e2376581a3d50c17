/*
 * Keeps the state of one zone, loads it from five file versions and answers the lookups and edits
 * made on it. Sources tie the parts together: slots 0 to 7 can each hold a key number, that key
 * has a value in a keypad picture, and virtual button lists are found by source id. An id holds
 * its slot in the low three bits, so ids 2, 10 and 18 all belong to slot 2. Key operations take a
 * keypad type, which routes them to the shared Jy-Pad and DLVP state or to that of the VEXA3.
 * Throughout, -1 marks a key or selection that is not set.
 */
#include "model/CJyPZone.h"

#include "model/CCorPanel.h"
#include "model/RecordIo.h"
#include "platform/text/Text.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CJyPZone, CObject)

namespace {

constexpr uint32_t kMinKeypadRecord = 15;   // version, three numbers, two empty texts
constexpr uint32_t kMinVirtualButtonList = 6;

// Adding, renaming and searching all cut names here, so a long name still matches its stored,
// shortened form. The limit counts bytes, not characters.
std::string CutName(const std::string& name)
{
    return name.size() > VirtualButtonList::kMaxNameLength ? name.substr(0, VirtualButtonList::kMaxNameLength)
                                                           : name;
}

// A text of blanks alone comes back empty, which RenameVirtualButton takes as no name.
std::string TrimBlanks(const std::string& s)
{
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool IsSharedType(int type) { return type == keypadTypeJyPad || type == keypadTypeDLVP; }

// A presence word, then the object when it is not 0.
template <class T>
std::unique_ptr<T> ReadOptional(CArchive& ar)
{
    if (ar.ReadDWord() == 0) return nullptr;
    auto p = std::make_unique<T>();
    p->Serialize(ar);
    return p;
}

template <class T>
void WriteOptional(CArchive& ar, const std::unique_ptr<T>& p)
{
    ar << static_cast<uint32_t>(p ? 1 : 0);
    if (p) p->Serialize(ar);
}

// Version-4 zones may hold a touch-panel record. The panel class belongs to the
// touch-panel designer; it is found by name so that this reader does not
// depend on it.
void SkipTouchPanelRecord(CArchive& ar)
{
    if (ar.ReadDWord() == 0) return;
    // The zone stores no length for this record, so the way past it is to let its own class read
    // it. Without that class the keypad count behind it cannot be located, hence the error rather
    // than a skip.
    const CRuntimeClass* cls = CRuntimeClass::FromName("CPV20Panel");
    if (cls == nullptr || cls->m_pfnCreateObject == nullptr)
        ar.ThrowFormat("touch-panel record in a zone cannot be read");
    // The object serves to move the archive forward and is destroyed when the function returns.
    std::unique_ptr<CObject> panel = cls->CreateObject();
    panel->Serialize(ar);
}

} // namespace

CJyPZone::CJyPZone()
{
    for (int32_t& k : m_sourceKeys) k = -1;
    Reset();
}

CJyPZone::~CJyPZone() = default;

// The zone number is left alone, so a reset zone can still be found by FindZoneByNumber.
void CJyPZone::Reset()
{
    ClearContents();
    for (int32_t& k : m_sourceKeys) k = -1;
    m_nSelectedKeypad = -1;
    m_bInitiatesWholeHouse = true;
    m_nMuteKey = m_nVexaMuteKey = m_nPowerOffKey = m_nVexaPowerOffKey = -1;
    m_nBacklight = 255;
    m_strName.clear();
}

// Settings and source keys stay. Raw pointers handed out earlier by the getters and Find methods
// dangle after this call.
void CJyPZone::ClearContents()
{
    m_pJyPad.reset();
    m_pDLVP.reset();
    m_pVEXA3.reset();
    m_keypads.clear();
    m_lists.clear();
}

void CJyPZone::CopyTo(CJyPZone& d) const
{
    // Without this test, copying a zone onto itself would clear the contents before they are read.
    if (&d == this) return;
    d.ClearContents();
    d.m_nZoneNumber = m_nZoneNumber;
    d.m_bInitiatesWholeHouse = m_bInitiatesWholeHouse;
    d.m_nMuteKey = m_nMuteKey;
    d.m_nVexaMuteKey = m_nVexaMuteKey;
    d.m_nPowerOffKey = m_nPowerOffKey;
    d.m_nVexaPowerOffKey = m_nVexaPowerOffKey;
    d.m_nBacklight = m_nBacklight;
    d.m_bPreampMuting = m_bPreampMuting;
    d.m_bIgnoresWholeHouse = m_bIgnoresWholeHouse;
    d.m_strName = m_strName;
    for (int i = 0; i < kSourceSlots; ++i) d.m_sourceKeys[i] = m_sourceKeys[i];
    // Records, lists and pictures are duplicated rather than shared, so later edits in one zone do
    // not show in the other.
    for (const auto& k : m_keypads) d.m_keypads.push_back(std::make_unique<KeypadRecord>(*k));
    for (const auto& l : m_lists) d.m_lists.push_back(std::make_unique<VirtualButtonList>(*l));
    if (m_pJyPad) {
        d.m_pJyPad = std::make_unique<CJyPad>();
        m_pJyPad->CopyTo(*d.m_pJyPad);
    }
    if (m_pDLVP) {
        d.m_pDLVP = std::make_unique<CDLVP>();
        m_pDLVP->CopyTo(*d.m_pDLVP);
    }
    if (m_pVEXA3) {
        d.m_pVEXA3 = std::make_unique<CVEXA3>();
        m_pVEXA3->CopyTo(*d.m_pVEXA3);
    }
}

// One source key or one list is enough; keypads or pictures alone do not make a zone count as set
// up.
bool CJyPZone::IsSetUp() const { return CountAssignedSources() > 0 || !m_lists.empty(); }

// ---- file ----------------------------------------------------------------

void CJyPZone::Serialize(CArchive& ar)
{
    // The fields carry no tags, so the order written here has to match the version 5 path of the
    // reader below. A change to the order or the set of fields needs a new version number.
    if (ar.IsStoring()) {
        ar << uint8_t(5);
        ar.WriteBOOL(m_bInitiatesWholeHouse);
        ar.WriteBOOL(m_bIgnoresWholeHouse);
        ar << m_nPowerOffKey << m_nVexaPowerOffKey << m_nMuteKey << m_nVexaMuteKey << m_nBacklight << m_strName
           << static_cast<int32_t>(m_nZoneNumber);
        for (int32_t k : m_sourceKeys) ar << k;
        WriteOptional(ar, m_pJyPad);
        WriteOptional(ar, m_pDLVP);
        WriteOptional(ar, m_pVEXA3);
        ar << static_cast<uint32_t>(m_keypads.size());
        for (const auto& k : m_keypads) k->Serialize(ar);
        ar.WriteBOOL(m_bPreampMuting);
        ar << static_cast<uint32_t>(m_lists.size());
        for (const auto& l : m_lists) l->Serialize(ar);
        return;
    }

    uint8_t version = ar.ReadByte();
    if (version != 5) ar.NoteOldFormat();
    if (version < 1 || version > 5) ar.ThrowFormat("zone version");
    // Nothing follows the version byte in this form: the fields keep their present values, and
    // lists are made just for slots that already have a key.
    if (version == 1) {
        EnsureVirtualButtonLists();
        return;
    }

    m_bInitiatesWholeHouse = ar.ReadBOOL();
    m_bIgnoresWholeHouse = ar.ReadBOOL();
    if (version == 5) {
        ar >> m_nPowerOffKey >> m_nVexaPowerOffKey >> m_nMuteKey >> m_nVexaMuteKey;
    } else {
        // Versions 2 to 4 store one key per function. The VEXA3 pair keeps the values it had, -1
        // in a new zone.
        ar >> m_nPowerOffKey >> m_nMuteKey;
    }
    int32_t zoneNumber;
    ar >> m_nBacklight >> m_strName >> zoneNumber;
    m_nZoneNumber = zoneNumber;
    for (int32_t& k : m_sourceKeys) ar >> k;
    m_pJyPad = ReadOptional<CJyPad>(ar);

    if (version == 5) {
        m_pDLVP = ReadOptional<CDLVP>(ar);
        m_pVEXA3 = ReadOptional<CVEXA3>(ar);
    } else {
        ReadOptional<CCorPanel>(ar);                    // read past, dropped
        // Just version 4 has this record between the dropped panel and the keypad count; calling
        // it for 2 or 3 would consume the count as a presence word.
        if (version == 4) SkipTouchPanelRecord(ar);
    }

    uint32_t n = recordio::ReadCount32(ar, kMinKeypadRecord);
    // Records are gathered here and moved in at the end, so an exception in the middle leaves
    // m_keypads as it was.
    std::vector<std::unique_ptr<KeypadRecord>> keypads;
    for (uint32_t i = 0; i < n; ++i) {
        auto k = std::make_unique<KeypadRecord>();
        k->Serialize(ar);
        keypads.push_back(std::move(k));
    }
    m_keypads = std::move(keypads);

    // Version 2 lacks this flag, so the member keeps its value, true in a new zone.
    if (version >= 3) m_bPreampMuting = ar.ReadBOOL();

    if (version == 5) {
        n = recordio::ReadCount32(ar, kMinVirtualButtonList);
        std::vector<std::unique_ptr<VirtualButtonList>> lists;
        for (uint32_t i = 0; i < n; ++i) {
            auto l = std::make_unique<VirtualButtonList>();
            l->Serialize(ar);
            lists.push_back(std::move(l));
        }
        m_lists = std::move(lists);
        SelectFirstSource();
        return;
    }
    SelectFirstSource();
    // Versions 2 to 4 store no lists, so they are derived from the source keys read above. Keys in
    // slots 0 and 3 give lists 0 and 3, with source 0 current.
    EnsureVirtualButtonLists();
}

// ---- sources ---------------------------------------------------------------

int CJyPZone::GetSourceKey(int slot) const { return slot >= 0 && slot < kSourceSlots ? m_sourceKeys[slot] : -1; }

// A slot out of range is ignored. Nothing stops two slots from getting the same key;
// FindSourceOfKey then reports the lower one.
void CJyPZone::SetSourceKey(int slot, int key)
{
    if (slot >= 0 && slot < kSourceSlots) m_sourceKeys[slot] = key;
}

// Asking for key -1 finds the first slot without a key.
int CJyPZone::FindSourceOfKey(int key) const
{
    for (int s = 0; s < kSourceSlots; ++s)
        if (m_sourceKeys[s] == key) return s;
    return -1;
}

// Tries keys 0 to 7 in order: with keys 0, 1 and 3 assigned it returns 2. When all eight are taken
// the result is 0xFF.
uint8_t CJyPZone::FindUnusedSourceKey() const
{
    for (int key = 0; key < kSourceSlots; ++key)
        if (FindSourceOfKey(key) < 0) return static_cast<uint8_t>(key);
    return 0xFF;
}

int CJyPZone::CountAssignedSources() const
{
    return static_cast<int>(std::count_if(std::begin(m_sourceKeys), std::end(m_sourceKeys),
                                          [](int32_t k) { return k != -1; }));
}

void CJyPZone::RemoveSource(int slot)
{
    if (slot < 0 || slot >= kSourceSlots) return;
    // This has to come before the slot is cleared, because the slot still tells which key to
    // empty. The Jy-Pad type also reaches the DLVP of a zone that has no Jy-Pad.
    SetKeyValue(m_sourceKeys[slot], -1, keypadTypeJyPad);
    m_sourceKeys[slot] = -1;
    // The lists of all three banks go with the slot: removing slot 2 drops lists 2, 10 and 18.
    RemoveVirtualButtonList(slot);
    RemoveVirtualButtonList(slot + 8);
    RemoveVirtualButtonList(slot + 16);
}

// Not const, because the first call may choose a source and store it. The result is still -1 when
// the zone has neither source keys nor lists.
int CJyPZone::GetCurrentSource()
{
    if (m_nCurrentSource == -1) SelectFirstSource();
    return m_nCurrentSource;
}

void CJyPZone::SelectFirstSource()
{
    for (int s = 0; s < kSourceSlots; ++s)
        if (m_sourceKeys[s] != -1) {
            m_nCurrentSource = s;
            return;
        }
    // Slots with a key take precedence over lists. With neither, the current source stays
    // unchanged.
    if (!m_lists.empty()) m_nCurrentSource = m_lists.front()->m_nSourceId;
}

// Counts ids, not slots: a key in slot 1 with lists 1 and 9 gives 2, since the key and list 1
// share an id.
int CJyPZone::CountSources() const
{
    int n = 0;
    for (int id = 0; id < kSourceIds; ++id)
        if (IsSourceUsed(id)) ++n;
    return n;
}

// The index follows the order of the lists, which need not be ascending by id.
uint8_t CJyPZone::GetSourceIdAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_lists.size())) return 0xFF;
    return m_lists[index]->m_nSourceId;
}

bool CJyPZone::IsSourceUsed(int id) const
{
    if (id >= 0 && id < kSourceSlots && m_sourceKeys[id] != -1) return true;
    return FindVirtualButtonList(id) != nullptr;
}

// ---- keypads ---------------------------------------------------------------

KeypadRecord* CJyPZone::FindKeypad(int address) const
{
    for (const auto& k : m_keypads)
        if (k->m_nAddress == address) return k.get();
    return nullptr;
}

KeypadRecord* CJyPZone::AddKeypad(int address, int model)
{
    // Records are held by pointer, so the returned address stays valid while the vector grows,
    // until the record itself is removed.
    m_keypads.push_back(std::make_unique<KeypadRecord>(address, model));
    return m_keypads.back().get();
}

// Just the first record with the address goes. If it was the selected one, GetCurrentKeypadAddress
// later notices and picks another.
void CJyPZone::RemoveKeypad(int address)
{
    auto it = std::find_if(m_keypads.begin(), m_keypads.end(),
                           [address](const auto& k) { return k->m_nAddress == address; });
    if (it != m_keypads.end()) m_keypads.erase(it);
}

void CJyPZone::RemoveKeypadsOfModel(int model)
{
    std::erase_if(m_keypads, [model](const auto& k) { return k->m_nModel == model; });
    // The selection is dropped even if it named another model; GetCurrentKeypadAddress then starts
    // again from the first remaining record.
    m_nSelectedKeypad = -1;
}

int CJyPZone::CountKeypadsOfModel(int model) const
{
    return static_cast<int>(
        std::count_if(m_keypads.begin(), m_keypads.end(), [model](const auto& k) { return k->m_nModel == model; }));
}

// Scanning by address first yields the lowest address of the model, not the earliest record.
// Addresses above 15 are not looked at.
int CJyPZone::FindKeypadAddressOfModel(int model) const
{
    for (int a = 0; a < 16; ++a)
        for (const auto& k : m_keypads)
            if (k->m_nAddress == a && k->m_nModel == model) return a;
    return -1;
}

// An address held by several matching records appears once. Keypads stored at 10 and then 2 give
// "2, A".
std::string CJyPZone::GetKeypadAddressList(int model) const
{
    std::string out;
    for (int a = 0; a < 16; ++a) {
        bool found = std::any_of(m_keypads.begin(), m_keypads.end(), [&](const auto& k) {
            return k->m_nAddress == a && (model == 0 || k->m_nModel == model);
        });
        if (!found) continue;
        if (!out.empty()) out += ", ";
        out += Format("%X", a);
    }
    return out;
}

int CJyPZone::GetGraphicKeypadModel() const
{
    if (m_pJyPad) return 1;
    if (m_pDLVP) return m_pDLVP->GetVariant();
    return 0;
}

int CJyPZone::GetCurrentKeypadAddress(int type)
{
    if (IsSharedType(type)) {
        if (m_keypads.empty()) return -1;
        // The stored selection may name a keypad that has since been removed, so it is checked on
        // each call and replaced by the first record if stale.
        if (!FindKeypad(m_nSelectedKeypad)) m_nSelectedKeypad = m_keypads.front()->m_nAddress;
        return m_nSelectedKeypad;
    }
    if (type == keypadTypeVEXA3) {
        if (!m_pVEXA3) return 0;
        // A picture without an address takes the lowest one among the VEXA3 keypads. If there is
        // none, SelectKeypad finds no record and leaves the picture's address alone.
        if (m_pVEXA3->GetAddress() == -1)
            SelectKeypad(FindKeypadAddressOfModel(keypadModelVEXA3), keypadTypeVEXA3);
        return m_pVEXA3->GetAddress();
    }
    return 0;
}

// The shared types keep their selection in the zone, the VEXA3 in its picture. An address without
// a record clears the zone's selection, and so does a VEXA3 selection.
void CJyPZone::SelectKeypad(int address, int type)
{
    bool exists = FindKeypad(address) != nullptr;
    if (exists && IsSharedType(type)) {
        m_nSelectedKeypad = address;
        return;
    }
    if (exists && type == keypadTypeVEXA3 && m_pVEXA3) m_pVEXA3->SetAddress(address);
    m_nSelectedKeypad = -1;
}

// ---- keys of the keypad pictures -------------------------------------------

int CJyPZone::GetKeyValue(int key, int type) const
{
    if (IsSharedType(type)) {
        if (m_pJyPad) return m_pJyPad->GetKeyValue(key);
        if (m_pDLVP) return m_pDLVP->GetKeyValue(key);
        return -1;
    }
    if (type == keypadTypeVEXA3 && m_pVEXA3) return m_pVEXA3->GetKeyValue(key);
    return -1;
}

// With both pictures present, the value goes to the Jy-Pad even when the type is DLVP, matching
// what GetKeyValue reads.
void CJyPZone::SetKeyValue(int key, int value, int type)
{
    if (IsSharedType(type)) {
        if (m_pJyPad) m_pJyPad->SetKeyValue(key, value);
        else if (m_pDLVP) m_pDLVP->SetKeyValue(key, value);
    } else if (type == keypadTypeVEXA3 && m_pVEXA3) {
        m_pVEXA3->SetKeyValue(key, value);
    }
}

// Unlike SetKeyValue, this touches just the picture of the given type, so a DLVP can be cleared
// while the zone also has a Jy-Pad.
void CJyPZone::ClearKeyValue(int key, int type)
{
    if (type == keypadTypeJyPad && m_pJyPad) m_pJyPad->SetKeyValue(key, -1);
    else if (type == keypadTypeDLVP && m_pDLVP) m_pDLVP->SetKeyValue(key, -1);
    else if (type == keypadTypeVEXA3 && m_pVEXA3) m_pVEXA3->SetKeyValue(key, -1);
}

void CJyPZone::SwapKeys(int keyA, int keyB, int type)
{
    if (IsSharedType(type)) {
        // Source assignments follow the swapped keys. With slot 0 on key 3 and slot 2 on key 7,
        // swapping 3 and 7 leaves slot 0 on 7 and slot 2 on 3; the else keeps a slot from being
        // switched back at once.
        for (int32_t& k : m_sourceKeys) {
            if (k == keyA) k = keyB;
            else if (k == keyB) k = keyA;
        }
    } else if (type != keypadTypeVEXA3 || !m_pVEXA3) {
        return;
    }
    // Both values are read before either is written, otherwise the first write would destroy one
    // of them. The source keys are not touched for the VEXA3.
    int a = GetKeyValue(keyA, type);
    int b = GetKeyValue(keyB, type);
    SetKeyValue(keyA, b, type);
    SetKeyValue(keyB, a, type);
}

void CJyPZone::SetMuteKey(int type, int key)
{
    if (IsSharedType(type)) m_nMuteKey = key;
    else if (type == keypadTypeVEXA3) m_nVexaMuteKey = key;
}

int CJyPZone::GetMuteKey(int type) const
{
    if (IsSharedType(type)) return m_nMuteKey;
    if (type == keypadTypeVEXA3) return m_nVexaMuteKey;
    return -1;
}

void CJyPZone::SetPowerOffKey(int type, int key)
{
    if (IsSharedType(type)) m_nPowerOffKey = key;
    else if (type == keypadTypeVEXA3) m_nVexaPowerOffKey = key;
}

int CJyPZone::GetPowerOffKey(int type) const
{
    if (IsSharedType(type)) return m_nPowerOffKey;
    if (type == keypadTypeVEXA3) return m_nVexaPowerOffKey;
    return -1;
}

// ---- virtual button lists --------------------------------------------------

VirtualButtonList* CJyPZone::FindVirtualButtonList(int id) const
{
    int i = FindVirtualButtonListIndex(id);
    return i < 0 ? nullptr : m_lists[i].get();
}

int CJyPZone::FindVirtualButtonListIndex(int id) const
{
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i]->m_nSourceId == id) return static_cast<int>(i);
    return -1;
}

// An id that already has a list is left alone, so EnsureVirtualButtonLists can run repeatedly
// without duplicates.
void CJyPZone::AddVirtualButtonList(int id)
{
    if (FindVirtualButtonList(id)) return;
    auto list = std::make_unique<VirtualButtonList>();
    list->m_nSourceId = static_cast<uint8_t>(id);
    // A second or third bank stands right after the lists of its slot.
    if (id >= 8) {
        // With lists 0, 1 and 2 present, id 9 has slot 1 (9 & 7), giving the order 0, 1, 9, 2. If
        // the slot has no first-bank list, the new one goes to the end.
        for (size_t i = m_lists.size(); i-- > 0;)
            if (m_lists[i]->m_nSourceId == (id & 7)) {
                m_lists.insert(m_lists.begin() + i + 1, std::move(list));
                return;
            }
    }
    m_lists.push_back(std::move(list));
}

void CJyPZone::EnsureVirtualButtonLists()
{
    for (int s = 0; s < kSourceSlots; ++s)
        if (m_sourceKeys[s] != -1) AddVirtualButtonList(s);
}

void CJyPZone::RemoveVirtualButtonList(int id)
{
    int i = FindVirtualButtonListIndex(id);
    if (i >= 0) m_lists.erase(m_lists.begin() + i);
}

// The list itself remains, so IsSourceUsed still reports the source.
void CJyPZone::ClearVirtualButtons(int id)
{
    if (VirtualButtonList* l = FindVirtualButtonList(id)) {
        l->m_names.clear();
        l->m_commandIds.clear();
    }
}

int CJyPZone::GetVirtualButtonCount(int id) const
{
    VirtualButtonList* l = FindVirtualButtonList(id);
    return l ? l->GetCount() : 0;
}

bool CJyPZone::HasVirtualButtonName(int id, const std::string& name) const
{
    VirtualButtonList* l = FindVirtualButtonList(id);
    if (!l) return false;
    std::string cut = CutName(name);
    return std::find(l->m_names.begin(), l->m_names.end(), cut) != l->m_names.end();
}

void CJyPZone::AddVirtualButton(int id, uint8_t commandId, const std::string& name)
{
    VirtualButtonList* l = FindVirtualButtonList(id);
    // A missing list is created at the end of m_lists, without the placement by slot that
    // AddVirtualButtonList does.
    if (!l) {
        m_lists.push_back(std::make_unique<VirtualButtonList>());
        l = m_lists.back().get();
        l->m_nSourceId = static_cast<uint8_t>(id);
    } else if (l->FindCommandId(commandId) >= 0) {
        // A command id is added once per list. The earlier name stays; RenameVirtualButton is what
        // changes it.
        return;
    }
    // Ids and names are parallel vectors: an index from FindCommandId also selects the name, so
    // both must grow and shrink together.
    l->m_commandIds.push_back(commandId);
    l->m_names.push_back(CutName(name));
}

void CJyPZone::RenameVirtualButton(int id, uint8_t commandId, const std::string& name)
{
    // Blanks are trimmed before the cut, so leading ones do not use up the length. A name with
    // nothing left keeps the old one.
    std::string cut = CutName(TrimBlanks(name));
    if (cut.empty()) return;
    VirtualButtonList* l = FindVirtualButtonList(id);
    if (!l) return;
    int i = l->FindCommandId(commandId);
    if (i >= 0) l->m_names[i] = cut;
}

// An unknown list or command id gives an empty string.
std::string CJyPZone::GetVirtualButtonName(int id, uint8_t commandId) const
{
    VirtualButtonList* l = FindVirtualButtonList(id);
    if (!l) return {};
    int i = l->FindCommandId(commandId);
    return i < 0 ? std::string() : l->m_names[i];
}

CJyPZone* FindZoneByNumber(const ZoneList& zones, int zoneNumber)
{
    for (const auto& z : zones)
        if (z->m_nZoneNumber == zoneNumber) return z.get();
    return nullptr;
}

CJyPZone* ZoneOfTreeItem(const ZoneList& zones, const TreeBuilder* tree, HTREEITEM item)
{
    if (!tree || !item) return nullptr;
    // The item data may be a stale pointer, so it is just compared with the zones in the list and
    // not dereferenced.
    const auto* data = reinterpret_cast<const CJyPZone*>(tree->GetItemData(item));
    for (const auto& z : zones)
        if (z.get() == data) return z.get();
    return nullptr;
}

void ReadZoneList(CArchive& ar, uint32_t count, ZoneList& zones)
{
    // The old zones are destroyed before reading starts, so pointers to them dangle. If a zone
    // fails to load, the list keeps those read before it.
    zones.clear();
    for (uint32_t i = 0; i < count; ++i) {
        auto z = std::make_unique<CJyPZone>();
        z->Serialize(ar);
        zones.push_back(std::move(z));
    }
}

ZoneList MakeNumberedZones(int count)
{
    ZoneList zones;
    for (int i = 0; i < count; ++i) {
        auto z = std::make_unique<CJyPZone>();
        z->m_nZoneNumber = i;
        zones.push_back(std::move(z));
    }
    return zones;
}

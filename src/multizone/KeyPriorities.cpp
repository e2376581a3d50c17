// Priorities of the keys of a multi-zone project: by key, by zone, by
// source, and over every zone of every unit.
#include "multizone/KeyPriorities.h"

#include "multizone/CQRV66Doc.h"
#include "platform/services/CProgressDlg.h"

namespace {
constexpr int kSourceIds = 24;
constexpr int kKeyTiers = 3;

const char kEveryKeyText[] = "This will affect EVERY KEY!\n\nDo you want to continue?";
const char kZoneKeysText[] = "This will affect EVERY KEY that is under this zone!\n\nDo you want to continue?";
const char kSourceKeysText[] = "This will affect EVERY KEY under this source!\n\nDo you want to continue?";
const char kPunchPriorityText[] = "This will affect the same key under every source!\n\nDo you want to continue?";

// MB_DEFBUTTON2 makes No the default button, so pressing Enter without reading changes nothing.
bool Confirm(const char* text) { return AfxMessageBox(text, MB_YESNO | MB_DEFBUTTON2) == IDYES; }
} // namespace

// The same as setting the flag on every key address of the range and then
// dropping the records nothing uses, without making the thousands of records
// that the sweep would delete again: the sweep first makes every record in
// use, a VEXA keypad (whose records the sweep only keeps) gets its keys'.
void KeyPriorities::Set(CJyPZone* zone, int source, int firstKey, int lastKey, bool off)
{
    // Source -1 opens the range to 0 through 23, while source 5 gives 5 through 5. A record must
    // fall inside both the source range and the key range to be touched.
    const int id = zone->m_nZoneNumber;
    const int firstSource = source < 0 ? 0 : source, lastSource = source < 0 ? kSourceIds - 1 : source;
    m_doc.RemoveOrphanButtons();
    if (const CVEXA3* vexa = zone->GetVEXA3()) {
        for (int s = firstSource; s <= lastSource; ++s) {
            if (!zone->IsSourceUsed(s)) continue;
            // The list starts with the source's own select key, 0x32 for source 2, followed by the
            // codes of the keypad layout. Codes outside firstKey to lastKey are dropped below.
            std::vector<int> keys{0x30 + s};
            for (int i = 0; i < vexa->GetKeyCount(); ++i) keys.push_back(vexa->GetKeyCodeAt(i));
            for (int key : keys)
                if (key >= firstKey && key <= lastKey)
                    for (int tier = 0; tier < kKeyTiers; ++tier) m_doc.FindOrCreateButtonData(id, s, tier, key, true);
        }
    }
    // The loop changes flags only. Making or sweeping records in here could alter the list being
    // walked, so both are done before or after it.
    for (const auto& r : m_doc.m_buttonBag.Records()) {
        const int s = r->m_nSource, key = r->m_nKey;
        if (r->m_nZone != id || r->m_nTier >= kKeyTiers || s < firstSource || s > lastSource) continue;
        if (key < firstKey || key > lastKey || zone->IsMuteKey(key) || zone->IsPowerOffKey(key)) continue;
        // A key that selects the source always works.
        const bool alwaysOn = source < 0 ? m_doc.IsSourceKey(id, key)
                                         : key == 0x30 + s || (s < CJyPZone::kSourceSlots && key == zone->GetSourceKey(s));
        // Mute and power-off keys were skipped above and keep their setting, but a source key is
        // actively set back to on, even when off was asked for. With source -1 this holds for the
        // zone's source keys in general; with a single source 2 it holds for key 0x32 and the key
        // assigned to that source.
        r->SetPriorityOff(off && !alwaysOn);
    }
    m_doc.RemoveOrphanButtons();
}

void KeyPriorities::SetZone(CJyPZone* zone, bool off)
{
    if (zone) Set(zone, -1, 0, 255, off);
}

void KeyPriorities::SetSource(CJyPZone* zone, int source, bool off)
{
    // A single source covers keys 0 to 127, whereas SetZone goes up to 255.
    if (zone && source >= 0 && source < kSourceIds) Set(zone, source, 0, 127, off);
}

// Every zone of every unit: each unit's key records are edited while it is
// the working unit, and the unit that was current comes back at the end.
void KeyPriorities::ForceGlobal(bool off)
{
    if (!Confirm(kEveryKeyText)) return;
    CProgressScope progress(m_doc.GetZoneSlotCount(), "Adjust Priority", "Adjusting Priority...");
    const int home = m_doc.GetCurrentUnit();
    // The current key is remembered as four numbers, because the sweeps and unit switches below
    // can delete the record this pointer refers to.
    CButtonData* cur = m_doc.m_pCurrentButtonData;
    const bool hadKey = cur != nullptr;
    const int zone = hadKey ? cur->m_nZone : 0, source = hadKey ? cur->m_nSource : 0;
    const int tier = hadKey ? cur->m_nTier : 0, key = hadKey ? cur->m_nKey : 0;
    for (int n = 0; n < m_doc.GetZoneSlotCount(); ++n) {
        progress.Step();
        // The division and the remainder below need a positive count.
        if (m_doc.GetZonesPerUnit() <= 0) continue;
        // Slots count through the units one after another: with 6 zones per unit, slot 14 is zone
        // 2 of unit 2, both counted from 0.
        const int unit = n / m_doc.GetZonesPerUnit();
        if (!m_doc.GetUnit(unit)) continue;
        if (unit != m_doc.GetCurrentUnit()) m_doc.SwitchToUnit(unit);
        if (CJyPZone* z = m_doc.FindZone(n % m_doc.GetZonesPerUnit())) SetZone(z, off);
    }
    // The home unit has to be back before the lookup below, since m_buttonBag holds the records of
    // the working unit.
    if (home != m_doc.GetCurrentUnit()) m_doc.SwitchToUnit(home);
    if (hadKey) m_doc.m_pCurrentButtonData = m_doc.m_buttonBag.Find(zone, source, tier, key);
    m_doc.SetModifiedFlag(true);
}

void KeyPriorities::ForceZone(bool off)
{
    CJyPZone* z = m_doc.GetCurrentZone();
    if (!z || !Confirm(kZoneKeysText)) return;
    CProgressScope progress(m_doc.GetZoneSlotCount(), "Adjust Priority", "Adjusting Priority...");
    SetZone(z, off);
    m_doc.SetModifiedFlag(true);
}

void KeyPriorities::ForceSource(bool off)
{
    CJyPZone* z = m_doc.GetCurrentZone();
    if (!z) return;
    int source = z->GetCurrentSource();
    if (source == -1 || !Confirm(kSourceKeysText)) return;
    SetSource(z, source, off);
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_CURRENT | HINT_PANEL);
}

void KeyPriorities::SetKeyOnTiers(int zone, int source, int key, bool off)
{
    // Nothing here spares source, mute or power-off keys, so a caller that passes off as true must
    // have ruled them out.
    for (int tier = 0; tier < kKeyTiers; ++tier) m_doc.FindOrCreateButtonData(zone, source, tier, key, true)->SetPriorityOff(off);
}

bool KeyPriorities::CanPunch() const
{
    CJyPZone* z = m_doc.GetCurrentZone();
    CButtonData* cur = m_doc.m_pCurrentButtonData;
    return z && cur && !m_doc.IsSourceKey(cur->m_nZone, cur->m_nKey) && !z->IsMuteKey(cur->m_nKey) &&
           !z->IsPowerOffKey(cur->m_nKey);
}

void KeyPriorities::Punch()
{
    CJyPZone* z = m_doc.GetCurrentZone();
    CButtonData* cur = m_doc.m_pCurrentButtonData;
    if (!z || !cur || m_doc.IsSourceKey(cur->m_nZone, cur->m_nKey)) return;
    if (!Confirm(kPunchPriorityText)) return;
    // Both values are copied before the loop, because the loop also writes to the current key's
    // own record when its source is assigned.
    const bool off = cur->IsPriorityOff();
    const int key = cur->m_nKey;
    // Only switching off is refused for mute and power-off keys; copying the on setting goes
    // ahead.
    if (off && (z->IsMuteKey(key) || z->IsPowerOffKey(key))) return;
    // A source key of -1 marks a source that is not assigned, and it gets no records. With 4
    // assigned sources the key is set on 4 x 3 = 12 records.
    for (int s = 0; s < m_doc.GetSourceCount(); ++s)
        if (z->GetSourceKey(s) != -1) SetKeyOnTiers(z->m_nZoneNumber, s, key, off);
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_CURRENT);
}

bool KeyPriorities::CanSetKeyOff() const
{
    CJyPZone* z = m_doc.GetCurrentZone();
    CButtonData* cur = m_doc.m_pCurrentButtonData;
    return z && cur && !z->IsMuteKey(cur->m_nKey) && !z->IsPowerOffKey(cur->m_nKey) &&
           !m_doc.IsSourceKey(cur->m_nZone, cur->m_nKey);
}

void KeyPriorities::SetKeyOff()
{
    // The rule is tested again here, so the command is harmless even if called while its menu item
    // should be disabled.
    if (!CanSetKeyOff()) return;
    CButtonData* cur = m_doc.m_pCurrentButtonData;
    SetKeyOnTiers(cur->m_nZone, cur->m_nSource, cur->m_nKey, true);
    m_doc.UpdateViews(HINT_CURRENT);
    m_doc.SetModifiedFlag(true);
}

void KeyPriorities::SetKeyOn()
{
    CButtonData* cur = m_doc.m_pCurrentButtonData;
    // Switching on breaks no rule for protected keys, so a current key is all that is needed.
    if (!cur) return;
    SetKeyOnTiers(cur->m_nZone, cur->m_nSource, cur->m_nKey, false);
    m_doc.UpdateViews(HINT_CURRENT);
    m_doc.SetModifiedFlag(true);
}

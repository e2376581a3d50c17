// Key and source properties of the multi-zone documents: priorities, mute and
// power-off keys, icons, tier switches and deleting a key's commands.
#include "commands/Commands.h"
#include "multizone/CQRV66Doc.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"

namespace {
constexpr int kSourceIds = 24;
constexpr int kKeyTiers = 3;

const char kEveryKeyText[] = "This will affect EVERY KEY!\n\nDo you want to continue?";
const char kZoneKeysText[] = "This will affect EVERY KEY that is under this zone!\n\nDo you want to continue?";
const char kSourceKeysText[] = "This will affect EVERY KEY under this source!\n\nDo you want to continue?";
const char kPunchPriorityText[] = "This will affect the same key under every source!\n\nDo you want to continue?";
const char kMuteCommandsText[] =
    "Commands can not exist on Mute (Relay/Preamp) Keys!\n\nDo you want to continue and have the command(s) deleted "
    "automatically?";
const char kMutePriorityText[] =
    "The Mute (Relay/Preamp) Key must have Priority set to 'ON'. This change has been made.";
const char kDeleteCommandsText[] = "This will delete all associated commands. Continue?";

bool Confirm(const char* text) { return AfxMessageBox(text, MB_YESNO | MB_DEFBUTTON2) == IDYES; }

bool IsKeypadMode(int mode) { return mode == keypadTypeJyPad || mode == keypadTypeDLVP || mode == keypadTypeVEXA3; }

} // namespace

bool CQRV66Doc::OnUpdateSourceCommand()
{
    CButtonData* cur = m_pCurrentButtonData;
    return GetCurrentZone() && cur && cur->m_nTier < kKeyTiers && IsSourceKey(cur->m_nZone, cur->m_nKey);
}

// ---- Priorities ------------------------------------------------------------------------

// The same as setting the flag on every key address of the range and then
// dropping the records nothing uses, without making the thousands of records
// that the sweep would delete again: the sweep first makes every record in
// use, a VEXA keypad (whose records the sweep only keeps) gets its keys'.
void CQRV66Doc::SetPriority(CJyPZone* zone, int source, int firstKey, int lastKey, bool off)
{
    const int id = zone->m_nZoneNumber;
    const int firstSource = source < 0 ? 0 : source, lastSource = source < 0 ? kSourceIds - 1 : source;
    RemoveOrphanButtons();
    if (const CVEXA3* vexa = zone->GetVEXA3()) {
        for (int s = firstSource; s <= lastSource; ++s) {
            if (!zone->IsSourceUsed(s)) continue;
            std::vector<int> keys{0x30 + s};
            for (int i = 0; i < vexa->GetKeyCount(); ++i) keys.push_back(vexa->GetKeyCodeAt(i));
            for (int key : keys)
                if (key >= firstKey && key <= lastKey)
                    for (int tier = 0; tier < kKeyTiers; ++tier) FindOrCreateButtonData(id, s, tier, key, true);
        }
    }
    for (const auto& r : m_buttonBag.Records()) {
        const int s = r->m_nSource, key = r->m_nKey;
        if (r->m_nZone != id || r->m_nTier >= kKeyTiers || s < firstSource || s > lastSource) continue;
        if (key < firstKey || key > lastKey || zone->IsMuteKey(key) || zone->IsPowerOffKey(key)) continue;
        // A key that selects the source always works.
        const bool alwaysOn = source < 0 ? IsSourceKey(id, key)
                                         : key == 0x30 + s || (s < CJyPZone::kSourceSlots && key == zone->GetSourceKey(s));
        r->SetPriorityOff(off && !alwaysOn);
    }
    RemoveOrphanButtons();
}

void CQRV66Doc::SetZonePriority(CJyPZone* zone, bool off)
{
    if (zone) SetPriority(zone, -1, 0, 255, off);
}

void CQRV66Doc::SetSourcePriority(CJyPZone* zone, int source, bool off)
{
    if (zone && source >= 0 && source < kSourceIds) SetPriority(zone, source, 0, 127, off);
}

// Every zone of every unit: each unit's key records are edited while it is
// the working unit, and the unit that was current comes back at the end.
void CQRV66Doc::ForceGlobalPriority(bool off)
{
    if (!Confirm(kEveryKeyText)) return;
    CProgressScope progress(m_nZoneSlotCount, "Adjust Priority", "Adjusting Priority...");
    const int home = m_nCurrentUnit;
    CButtonData* cur = m_pCurrentButtonData;
    const bool hadKey = cur != nullptr;
    const int zone = hadKey ? cur->m_nZone : 0, source = hadKey ? cur->m_nSource : 0;
    const int tier = hadKey ? cur->m_nTier : 0, key = hadKey ? cur->m_nKey : 0;
    for (int n = 0; n < m_nZoneSlotCount; ++n) {
        progress.Step();
        if (m_nZonesPerUnit <= 0) continue;
        const int unit = n / m_nZonesPerUnit;
        if (!GetUnit(unit)) continue;
        if (unit != m_nCurrentUnit) SwitchToUnit(unit);
        if (CJyPZone* z = FindZone(n % m_nZonesPerUnit)) SetZonePriority(z, off);
    }
    if (home != m_nCurrentUnit) SwitchToUnit(home);
    if (hadKey) m_pCurrentButtonData = m_buttonBag.Find(zone, source, tier, key);
    SetModifiedFlag(true);
}

void CQRV66Doc::ForceZonePriority(bool off)
{
    CJyPZone* z = GetCurrentZone();
    if (!z || !Confirm(kZoneKeysText)) return;
    CProgressScope progress(m_nZoneSlotCount, "Adjust Priority", "Adjusting Priority...");
    SetZonePriority(z, off);
    SetModifiedFlag(true);
}

void CQRV66Doc::ForceSourcePriority(bool off)
{
    CJyPZone* z = GetCurrentZone();
    if (!z) return;
    int source = z->GetCurrentSource();
    if (source == -1 || !Confirm(kSourceKeysText)) return;
    SetSourcePriority(z, source, off);
    SetModifiedFlag(true);
    UpdateViews(HINT_CURRENT | HINT_PANEL);
}

void CQRV66Doc::SetKeyPriorityOnTiers(int zone, int source, int key, bool off)
{
    for (int tier = 0; tier < kKeyTiers; ++tier) FindOrCreateButtonData(zone, source, tier, key, true)->SetPriorityOff(off);
}

bool CQRV66Doc::OnUpdatePunchPrioritySetting()
{
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    return z && cur && !IsSourceKey(cur->m_nZone, cur->m_nKey) && !z->IsMuteKey(cur->m_nKey) &&
           !z->IsPowerOffKey(cur->m_nKey);
}

void CQRV66Doc::OnPunchPrioritySetting()
{
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    if (!z || !cur || IsSourceKey(cur->m_nZone, cur->m_nKey)) return;
    if (!Confirm(kPunchPriorityText)) return;
    const bool off = cur->IsPriorityOff();
    const int key = cur->m_nKey;
    if (off && (z->IsMuteKey(key) || z->IsPowerOffKey(key))) return;
    for (int s = 0; s < m_nSourceCount; ++s)
        if (z->GetSourceKey(s) != -1) SetKeyPriorityOnTiers(z->m_nZoneNumber, s, key, off);
    SetModifiedFlag(true);
    UpdateViews(HINT_CURRENT);
}

bool CQRV66Doc::OnUpdatePriorityOff()
{
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    return z && cur && !z->IsMuteKey(cur->m_nKey) && !z->IsPowerOffKey(cur->m_nKey) &&
           !IsSourceKey(cur->m_nZone, cur->m_nKey);
}

bool CQRV66Doc::IsPriorityOffChecked() const { return m_pCurrentButtonData && m_pCurrentButtonData->IsPriorityOff(); }
bool CQRV66Doc::IsPriorityOnChecked() const { return m_pCurrentButtonData && !m_pCurrentButtonData->IsPriorityOff(); }

void CQRV66Doc::OnPriorityOff()
{
    if (!OnUpdatePriorityOff()) return;
    CButtonData* cur = m_pCurrentButtonData;
    SetKeyPriorityOnTiers(cur->m_nZone, cur->m_nSource, cur->m_nKey, true);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CQRV66Doc::OnPriorityOn()
{
    CButtonData* cur = m_pCurrentButtonData;
    if (!cur) return;
    SetKeyPriorityOnTiers(cur->m_nZone, cur->m_nSource, cur->m_nKey, false);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

// ---- Mute and power-off keys ------------------------------------------------------------

bool CQRV66Doc::OnUpdateMuteRelayKey()
{
    CButtonData* cur = m_pCurrentButtonData;
    return GetCurrentZone() && cur && IsKeypadMode(m_nEditMode) && cur->m_nTier < kKeyTiers &&
           !IsSourceKey(cur->m_nZone, cur->m_nKey);
}

bool CQRV66Doc::IsMuteRelayKeyChecked()
{
    CJyPZone* z = GetCurrentZone();
    return z && m_pCurrentButtonData && z->GetMuteKey(m_nEditMode) == m_pCurrentButtonData->m_nKey;
}

std::string CQRV66Doc::GetMuteRelayKeyText()
{
    CJyPZone* z = GetCurrentZone();
    return z && z->m_bPreampMuting ? "Mute (Preamp) Key" : "Mute (Relay) Key";
}

void CQRV66Doc::OnMuteRelayKey()
{
    if (!OnUpdateMuteRelayKey()) return;
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    const int key = cur->m_nKey, type = m_nEditMode, id = z->m_nZoneNumber;
    if (z->GetMuteKey(type) == key) {
        z->SetMuteKey(type, -1);
    } else {
        std::vector<CButtonData*> withCommands;
        for (int s = 0; s < m_nSourceCount; ++s)
            for (int tier = 0; tier < kKeyTiers; ++tier)
                if (CButtonData* r = m_buttonBag.Find(id, s, tier, key); r && !r->m_macro.IsEmpty())
                    withCommands.push_back(r);
        if (!withCommands.empty() && !Confirm(kMuteCommandsText)) return;
        for (CButtonData* r : withCommands) r->m_macro.RemoveAll();
        if (cur->IsPriorityOff()) {
            AfxMessageBox(kMutePriorityText, MB_OK);
            cur->SetPriorityOff(false);
        }
        if (z->GetPowerOffKey(type) == key) z->SetPowerOffKey(type, -1);
        z->SetMuteKey(type, key);
    }
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

bool CQRV66Doc::OnUpdateZonePowerOffKey() { return OnUpdateMuteRelayKey(); }

bool CQRV66Doc::IsZonePowerOffKeyChecked()
{
    CJyPZone* z = GetCurrentZone();
    return z && m_pCurrentButtonData && z->IsPowerOffKey(m_pCurrentButtonData->m_nKey);
}

void CQRV66Doc::OnZonePowerOffKey()
{
    if (!OnUpdateZonePowerOffKey()) return;
    ToggleZonePowerOffKey(*GetCurrentZone(), m_nEditMode);
}

// ---- Icons, tiers, commands ----------------------------------------------------------------

bool CQRV66Doc::OnUpdateDeleteIcon()
{
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    return z && cur && z->GetKeyValue(cur->m_nKey, m_nEditMode) != -1 && !IsSourceKey(cur->m_nZone, cur->m_nKey);
}

void CQRV66Doc::OnDeleteIcon()
{
    if (!OnUpdateDeleteIcon()) return;
    GetCurrentZone()->ClearKeyValue(m_pCurrentButtonData->m_nKey, m_nEditMode);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CQRV66Doc::OnInsertTierCommand(int tier)
{
    if (!m_pCurrentButtonData || tier < 1 || tier > 4) return;
    auto cmd = std::make_unique<CJyCmd59>();
    cmd->m_p1 = static_cast<uint8_t>(tier - 1);
    cmd->m_strName = Format("Switch To Tier %d", tier);
    cmd->m_strBrand = "Corvalen";
    cmd->m_strComponent = m_strBuiltInModel;
    cmd->m_strModel = m_strModelName;
    cmd->m_nTargetAddress = static_cast<uint8_t>(m_nProductCode);
    std::unique_ptr<CJyCommand> placed = std::move(cmd);
    AddCommand(placed);   // a refusal has said why; the command goes
}

void CQRV66Doc::OnEditTier(int tier)
{
    if (tier >= 0 && tier < kKeyTiers) SetCurrentTier(tier);
}

void CQRV66Doc::OnDeleteKeyCommands()
{
    CButtonData* cur = m_pCurrentButtonData;
    if (!cur || !Confirm(kDeleteCommandsText)) return;
    if (cur->m_nTier == kEventTier) {
        cur->m_macro.RemoveAll();
    } else {
        const int zone = cur->m_nZone, source = cur->m_nSource, key = cur->m_nKey;
        for (int tier = 0; tier < kKeyTiers; ++tier) GetKeyMacro(zone, source, tier, key, true)->RemoveAll();
        // The key's own copy of a source-select macro goes too.
        cur->m_macro.RemoveAll();
    }
    UpdateViews(HINT_MACRO);
    SetModifiedFlag(true);
}

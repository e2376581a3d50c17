// Key and source properties of the multi-zone documents: priorities, mute and
// power-off keys, icons, tier switches and deleting a key's commands.
#include "commands/Commands.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/KeyPriorities.h"
#include "platform/text/Text.h"

namespace {
// The loops below visit tiers 0, 1 and 2, and the update checks refuse a current record whose tier
// is 3 or higher.
constexpr int kKeyTiers = 3;

const char kMuteCommandsText[] =
    "Commands can not exist on Mute (Relay/Preamp) Keys!\n\nDo you want to continue and have the command(s) deleted "
    "automatically?";
const char kMutePriorityText[] =
    "The Mute (Relay/Preamp) Key must have Priority set to 'ON'. This change has been made.";
const char kDeleteCommandsText[] = "This will delete all associated commands. Continue?";

// No is the default button, so pressing Enter without reading deletes nothing; only an explicit
// Yes returns true.
bool Confirm(const char* text) { return AfxMessageBox(text, MB_YESNO | MB_DEFBUTTON2) == IDYES; }

// In any other edit mode no keypad is shown, so the mute and power-off commands stay disabled.
bool IsKeypadMode(int mode) { return mode == keypadTypeJyPad || mode == keypadTypeDLVP || mode == keypadTypeVEXA3; }

} // namespace

bool CQRV66Doc::OnUpdateSourceCommand()
{
    CButtonData* cur = m_pCurrentButtonData;
    return GetCurrentZone() && cur && cur->m_nTier < kKeyTiers && IsSourceKey(cur->m_nZone, cur->m_nKey);
}

// ---- Priorities (KeyPriorities) ------------------------------------------------------------

void CQRV66Doc::SetZonePriority(CJyPZone* zone, bool off) { KeyPriorities(*this).SetZone(zone, off); }
void CQRV66Doc::SetSourcePriority(CJyPZone* zone, int source, bool off) { KeyPriorities(*this).SetSource(zone, source, off); }
// The flag handed to KeyPriorities means "off": true forces priority off, false forces it on.
void CQRV66Doc::OnForceGlobalPriorityOff() { KeyPriorities(*this).ForceGlobal(true); }
void CQRV66Doc::OnForceGlobalPriorityOn() { KeyPriorities(*this).ForceGlobal(false); }
void CQRV66Doc::OnForceZonePriorityOff() { KeyPriorities(*this).ForceZone(true); }
void CQRV66Doc::OnForceZonePriorityOn() { KeyPriorities(*this).ForceZone(false); }
void CQRV66Doc::OnForceSourcePriorityOff() { KeyPriorities(*this).ForceSource(true); }
void CQRV66Doc::OnForceSourcePriorityOn() { KeyPriorities(*this).ForceSource(false); }
bool CQRV66Doc::OnUpdatePunchPrioritySetting() { return KeyPriorities(*this).CanPunch(); }
void CQRV66Doc::OnPunchPrioritySetting() { KeyPriorities(*this).Punch(); }
bool CQRV66Doc::OnUpdatePriorityOff() { return KeyPriorities(*this).CanSetKeyOff(); }
void CQRV66Doc::OnPriorityOff() { KeyPriorities(*this).SetKeyOff(); }
void CQRV66Doc::OnPriorityOn() { KeyPriorities(*this).SetKeyOn(); }
// Without a current key both this and IsPriorityOnChecked return false, so neither menu item is
// checked; with one, exactly one of them is.
bool CQRV66Doc::IsPriorityOffChecked() const { return m_pCurrentButtonData && m_pCurrentButtonData->IsPriorityOff(); }
bool CQRV66Doc::IsPriorityOnChecked() const { return m_pCurrentButtonData && !m_pCurrentButtonData->IsPriorityOff(); }

// ---- Mute and power-off keys ------------------------------------------------------------

bool CQRV66Doc::OnUpdateMuteRelayKey()
{
    // Source keys are refused because they select a source. The power-off key uses this same
    // check, so a change here affects both commands.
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
    // Works as a toggle: choosing the key that is already the mute key clears it to -1, and
    // choosing another key moves the role there. The check also guarantees that the zone and the
    // current record used below are not null.
    if (!OnUpdateMuteRelayKey()) return;
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    const int key = cur->m_nKey, type = m_nEditMode, id = z->m_nZoneNumber;
    if (z->GetMuteKey(type) == key) {
        z->SetMuteKey(type, -1);
    } else {
        // The records are only collected here and emptied after the question, so answering No
        // leaves the key, its commands and the mute setting as they were.
        std::vector<CButtonData*> withCommands;
        // A key has a separate record for each source and tier: with 6 sources this makes 18
        // lookups. Slots without a record or with an empty macro are passed over, so a key without
        // commands raises no question.
        for (int s = 0; s < m_nSourceCount; ++s)
            for (int tier = 0; tier < kKeyTiers; ++tier)
                if (CButtonData* r = m_buttonBag.Find(id, s, tier, key); r && !r->m_macro.IsEmpty())
                    withCommands.push_back(r);
        if (!withCommands.empty() && !Confirm(kMuteCommandsText)) return;
        for (CButtonData* r : withCommands) r->m_macro.RemoveAll();
        // Comes after the question, so that priority is not changed when the user backs out.
        if (cur->IsPriorityOff()) {
            AfxMessageBox(kMutePriorityText, MB_OK);
            cur->SetPriorityOff(false);
        }
        // A key can not be both mute and power-off in the same keypad type, so it gives up the
        // power-off role before it takes the mute role.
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
    // The check above has already established that there is a current zone, which the dereference
    // relies on.
    ToggleZonePowerOffKey(*GetCurrentZone(), m_nEditMode);
}

// ---- Icons, tiers, commands ----------------------------------------------------------------

bool CQRV66Doc::OnUpdateDeleteIcon()
{
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    // A key value of -1 means that no icon is set, so there is nothing to delete. Source keys are
    // left out because their icon comes from the source assignment.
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
    // The tier is counted from 1 here but stored from 0: tier 2 gives the name "Switch To Tier 2"
    // and m_p1 = 1.
    if (!m_pCurrentButtonData || tier < 1 || tier > 4) return;
    auto cmd = std::make_unique<CJyCmd59>();
    cmd->m_p1 = static_cast<uint8_t>(tier - 1);
    cmd->m_strName = Format("Switch To Tier %d", tier);
    cmd->m_strBrand = "Corvalen";
    cmd->m_strComponent = m_strBuiltInModel;
    cmd->m_strModel = m_strModelName;
    cmd->m_nTargetAddress = static_cast<uint8_t>(m_nProductCode);
    // AddCommand is given the pointer itself, not a moved temporary, so it needs a variable of the
    // base type. If it does not take the command, this variable still owns it and frees it on
    // return.
    std::unique_ptr<CJyCommand> placed = std::move(cmd);
    AddCommand(placed);   // a refusal has said why; the command goes
}

void CQRV66Doc::OnEditTier(int tier)
{
    // Counted from 0, unlike the tier of OnInsertTierCommand; values outside 0 to 2 are ignored.
    if (tier >= 0 && tier < kKeyTiers) SetCurrentTier(tier);
}

void CQRV66Doc::OnDeleteKeyCommands()
{
    CButtonData* cur = m_pCurrentButtonData;
    if (!cur || !Confirm(kDeleteCommandsText)) return;
    // An event record is not spread over the key tiers, so only its own macro is emptied.
    if (cur->m_nTier == kEventTier) {
        cur->m_macro.RemoveAll();
    } else {
        const int zone = cur->m_nZone, source = cur->m_nSource, key = cur->m_nKey;
        // Clears the three tiers of the current source only; commands the key has under other
        // sources stay. The last argument asks for a missing macro to be created, where
        // HasCommands passes false just to look, which is why the result is used without a null
        // test.
        for (int tier = 0; tier < kKeyTiers; ++tier) GetKeyMacro(zone, source, tier, key, true)->RemoveAll();
        // The key's own copy of a source-select macro goes too.
        cur->m_macro.RemoveAll();
    }
    UpdateViews(HINT_MACRO);
    SetModifiedFlag(true);
}

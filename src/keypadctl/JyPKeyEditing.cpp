// Commands under a key of a keypad-controller project: the placement rules,
// mute relay inserts, power conditions, the command list and the test run.
#include "keypadctl/CJyPDoc.h"

#include "commands/Commands.h"
#include "commands/CommandListRules.h"
#include "commands/MacroDeviceRun.h"
#include "device/CJyProtocol.h"
#include "model/PowerConditions.h"
#include "multizone/MultiZoneDialogs.h"
#include "platform/doc/CView.h"
#include "platform/text/Text.h"

namespace {
constexpr uint8_t kOpRs232 = 'G';
constexpr uint8_t kOpCondition = 'K';
// Inputs count from 0 to 7 in the commands and from 1 to 8 in the dialog.
constexpr int kStatusInputs = 8;
constexpr uint32_t kPauseMs = 200;

// The cast is unchecked and rests on the opcode alone: a command with this opcode must be a
// CJyCmd4B. Null is let through as null.
CJyCmd4B* AsCondition(CJyCommand* cmd)
{
    return cmd && cmd->m_nOpcode == kOpCondition ? static_cast<CJyCmd4B*>(cmd) : nullptr;
}

// The outputs the test run sends besides RS-232, each followed by a moment
// on the line.
bool PausesAfterTest(uint8_t opcode) { return opcode == 'E' || opcode == 'F' || opcode == 'K' || opcode == 'Q'; }
} // namespace

// ---- Placement -------------------------------------------------------------------------

bool CJyPDoc::AddCommand(std::unique_ptr<CJyCommand>& cmd)
{
    // Without a command only the question whether the key takes one more.
    if (!cmd) return PlaceCommand(m_pCurrentButtonData, cmd);
    return PlaceOnCurrentKey(cmd);
}

void CJyPDoc::OnInsertMuteRelay(int scope, int action)
{
    auto mute = std::make_unique<CJyCmd51>();
    mute->m_strBrand = "Corvalen";
    mute->m_strComponent = "A/V Ctlr";
    mute->m_strModel = m_strModelName;
    mute->SetMute(scope, action);
    // AddCommand takes a reference to a base-class pointer, so the finished command has to move
    // into a variable of that type first.
    std::unique_ptr<CJyCommand> cmd = std::move(mute);
    AddCommand(cmd);   // a refused command is deleted with `cmd`
}

void CJyPDoc::FillCommandList(ListSink* list) { CommandListRules::FillRows(*this, list, CommandListRules::ImageOf); }

bool CJyPDoc::OnUpdateSourceKeyCommand()
{
    CJyPZone* zone = GetCurrentZone();
    return zone && m_pCurrentButtonData && zone->FindSourceOfKey(m_pCurrentButtonData->m_nKey) >= 0;
}

// ---- Power conditions -------------------------------------------------------------------

CJyCommand* CJyPDoc::SelectedCommand(int row, CMacro*& macro)
{
    // `macro` is set even when the row has no command, so callers must test the returned command
    // before they use either.
    macro = GetCurrentMacro();
    return macro ? macro->GetAt(row) : nullptr;
}

bool CJyPDoc::OnUpdateCommonSourcePowerOff(int row)
{
    CMacro* macro = nullptr;
    CJyCommand* cmd = SelectedCommand(row, macro);
    CJyPZone* zone = GetCurrentZone();
    if (!cmd || !m_pCurrentButtonData) return false;
    // A command already inside a condition qualifies on every key, a plain one only on the zone's
    // power-off key.
    return AsCondition(cmd) ||
           (zone && m_pCurrentButtonData->m_nKey == zone->GetPowerOffKey(keypadTypeJyPad));
}

bool CJyPDoc::IsCommonSourcePowerOffChecked(int row)
{
    CMacro* macro = nullptr;
    return PowerConditions::IsSourcePowerWrapped(SelectedCommand(row, macro));
}

void CJyPDoc::OnCommonSourcePowerOff(int row)
{
    CMacro* macro = GetCurrentMacro();
    // A toggle that did nothing returns false and must not count as a change.
    if (!macro || !PowerConditions::ToggleSourcePower(*macro, row, kProductCode)) return;
    MacroChanged();
}

bool CJyPDoc::ApplyPowerManagement(int row, int mode, int input)
{
    CMacro* macro = nullptr;
    CJyCommand* cmd = SelectedCommand(row, macro);
    // Mode 0 needs no input, so its input is not checked; modes 1 and 2 need one from 0 to 7.
    if (!cmd || mode < 0 || mode > 2 || (mode != 0 && (input < 0 || input >= kStatusInputs))) return false;
    CJyCmd4B* outer = AsCondition(cmd);
    CJyCommand* plain = outer ? outer->GetInnermostCommand() : cmd;
    // A wrapper around nothing, or a plain command that is itself a
    // condition, has nothing to clone.
    if (!plain || AsCondition(plain)) return false;
    // The accepted nesting is source power outside and status input inside. Source power on the
    // inside is refused rather than rebuilt.
    CJyCmd4B* inner = outer ? AsCondition(outer->GetChild()) : nullptr;
    if (inner && inner->m_nCondition == PowerConditions::kSourcePower) return false;
    // The new command is built from the bare one, so a source power wrapper must be remembered
    // here or it would be lost. Setting mode 0 on such a command drops only the input.
    const bool sourcePower = inner || (outer && outer->m_nCondition == PowerConditions::kSourcePower);

    // Built before SetAt, because `plain` lives inside the command being replaced. On failure the
    // row stays untouched.
    std::unique_ptr<CJyCommand> result = PowerConditions::MakePowerManaged(*plain, mode, input, sourcePower, kProductCode);
    if (!result) return false;
    macro->SetAt(row, std::move(result));
    MacroChanged();
    return true;
}

void CJyPDoc::OnTogglePowerManagement(int row)
{
    CMacro* macro = nullptr;
    CJyCommand* cmd = SelectedCommand(row, macro);
    if (!cmd) return;
    CJyCmd4B* outer = AsCondition(cmd);
    CJyCmd4B* inner = outer ? AsCondition(outer->GetChild()) : nullptr;
    int mode = 0, input = 0;
    // With two wrappers the inner one carries the input. The low bit of its state picks the mode:
    // 1 gives mode 1, 0 gives mode 2. Source power alone leaves mode 0.
    if (inner) {
        mode = (inner->m_nState & 1) ? 1 : 2;
        input = inner->m_nCondition;
    } else if (outer && outer->m_nCondition < PowerConditions::kSourcePower) {
        mode = (outer->m_nState & 1) ? 1 : 2;
        input = outer->m_nCondition;
    }
    std::vector<std::string> names;
    // "Status Input 1" is input 0, as the list position is the stored number.
    for (int i = 1; i <= kStatusInputs; ++i) names.push_back(Format("Status Input %d", i));
    if (!MultiZoneDialogs::PowerManagement().Run(names, mode, input)) return;
    ApplyPowerManagement(row, mode, input);
}

// ---- Test run -----------------------------------------------------------------------------

int CJyPDoc::TestCurrentMacro()
{
    MacroTestSteps steps;
    // RS-232 is sent too, but without the pause that follows the other four opcodes.
    steps.sends = [](uint8_t opcode) { return PausesAfterTest(opcode) || opcode == kOpRs232; };
    steps.pauses = PausesAfterTest;
    steps.pauseMs = kPauseMs;
    steps.reselectWhileCounting = true;
    steps.runText = &m_strTestRunText;
    steps.prepare = [this](CJyProtocol& protocol) {
        // Read when the step runs, not when it is set up, so it sees the key selected at that
        // moment.
        const CButtonData* key = m_pCurrentButtonData;
        if (!key || protocol.m_product != kProductCode) return;
        CJyPZone* zone = GetCurrentZone();
        const int address = zone ? zone->GetCurrentKeypadAddress(GetEditMode()) : 0;
        SendTestContext(protocol, key->m_nZone, static_cast<uint8_t>(address), key->m_nSource);
    };
    // The leading :: is needed: inside the class the plain name would find this member, which
    // takes no arguments.
    return ::TestCurrentMacro(*this, steps);
}

// Command placement rules of the multi-zone documents, the command list and
// the power conditions of a key's commands.
#include "commands/CommandListRules.h"
#include "commands/Commands.h"
#include "device/Product.h"
#include "model/PowerConditions.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/MultiZoneDialogs.h"
#include "platform/text/Text.h"

namespace {
// Compared with the size before adding: a macro of 63 commands takes one more, a macro of 64 takes
// none.
constexpr int kMaxMacroCommands = 64;
constexpr int kSelectKeyBase = 0x30;
constexpr uint8_t kAnyUnitAddress = 0xFD;   // an expansion port command that still needs its unit
constexpr uint8_t kSourcePowerCondition = PowerConditions::kSourcePower;

enum : uint8_t {
    opIrCommand = 0x45,       // 'E'
    opIrCode = 0x46,          // 'F'
    opRs232 = 0x47,           // 'G'
    opVideoSource = 0x49,     // 'I'
    opCondition = 0x4B,       // 'K'
    opMuteRelay = 0x51,       // 'Q'
    opAudioSource = 0x56,     // 'V'
    opAudioLevel = 0x57,      // 'W'
    opTone = 0x58,            // 'X'
    opTunerControl = 0x63,    // 'c'
    opExpansionPort = 0x90,
};

const char kLimitText[] = "(Error!) The maximum command limit has been reached.\t";
const char kMuteKeyText[] = "Commands can not be placed on Mute (Relay/Preamp) Keys!";
const char kKeypadMuteText[] = "Keypad - Mute Relay Commands are not supported under any event";
const char kTunerControlText[] = "Tuner 'Control' commands cannot be placed in Events!";
const char kMuteToggleText[] = "This Event does not support Mute Toggle!";
const char kEventIrText[] = "This Event does not support IR commands!";
const char kSourceTierText[] = "Source buttons only support commands underneath Tier 1!";
const char kPowerOffTierText[] = "Power Off buttons only support commands underneath Tier 1!";
const char kOtherZoneText[] = "Zones are not permitted to control other zones!";
const char kNoSerialDeviceText[] = "An expansion serial device is not currently selected!";
// The step still missing, named where the user finds it: a new project has
// no adapter yet, so the first step is to add one. The key stays chosen.
const char kNoSerialDeviceHint[] =
    "\n\nRS-232 commands go out through a KDA-1.0 adapter. Click the adapter under \"Expansion Devices\" in the "
    "project tree (it then reads SELECTED; a second click gives it up) and place the command again.";
const char kNoAdapterYetHint[] =
    "\n\nRS-232 commands go out through a KDA-1.0 adapter, and this project has none yet. Right-click "
    "\"Expansion Devices\" in the project tree, choose \"Add Expansion Device\" and the adapter's address, click "
    "the new adapter (it then reads SELECTED) and place the command again.";
const char kNoKeyText[] =
    "No key is chosen to place the command on.\n\nChoose a zone in the project tree, then one of its keys (or an "
    "event), and place the command again.";
const char kNoVideoText[] = "The QRV-64 does not support Video Routing Commands!";

// An expansion port model that must name its unit when used in an event. The mark is the high half
// of the sub-address and the picked address the low half.
struct UnitAddressQuestion {
    const char* model;
    const char* prompt;
    uint8_t mark;
};

const UnitAddressQuestion kUnitAddressQuestions[] = {
    {"VEXA BASE",
     "This command controls a VEXA Base. When placed within Events, this command requires the VEXA Base's "
     "address.\n\nPlease select the VEXA Base's address.",
     0x30},
    {"VEXA JUKEBOX",
     "This command controls a VEXA Jukebox by way of the KDA-1.0. When placed within Events, this command "
     "requires the KDA-1.0 address that represents the VEXA Jukebox's output.\n\nNote:\tA VEXA Jukebox Four has "
     "4 KDA-1.0 addresses (1 real and 3 virtual)\n\tOutput #1's address is equal to KDA-1.0's switch. (Ex. "
     "4)\n\tOutput #2's address is equal to KDA-1.0's switch plus 1. (Ex. 5)\n\tOutput #3's address is equal to "
     "KDA-1.0's switch plus 2. (Ex. 6)\n\tOutput #4's address is equal to KDA-1.0's switch plus 3. (Ex. "
     "7)\n\nPlease select the KDA-1.0's address.",
     0x40},
    {"NRT 2.0",
     "This command controls a NRT 2.0 by way of the KDA-1.0. When placed within Events, this command requires the "
     "KDA-1.0 address that represents the NRT 2.0's tuner.\n\nNote:\tA NRT 2.0 uses 2 KDA-1.0 addresses (1 real "
     "and 1 virtual)\n\tTuner #1's address is equal to KDA-1.0's switch. (Ex. 4)\n\tTuner #2's address is equal "
     "to KDA-1.0's switch plus 1. (Ex. 5)\n\nPlease select the KDA-1.0's address.",
     0x50},
};

// The command a rule judges: the plain command at the end of a wrapper chain.
CJyCommand* Innermost(CJyCommand* cmd)
{
    // A wrapper chain with no plain command at its end is judged by the wrapper itself, so a
    // caller can use the result without a null test.
    if (cmd->m_nOpcode != opCondition) return cmd;
    CJyCommand* inner = static_cast<CJyCmd4B*>(cmd)->GetInnermostCommand();
    return inner ? inner : cmd;
}

// The zone a command acts on, or -1 if its opcode names none. Each cast relies on the opcode to
// tell the command's class, so a new case needs the matching type.
int ZoneOf(const CJyCommand& c)
{
    switch (c.m_nOpcode) {
    case opAudioSource: return static_cast<const CJyCmd56&>(c).m_nZone;
    case opAudioLevel: return static_cast<const CJyCmd57&>(c).m_nZone;
    case opTone: return static_cast<const CJyCmd58&>(c).m_nZone;
    default: return -1;
    }
}
} // namespace

// Rules not set here keep their defaults: tuner control commands are allowed in events and there
// are 2 status inputs.
PlacementModel CQRV64Doc::GetPlacementModel() const
{
    PlacementModel m;
    m.sourceKeysBySlot = true;
    m.ownSerialPort = true;
    m.videoRouting = false;
    m.unitModelsOnly = true;
    return m;
}

// Video routing keeps its default and stays allowed, and an expansion port command of a model
// outside the address table is placed unchanged.
PlacementModel CQRV88Doc::GetPlacementModel() const
{
    PlacementModel m;
    m.sourceKeysBySlot = true;
    m.ownSerialPort = true;
    m.tunerControlInEvents = false;
    m.statusInputs = 8;
    return m;
}

// The record whose macro a key runs: on tiers 0-2 a source key runs the macro
// of its source-select key. Looking up does not count a use.
CButtonData* CQRV66Doc::KeyRecord(int zone, int source, int tier, int key, bool create)
{
    // For source 3, a source key on tier 1 is looked up as key 0x33. Whatever reads or deletes the
    // record afterwards must use the record's own key number, not the one passed in.
    if (tier < 3 && IsSourceKey(zone, key)) key = kSelectKeyBase + source;
    if (CButtonData* r = m_buttonBag.Find(zone, source, tier, key)) return r;
    return create ? m_buttonBag.FindOrAdd(zone, source, tier, key) : nullptr;
}

// A dropped command counts as not placed here too. With a null command the answer is only whether
// the key could take one. On false, the command stays with the caller.
bool CQRV66Doc::PlaceCommandOnKey(int zone, int source, int tier, int key, std::unique_ptr<CJyCommand>& cmd)
{
    return PlaceByRules(zone, source, tier, key, cmd) == Placement::placed;
}

// The rules in their order; the first that refuses ends the placement. A
// refusal leaves the project as it was: the key record is created only for
// a command that is placed.
CQRV66Doc::Placement CQRV66Doc::PlaceByRules(int zone, int source, int tier, int key,
                                             std::unique_ptr<CJyCommand>& cmd)
{
    const PlacementModel model = GetPlacementModel();
    // A null command turns the call into a question: the checks that need no command are made, no
    // message appears and nothing is stored.
    const bool asking = cmd == nullptr;
    auto refuse = [&](const char* text, unsigned type = MB_OK) {
        if (!asking) AfxMessageBox(text, type);
        return Placement::refused;
    };

    // Looked up without creating, so a refusal leaves no empty record behind. Null simply means
    // the key has no commands yet.
    const CButtonData* existing = KeyRecord(zone, source, tier, key, false);
    CJyPZone* z = FindZone(zone);
    if (existing && existing->m_macro.GetSize() >= kMaxMacroCommands) return refuse(kLimitText, MB_OK | MB_ICONSTOP);
    // Event numbers are no keypad keys: a mute key of the same number does
    // not close an event.
    if (z && tier != kEventTier && z->IsMuteKey(key)) return refuse(kMuteKeyText);
    // Must stay ahead of the next step, which follows the command pointer.
    if (asking) return Placement::placed;

    // This points into the command that will be placed, so an address or name set on it below is
    // stored even when the command sits inside condition wrappers.
    CJyCommand* inner = Innermost(cmd.get());
    const uint8_t op = inner->m_nOpcode;

    if (tier == kEventTier) {
        // Only the two lowest mode bits count: modes 0 and 4 are refused, mode 1 passes.
        if (op == opMuteRelay && (static_cast<CJyCmd51*>(inner)->m_nMode & 3) == 0) return refuse(kKeypadMuteText);
        if (op == opTunerControl && !model.tunerControlInEvents) return refuse(kTunerControlText);
        if (op == opAudioLevel && static_cast<CJyCmd57*>(inner)->m_nAction == 2) return refuse(kMuteToggleText);
        // Events 5, 6 and 7 take neither of the two IR opcodes; other event numbers accept both.
        if (key >= 5 && key <= 7 && (op == opIrCommand || op == opIrCode)) return refuse(kEventIrText);
        // The question comes up only while the unit is still open. A command pasted from another
        // event already carries its address and goes through without asking again.
        if (op == opExpansionPort && inner->m_nSubAddress == kAnyUnitAddress) {
            const UnitAddressQuestion* q = nullptr;
            for (const auto& candidate : kUnitAddressQuestions)
                if (inner->m_strModel == candidate.model) q = &candidate;
            // Only these models name their unit; any other is placed as it is,
            // or, where the model allows none, refused without a word.
            if (!q && model.unitModelsOnly) return Placement::refused;
            if (q) {
                // Offers all sixteen addresses, 0 to 15, which is what fits the low half of the
                // sub-address.
                Bytes addresses;
                for (uint8_t a = 0; a < 16; ++a) addresses.push_back(a);
                int chosen = 0;
                // A picker confirmed without a valid choice counts as cancelled.
                if (!Services::Dialogs().PickAddress("Unit Address", q->prompt, addresses, chosen) || chosen < 0 ||
                    chosen > 15)
                    return Placement::refused;
                // Address 5 for a NRT 2.0 gives 0x05 | 0x50 = 0x55. The open mark 0xFD is thereby
                // gone, so the command counts as addressed from now on.
                inner->m_nSubAddress = static_cast<uint8_t>(chosen | q->mark);
                // The address is shown as a hex digit: 10 appears as "(Add. A)".
                inner->m_strName = Format("%s (Add. %X)", inner->m_strName.c_str(), chosen);
            }
        }
    } else if (tier < 3 && z) {
        // Source and power off keys are closed above tier 0 only; on tier 0 they take commands
        // like other keys.
        if (tier > 0) {
            // The two tests can differ for the same key, so the model decides: one asks whether
            // the key selects a source, the other uses the document's own notion of a source key.
            bool sourceKey = model.sourceKeysBySlot ? z->FindSourceOfKey(key) != -1 : IsSourceKey(zone, key);
            if (sourceKey) return refuse(kSourceTierText);
            if (z->IsPowerOffKey(key)) return refuse(kPowerOffTierText);
        }
        // Commands that name no zone give -1 and pass. A key of zone 2 may hold a volume command
        // for zone 2 but not for zone 3. Events are not held to this rule, as they take the branch
        // above.
        int target = ZoneOf(*inner);
        if (target != -1 && target != zone) return refuse(kOtherZoneText);
    }

    // The target is written anew at each placement, so an RS-232 command pasted from elsewhere
    // follows the adapter selected now and not the one it was made for.
    if (op == opRs232) {
        if (m_expansion.TargetType() == kKda10ProductCode) {
            inner->m_nTargetAddress = kKda10ProductCode;
            // Adapter address 4 gives 0x54. A selected adapter takes precedence over the
            // controller's own port.
            inner->m_nSubAddress = static_cast<uint8_t>(0x50 | (m_expansion.TargetAddress() & 0x0F));
        } else if (model.ownSerialPort) {
            // The controller's product code as target marks the built-in port; FillCommandList
            // recognises it by the same comparison.
            inner->m_nTargetAddress = static_cast<uint8_t>(m_nProductCode);
            inner->m_nSubAddress = 0;
        } else {
            if (!asking)
                AfxMessageBox(std::string(kNoSerialDeviceText) +
                                  (m_expansion.Devices().empty() ? kNoAdapterYetHint : kNoSerialDeviceHint),
                              MB_OK | MB_ICONINFORMATION);
            return Placement::refused;
        }
    }
    if (op == opVideoSource && !model.videoRouting) {
        AfxMessageBox(kNoVideoText, MB_OK);
        // Dropped differs from refused for a paste: PasteMacroOnKey goes on with the next command
        // after a drop but undoes everything after a refusal.
        return Placement::dropped;
    }

    // Only now is the record created if the key had none. The command passes to the macro, so the
    // caller must not count on its pointer afterwards.
    KeyRecord(zone, source, tier, key, true)->m_macro.Add(std::move(cmd));
    return Placement::placed;
}

bool CQRV66Doc::PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd)
{
    if (!key) return false;
    return PlaceCommandOnKey(key->m_nZone, key->m_nSource, key->m_nTier, key->m_nKey, cmd);
}

bool CQRV66Doc::AddCommand(std::unique_ptr<CJyCommand>& cmd)
{
    // Stopped here because PlaceByRules would take a null command for a question and answer that
    // it was placed.
    if (!cmd) return false;
    if (!m_pCurrentButtonData) {
        AfxMessageBox(kNoKeyText, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return PlaceOnCurrentKey(cmd);
}

bool CQRV66Doc::PlaceCommands(CButtonData* key, const CMacro* macro)
{
    if (!key) return false;
    return PasteMacroOnKey(key->m_nZone, key->m_nSource, key->m_nTier, key->m_nKey, macro);
}

// Replaces the key's commands as a whole or not at all. Each clone passes the same rules as a
// single placement, and the first refusal brings the old commands back. Pasting three commands
// with a video command in the middle on a QRV-64 leaves two and still returns true.
bool CQRV66Doc::PasteMacroOnKey(int zone, int source, int tier, int key, const CMacro* macro, std::string* refused)
{
    // No macro means nothing to do, whereas an empty macro goes on and clears a key that already
    // has a record.
    if (!macro) return true;
    // Clones first: the macro may be the key's own.
    CMacro incoming;
    macro->CopyTo(incoming);

    // Noted before the record is created, because afterwards a refusal could not tell a new record
    // from an old one.
    const bool existed = KeyRecord(zone, source, tier, key, false) != nullptr;
    if (!existed && incoming.IsEmpty()) return true;   // an empty key needs no record
    // PlaceByRules resolves the same numbers to this same record, so the commands placed below
    // arrive in its macro.
    CButtonData* rec = KeyRecord(zone, source, tier, key, true);
    // The old commands are moved out before anything is placed, so the limit of 64 counts the
    // pasted ones only. A full key can thus be replaced by another full macro.
    CMacro backup;
    while (!rec->m_macro.IsEmpty()) backup.Add(rec->m_macro.Detach(0));

    // Taking the front command each time keeps the macro's order.
    while (!incoming.IsEmpty()) {
        std::unique_ptr<CJyCommand> cmd = incoming.Detach(0);
        const std::string name = refused ? cmd->GetName() : std::string();
        if (PlaceByRules(zone, source, tier, key, cmd) != Placement::refused) continue;
        if (refused) *refused = name;
        // The commands placed before the refusal must go first, or the old ones would be appended
        // behind them.
        rec->m_macro.RemoveAll();
        while (!backup.IsEmpty()) rec->m_macro.Add(backup.Detach(0));
        // The record's own numbers are used: for a source key, KeyRecord has put the commands
        // under the select key, and the key passed in would not find them.
        if (!existed) DeleteButtonData(rec->m_nZone, rec->m_nSource, rec->m_nTier, rec->m_nKey);
        return false;
    }
    return true;
}

void CQRV66Doc::DeleteButtonData(int zone, int source, int tier, int key)
{
    CButtonData* rec = m_buttonBag.Find(zone, source, tier, key);
    if (!rec) return;
    // The current key must be let go before its record is removed, or the pointer would outlive
    // it.
    if (rec == m_pCurrentButtonData) m_pCurrentButtonData = nullptr;
    m_buttonBag.RemoveMatching(MakeButtonKey(zone, source, tier, key), 0xFFFFFFFFu);
}

void CQRV66Doc::FillCommandList(ListSink* list)
{
    const bool ownPort = GetPlacementModel().ownSerialPort;
    CommandListRules::FillRows(*this, list, CommandListRules::ImageOf, [&](const CJyCommand& cmd, std::string& info) {
        // Rows of other opcodes keep the text they came with. So does an RS-232 row on a model
        // with its own port whose target is neither that port nor the adapter.
        if (cmd.m_nOpcode == opRs232) {
            if (ownPort && cmd.m_nTargetAddress == m_nProductCode)
                info = Format("%s RS-232", GetProductName(cmd.m_nTargetAddress).c_str());
            else if (!ownPort || cmd.m_nTargetAddress == kKda10ProductCode)
                info = Format("%s Add. %X RS-232", GetProductName(cmd.m_nTargetAddress).c_str(),
                              cmd.m_nSubAddress & 0x0F);
        }
        return true;
    });
}

// ---- Power conditions ------------------------------------------------------------------

bool CQRV66Doc::OnUpdateTogglePowerManagement(int row)
{
    CMacro* macro = GetCurrentMacro();
    return macro && macro->GetAt(row);
}

// Reads the command's present wrappers into mode, input and source power, lets the dialog change
// the first two, and wraps the plain command afresh. Source power is carried over, so editing a
// status input does not lose it.
void CQRV66Doc::OnTogglePowerManagement(int row)
{
    CMacro* macro = GetCurrentMacro();
    CJyCommand* cmd = macro ? macro->GetAt(row) : nullptr;
    if (!cmd) return;
    const int inputs = GetPlacementModel().statusInputs;
    auto* outer = cmd->m_nOpcode == opCondition ? static_cast<CJyCmd4B*>(cmd) : nullptr;
    CJyCommand* innermost = outer ? outer->GetInnermostCommand() : cmd;
    if (!innermost) return;
    // Set only where one condition wrapper directly holds another.
    auto* inner = outer && outer->GetChild() && outer->GetChild()->m_nOpcode == opCondition
                      ? static_cast<CJyCmd4B*>(outer->GetChild())
                      : nullptr;

    // Mode 0 is no status input condition, 1 a condition whose lowest state bit is set, 2 one
    // whose bit is clear.
    int mode = 0, input = 0;
    bool sourcePower = false;
    // With two wrappers the inner one carries the status input, and the outer one is taken as the
    // source power condition.
    if (inner) {
        mode = (inner->m_nState & 1) ? 1 : 2;
        input = inner->m_nCondition;
        sourcePower = true;
    } else if (outer && outer->m_nCondition < inputs) {
        mode = (outer->m_nState & 1) ? 1 : 2;
        input = outer->m_nCondition;
    } else if (outer && outer->m_nCondition == kSourcePowerCondition) {
        // Source power alone leaves mode at 0, so the dialog opens with no status input condition.
        sourcePower = true;
    }

    std::vector<std::string> names;
    // Labels count from 1 but the input from 0: input 0 is "Status Input 1".
    for (int i = 1; i <= inputs; ++i) names.push_back(Format("Status Input %d", i));
    if (!MultiZoneDialogs::PowerManagement().Run(names, mode, input)) return;
    // Mode 0 ignores the input, so a leftover input number does no harm when the condition is
    // removed.
    if (mode < 0 || mode > 2 || (mode != 0 && (input < 0 || input >= inputs))) return;

    // Built while the old row still stands, since the innermost command belongs to it. Only a
    // finished result replaces the row.
    std::unique_ptr<CJyCommand> result = PowerConditions::MakePowerManaged(*innermost, mode, input, sourcePower,
                                                                           static_cast<uint8_t>(m_nProductCode));
    if (!result) return;
    macro->SetAt(row, std::move(result));
    MacroChanged();
}

bool CQRV66Doc::OnUpdateCommonSourcePowerOff(int row)
{
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    // Offered only on tier 0 of the current zone's power off keys; the row must also hold a
    // command.
    if (!z || !cur || cur->m_nTier != 0 || !z->IsPowerOffKey(cur->m_nKey)) return false;
    return OnUpdateTogglePowerManagement(row);
}

bool CQRV66Doc::IsCommonSourcePowerOffChecked(int row)
{
    CMacro* macro = GetCurrentMacro();
    return PowerConditions::IsSourcePowerWrapped(macro ? macro->GetAt(row) : nullptr);
}

void CQRV66Doc::OnCommonSourcePowerOff(int row)
{
    CMacro* macro = GetCurrentMacro();
    // A toggle that reports false ends here, so the change is announced only when it took place.
    if (!macro || !PowerConditions::ToggleSourcePower(*macro, row, static_cast<uint8_t>(m_nProductCode))) return;
    MacroChanged();
}

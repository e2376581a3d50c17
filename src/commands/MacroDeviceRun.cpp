/*
 * Tests commands on the device behind the shared g_comm link: a whole macro, one command, or one
 * command with its zone context sent first. Nothing is sent for a test until CheckDevice succeeds;
 * the prepare hook then runs ahead of the commands. The macro run selects each row as it reaches
 * it, and times delays on this side instead of sending them. The zone variant is the
 * single-command path with a hook that sends the context.
 */
#include "commands/MacroDeviceRun.h"

#include "commands/CJyCmd42.h"
#include "commands/CJyCmd52.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/CMacro.h"
#include "platform/doc/ListSink.h"
#include "platform/services/Services.h"

#include <algorithm>

namespace {
constexpr uint8_t kOpDelay = 'B';
constexpr uint32_t kDelaySliceMs = 50;
constexpr int kColumnCommand = 1;
constexpr unsigned kSelectFocus = LVIS_FOCUSED | LVIS_SELECTED;

// The delay is waited out here; the row counts down, the stored delay stays
// as it is. False when Esc ended the wait.
bool WaitOutDelay(ListSink& list, int row, CJyCommand& cmd, bool reselect, InputGuard& input)
{
    // A delay counts tenths of a second: 25 gives 25 * 100 = 2500 ms.
    const uint32_t deadline = GetTickCount() + static_cast<CJyCmd42&>(cmd).GetDelay() * 100u;
    bool escaped = false;
    for (;;) {
        if (input.EscapePressed()) {
            escaped = true;
            break;
        }
        // The difference is taken unsigned and read as signed, so a tick counter that wraps to
        // zero during the wait still gives the right time left.
        const int32_t left = static_cast<int32_t>(deadline - GetTickCount());
        if (left <= 0) break;
        CJyCmd42 remaining;
        remaining.SetDelay(static_cast<uint8_t>(left / 100));
        list.SetItemText(row, kColumnCommand, remaining.GetName());
        if (reselect) list.SetItemState(row, kSelectFocus, kSelectFocus);
        Sleep(kDelaySliceMs);
    }
    // Both exits pass here, so the row gets its own name back even after Esc.
    list.SetItemText(row, kColumnCommand, cmd.GetName());
    return !escaped;
}
} // namespace

int TestCurrentMacro(CJyDocument& doc, const MacroTestSteps& steps)
{
    ListSink* list = FindCommandList(doc);
    CMacro* macro = doc.GetCurrentMacro();
    if (!list || !macro || macro->IsEmpty()) return 0;
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return 0;
    if (steps.prepare) steps.prepare(protocol);

    InputGuard& input = Services::Input();
    std::string& runText = steps.runText ? *steps.runText : doc.m_strStatusText1;
    runText = "Press 'Esc' to end Testing";
    CWaitCursor wait;
    const int count = macro->GetSize();
    for (int i = 0; i < count; ++i) {
        if (input.EscapePressed()) break;
        CJyCommand* cmd = macro->GetAt(i);
        if (!cmd) continue;
        list->SetItemState(i, kSelectFocus, kSelectFocus);
        const uint8_t opcode = cmd->GetOpcode();
        if (opcode == kOpDelay) {
            if (!WaitOutDelay(*list, i, *cmd, steps.reselectWhileCounting, input)) break;
            continue;
        }
        // Delays are handled above, so `sends` is not asked about them; a command it turns down
        // has still had its row selected.
        if (steps.sends && !steps.sends(opcode)) continue;
        // A failed test only beeps; the run goes on with the next command.
        if (cmd->Test(protocol) == 0 && g_bBeeps) MessageBeep(MB_ICONEXCLAMATION);
        // These outputs need a moment on the line before the next command.
        if (steps.pauses && steps.pauses(opcode) && i + 1 < count) Sleep(steps.pauseMs);
    }
    runText.clear();
    doc.m_strStatusText1.clear();
    list->SetItemState(0, kSelectFocus, kSelectFocus);
    list->SetItemState(0, 0, kSelectFocus);
    wait.Restore();
    input.DiscardMouseInput();   // clicks made during the run do nothing
    return 1;
}

void TestCommandOnDevice(CJyCommand& cmd, const std::function<void(CJyProtocol&)>& prepare)
{
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return;
    if (prepare) prepare(protocol);
    // The address is written into the caller's own command and stays there after the test.
    cmd.m_nTargetAddress = protocol.m_product;
    cmd.m_nSubAddress = 0;
    cmd.Test(protocol);
}

void SendTestContext(CJyProtocol& protocol, uint8_t zone, uint8_t keypadAddress, uint8_t source)
{
    protocol.Ping();
    CJyCmd52 context(zone, keypadAddress, source, 0xFF);
    context.Test(protocol);
}

void TestCommandInZone(CJyCommand& cmd, int productCode, CJyPZone* zone)
{
    TestCommandOnDevice(cmd, [productCode, zone](CJyProtocol& protocol) {
        // With another product the context is left out, but the command is still tested.
        if (protocol.m_product != productCode) return;
        uint8_t zoneIndex = 0, source = 0;
        if (zone) {
            // A negative number has to become 0 before the cast, which would turn -1 into 255.
            zoneIndex = static_cast<uint8_t>(std::max(zone->m_nZoneNumber, 0));
            source = static_cast<uint8_t>(std::max(zone->GetCurrentSource(), 0));
        }
        SendTestContext(protocol, zoneIndex, 0, source);
    });
}

#pragma once
// The test run of the current key's macro on the device, shared by the
// documents that test macros: each command in turn with its row of the
// command list selected, a delay waited out here while its row counts down,
// Esc ending the run. What a family sends, and after which commands the line
// needs a moment, is its own.
#include <cstdint>
#include <functional>
#include <string>

class CJyCommand;
class CJyDocument;
class CJyProtocol;
class CJyPZone;

struct MacroTestSteps {
    // Which commands go to the device; null: every one.
    bool (*sends)(uint8_t opcode) = nullptr;
    // After which of the sent commands the run pauses (never after the last);
    // null: none.
    bool (*pauses)(uint8_t opcode) = nullptr;
    uint32_t pauseMs = 0;
    // The counting row selected again at every step of its countdown.
    bool reselectWhileCounting = false;
    // Runs once the device has answered, before the first command.
    std::function<void(CJyProtocol&)> prepare;
    // Where the run says how to end it; null: the document's status text 1.
    // Status text 1 is emptied at the end either way.
    std::string* runText = nullptr;
};

// 0 without the command list, a macro with commands or a device that
// answers; else 1 once the run has ended.
int TestCurrentMacro(CJyDocument& doc, const MacroTestSteps& steps);

// One command on the device that answers, addressed to it; `prepare` runs
// once the device has answered, before the command.
void TestCommandOnDevice(CJyCommand& cmd, const std::function<void(CJyProtocol&)>& prepare = {});

// Before a test on a controller of the project's own model: the context the
// following command or code runs in (a ping, then 'R' with its reply).
void SendTestContext(CJyProtocol& protocol, uint8_t zone, uint8_t keypadAddress, uint8_t source);

// One command of a project on the device that answers; on a controller of
// the project's own product, in the context of the zone (its index and its
// current source; 0 for a zone that is missing, unnumbered or on no source).
void TestCommandInZone(CJyCommand& cmd, int productCode, CJyPZone* zone);

/*
 * Keeps one process-wide service pointer. While it is null, Get hands out a static object whose
 * dialogs all return false, so callers get a usable reference and need no null check.
 */
#include "commands/CommandDialogs.h"

namespace {
class HeadlessCommandDialogs : public CommandDialogService {
public:
    bool RunDelayDialog(CJyCmd42&) override { return false; }
    bool RunMinOutputTimeDialog(CJyCmd45&) override { return false; }
    bool RunIrCommandDialog(CJyCmd46&) override { return false; }
    bool RunSerialCommandDialog(CJyCmd47&) override { return false; }
};

HeadlessCommandDialogs g_headless;
CommandDialogService* g_service = nullptr;
} // namespace

CommandDialogService& CommandDialogs::Get() { return g_service ? *g_service : g_headless; }

void CommandDialogs::Install(CommandDialogService* service) { g_service = service; }

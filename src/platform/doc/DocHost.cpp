/*
 * Holds one process-wide pointer per host, which Install swaps and the accessors read afresh on
 * each call.
 */
#include "platform/doc/DocHost.h"

namespace {
ViewHost* g_viewHost = nullptr;
ShellHost* g_shellHost = nullptr;
} // namespace

namespace DocHost {
ViewHost* Views() { return g_viewHost; }

RecordingShellHost& HeadlessShell()
{
    // Built on first use and kept until exit, so its records outlast a host installed meanwhile.
    static RecordingShellHost recorder;
    return recorder;
}

ShellHost& Shell() { return g_shellHost ? *g_shellHost : HeadlessShell(); }
void Install(ViewHost* host) { g_viewHost = host; }
void Install(ShellHost* host) { g_shellHost = host; }
} // namespace DocHost

CView* GetActiveMDIView() { return g_viewHost ? g_viewHost->GetActiveView() : nullptr; }

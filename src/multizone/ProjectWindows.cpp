/*
 * Gives the project code its window host: the installed one, kept by pointer and not owned, or
 * else a shared recording host whose CloseView just removes the view from its document.
 */
#include "multizone/ProjectWindows.h"

#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"

namespace {
ProjectWindowHost* g_host = nullptr;
}

void RecordingWindowHost::CloseView(CView* view)
{
    if (view && view->GetDocument()) view->GetDocument()->RemoveView(view);
}

RecordingWindowHost& ProjectWindows::Headless()
{
    static RecordingWindowHost host;
    return host;
}

ProjectWindowHost& ProjectWindows::Host() { return g_host ? *g_host : Headless(); }
void ProjectWindows::Install(ProjectWindowHost* host) { g_host = host; }

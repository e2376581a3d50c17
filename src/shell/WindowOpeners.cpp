/*
 * Opens document views by class name and passes their decoration to the current window host. Class
 * names are looked up at run time, so a class that is not registered yields null rather than a
 * link error. Requests go to the installed host, or to a recording one when none is installed.
 */
#include "shell/WindowOpeners.h"

#include "model/CJyDocument.h"
#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/doc/SetupWindow.h"

namespace {
ProjectWindowHost* g_host = nullptr;
}

void RecordingWindowHost::CloseView(CView* view)
{
    // Only detaches the view from its document; a view without a document is left alone, so
    // closing twice does no harm.
    if (view && view->GetDocument()) view->GetDocument()->RemoveView(view);
}

void RecordingWindowHost::RefillView(CView* view)
{
    // The request is recorded even for a null view; only a real one is updated.
    refilled.push_back(view);
    if (view) view->OnUpdate(nullptr, 0, nullptr);
}

std::string ProjectWindowHost::KindOf(CView* view) const
{
    // A null view gives an empty kind.
    const CRuntimeClass* cls = view ? view->GetRuntimeClass() : nullptr;
    return cls ? cls->m_lpszClassName : std::string();
}

RecordingWindowHost& ProjectWindows::Headless()
{
    // Lives until the process ends, so its records add up across all uses.
    static RecordingWindowHost host;
    return host;
}

// Looked up at each call, so a newly installed host takes effect at once. An installed host must
// stay alive until it is replaced or reset with null.
ProjectWindowHost& ProjectWindows::Host() { return g_host ? *g_host : Headless(); }
void ProjectWindows::Install(ProjectWindowHost* host) { g_host = host; }

CView* ProjectWindows::FindViewOfClass(const CDocument& doc, const char* className)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    if (!cls) return nullptr;
    for (CView* v : doc.GetViews())
        if (v->IsKindOf(cls)) return v;
    return nullptr;
}

CView* ProjectWindows::OpenPane(CJyDocument& doc, const char* className, unsigned resource, const FrameSpec& spec)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    if (!cls) return nullptr;   // that pane is not part of this build
    // A pane already open is returned as it is, without being decorated again, so a changed spec
    // has no effect on it.
    if (CView* v = doc.FindView(cls)) return v;
    CView* v = doc.OpenViewInChildFrame(cls, resource);
    if (!v) return nullptr;
    Host().DecorateFrame(v, spec);
    return v;
}

CView* ProjectWindows::OpenLimitWindow(CJyDocument& doc, const char* className, unsigned resource,
                                       const FrameSpec& spec)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    if (!cls) return nullptr;
    // Unlike OpenPane, this does not look for an existing view: a second call opens a second
    // window.
    CView* v = doc.OpenViewInLimitFrame(cls, resource);
    if (!v) return nullptr;
    Host().DecorateFrame(v, spec);
    return v;
}

SetupWindow* ProjectWindows::OpenSetupWindow(CJyDocument& doc, unsigned resource, CView*& view)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CTabbedDialogView");
    // The view is handed out before the cast, so the caller can still reach it when it turns out
    // not to be a setup window.
    view = cls ? doc.OpenViewInLimitFrame(cls, resource) : nullptr;
    return dynamic_cast<SetupWindow*>(view);
}

bool ProjectWindows::AddPageOfClass(SetupWindow& window, CDocument* doc, const char* pageClass, unsigned dialogId,
                                    unsigned toolbarId, const std::string& title,
                                    const std::function<void(SetupPage&)>& prepare)
{
    SetupPage* page = window.CreatePage(CRuntimeClass::FromName(pageClass), doc);
    if (!page) return false;
    // Runs before the page is added, so its settings are in place by then. Adding can still fail
    // afterwards, which also returns false.
    if (prepare) prepare(*page);
    return window.AddSetupPage(page, dialogId, toolbarId, title);
}

// What documents ask of the windows: views in child frames, the active
// view, the toolbar of their model, the recent-file list and the tab bar.
// Also tests DocHost.
#include "shell/ShellTestSupport.h"

#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/doc/DocHost.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/CTabBar.h"
#include "support/FakeServices.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class PaneView : public QWidget, public CView {
    DECLARE_DYNCREATE(PaneView)
public:
    void OnUpdate(CView*, intptr_t, CObject*) override { ++updates; }
    int updates = 0;
};
IMPLEMENT_DYNCREATE(PaneView, CView)

class PlainDoc : public CDocument {};
} // namespace

TEST(ViewHost, ViewsLiveInChildFramesAndGoWithTheirDocument)
{
    HiddenProgram program;
    CJyToolsApp& app = program.app;
    CShellWindows& windows = program.windows;
    ASSERT_TRUE(windows.CreateMainFrame());
    CMainFrame* frame = windows.MainFrame();
    frame->show();
    ASSERT_EQ(DocHost::Views(), static_cast<ViewHost*>(&windows));

    PlainDoc doc;
    CView* tree = DocHost::Views()->OpenView(doc, RUNTIME_CLASS(PaneView), 84, false);
    CView* props = DocHost::Views()->OpenView(doc, RUNTIME_CLASS(PaneView), 84, true);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(doc.GetViews().size(), 2u);
    EXPECT_EQ(tree->GetDocument(), &doc);
    // A later window opens beside the first without taking the focus from it.
    EXPECT_EQ(GetActiveMDIView(), tree);
    auto* propsWidget = dynamic_cast<QWidget*>(props);
    EXPECT_NE(qobject_cast<CLimitFrame*>(propsWidget->parentWidget()), nullptr);
    EXPECT_EQ(frame->MDIClient()->subWindowList().size(), 2);
    // Not a view class: nothing is made.
    EXPECT_EQ(DocHost::Views()->OpenView(doc, RUNTIME_CLASS(CView), 84, false), nullptr);

    frame->TabBar()->AddTab(tree, "Project", 0);
    EXPECT_EQ(frame->TabBar()->count(), 1);
    DocHost::Shell().LoadToolBar(84);
    EXPECT_EQ(frame->CurrentToolBar(), 84u);
    DocHost::Shell().AddToRecentFileList("/p/House_401.jtp");
    EXPECT_EQ(app.RecentFiles()[0], "/p/House_401.jtp");

    DocHost::Shell().RemoveAllTabs();
    EXPECT_EQ(frame->TabBar()->count(), 0);
    doc.OnCloseDocument();
    windows.DocumentsClosed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->MDIClient()->subWindowList().isEmpty());
}

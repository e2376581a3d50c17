// The zone and keypad setup windows a multi-zone project opens: frame title
// with the zone's number, size limits, placement name and page, and none
// without a current zone.
#include "support/MultiZoneDocument.h"
#include "support/ShellFixture.h"

#include "shell/ui/CLimitFrame.h"
#include "model/ui/CTabbedChildDlg.h"
#include "shell/ui/CTabbedDialogView.h"

#include <QMdiSubWindow>

namespace {

// Opens each setup window through the document's own open calls and checks what the shell built
// around it: the view is cast to its tabbed type, its parent widget to the limiting frame, and the
// pages are compared by run-time class. The current zone set on the document just before a call
// decides the title, or that nothing opens. The fixture makes a new document for every test.
class SetupWindowsOfAZone : public ShellFixture {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellFixture::SetUp());
        doc = NewMultiZoneDocument<CQRV66Doc>(dir, fakes.files);
        ASSERT_TRUE(doc->OnNewDocument());
        fakes.messages.shown.clear();
    }
    void TearDown() override
    {
        // The document is a member of this class, so left alone it would outlive the base
        // TearDown; it is released while the shell and the fakes still stand.
        doc.reset();
        ShellFixture::TearDown();
    }
    // The view is cast across to its widget side, whose parent is the sub-window to close. A view
    // that fails either cast is left alone, and pending events are run in both cases.
    static void Close(CView* view)
    {
        if (auto* w = dynamic_cast<QWidget*>(view))
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame->close();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CQRV66Doc> doc;
};

TEST_F(SetupWindowsOfAZone, EachKeypadWindowIsNamedForTheCurrentZone)
{
    struct Case {
        CView* (CQRV66Doc::*open)();
        const char* title;
        const char* placement;
        const char* pageClass;
    } cases[] = {
        {&CQRV66Doc::OpenJyPadSetup, "Zone 3 Jy-Pad", "JyPadSetupDlg", "CJyPadSetupDlg"},
        {&CQRV66Doc::OpenDLVPSetup, "Zone 3 DLVP", "DLVPSetupDlg", "CDLVPSetupDlg"},
        {&CQRV66Doc::OpenVEXA3Setup, "Zone 3 VEXA3.1/Free", "VEXA3SetupDlg", "CVEXA3SetupDlg"},
    };
    // Zones are indexed from 0 and titled from 1, so index 2 gives "Zone 3" in all three titles.
    doc->SetCurrentZone(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto* view = dynamic_cast<CTabbedDialogView*>(((*doc).*c.open)());
        ASSERT_NE(view, nullptr);
        auto* frame = qobject_cast<CLimitFrame*>(view->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->FixedTitle().toStdString(), c.title);
        EXPECT_EQ(frame->minimumSize(), QSize(300, 350));
        EXPECT_EQ(frame->maximumSize(), QSize(400, 550));
        EXPECT_EQ(view->GetName(), c.placement);
        ASSERT_EQ(view->GetPageCount(), 1);
        // Looking the class up by name spares this test the headers of the page classes.
        EXPECT_EQ(view->GetPage(0)->GetRuntimeClass(), CRuntimeClass::FromName(c.pageClass));
        EXPECT_EQ(view->GetActivePage(), view->GetPage(0));
        Close(view);
    }
}

TEST_F(SetupWindowsOfAZone, TheZoneWindowCountsZonesFromOne)
{
    doc->SetCurrentZone(0);
    auto* view = dynamic_cast<CTabbedDialogView*>(doc->OpenZoneSetup());
    ASSERT_NE(view, nullptr);
    auto* frame = qobject_cast<CLimitFrame*>(view->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->FixedTitle().toStdString(), "Zone 1 Setup");
    // This window has limits of its own: 393 to 503 high, against 350 to 550 for the keypad
    // windows, with the same widths.
    EXPECT_EQ(frame->minimumSize(), QSize(300, 393));
    EXPECT_EQ(frame->maximumSize(), QSize(400, 503));
    EXPECT_EQ(view->GetName(), "QRV66ZoneSetupDlg");
    ASSERT_EQ(view->GetPageCount(), 3);
    EXPECT_EQ(view->GetPage(0)->GetRuntimeClass(), CRuntimeClass::FromName("CZoneSetupDlg"));
    EXPECT_EQ(view->GetPage(1)->GetRuntimeClass(), CRuntimeClass::FromName("CQRVZoneKeypadSetupDlg"));
    EXPECT_EQ(view->GetPage(2)->GetRuntimeClass(), CRuntimeClass::FromName("CQRV66ZoneSetupDlg"));
    Close(view);
}

TEST_F(SetupWindowsOfAZone, WithoutACurrentZoneNoWindowOpens)
{
    doc->SetCurrentZone(-1);
    // The count is taken before the calls, so a view that was added to the document but not
    // returned would show too.
    const size_t views = doc->GetViews().size();
    EXPECT_EQ(doc->OpenZoneSetup(), nullptr);
    EXPECT_EQ(doc->OpenJyPadSetup(), nullptr);
    EXPECT_EQ(doc->OpenDLVPSetup(), nullptr);
    EXPECT_EQ(doc->OpenVEXA3Setup(), nullptr);
    EXPECT_EQ(doc->GetViews().size(), views);
}

} // namespace

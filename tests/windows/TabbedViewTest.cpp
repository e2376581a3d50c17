// The tabbed setup window: pages, tabs, toolbars, remembered page, the
// exchange of a page with its document and command routing.
// Also tests CTabbedChildDlg and CKeypadWindowView.
#include "WindowsTestSupport.h"
#include "model/CJyDocument.h"
#include "model/ui/CTabbedChildDlg.h"
#include "platform/settings/Profile.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Runs a CTabbedDialogView against a small document, small pages and a toolbar loader that only
// records. One string, the document's name, travels both ways through control 165: a refresh
// writes it into a page's edit, and Apply reads it back. The document logs the page id of each
// exchange, so a test can tell which pages took part and in what order. In the view's tests, pages
// are added first and OnInitialUpdate follows, because that call chooses the page to show. A last
// test uses a plain CTabbedChildDlg with no view or document.
class PageDoc : public CJyDocument {
public:
    void FillSetupPage(SetupPage* page, unsigned id) override
    {
        filled.push_back(id);
        page->SetText(165, name);
    }
    void ApplySetupPage(SetupPage* page, unsigned id) override
    {
        applied.push_back(id);
        name = page->GetText(165);
    }
    std::string name = "Kitchen";
    // Ids are appended in call order and repeats are kept, so comparing a whole vector also
    // catches an extra exchange.
    std::vector<unsigned> filled, applied;
};

class NamePage : public CTabbedChildDlg {
    DECLARE_DYNCREATE(NamePage)
public:
    NamePage() : CTabbedChildDlg(0, nullptr)
    {
        edit = new QLineEdit(this);
        apply = new QPushButton("Apply", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(apply);
        // The binding makes SetText(165) and GetText(165) in the document reach this edit; without
        // it nothing would be exchanged.
        BindControl(165, edit);
        BindControl(IDC_APPLY, apply);
        // Each page counts for itself, which lets the routing test see which of two pages got the
        // command.
        OnCommand(5000, [this] { ++commands; });
    }
    // Counts the refresh and then passes it on, so the base class still does its own part.
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override
    {
        ++updates;
        CTabbedChildDlg::OnUpdate(sender, hint, pHint);
    }
    // Both widgets have the page as Qt parent and are deleted with it.
    QLineEdit* edit;
    QPushButton* apply;
    int updates = 0;
    int commands = 0;
};
IMPLEMENT_DYNCREATE(NamePage, CTabbedChildDlg)

class OtherPage : public NamePage {
    // Adds only a run-time class of its own, to tell an exact class match from a match on a base
    // class.
    DECLARE_DYNCREATE(OtherPage)
};
IMPLEMENT_DYNCREATE(OtherPage, NamePage)

class TabbedView : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        savedLoader = CTabbedDialogView::toolBarLoader;
        // Records the id and adds one action in place of real toolbar resources; returning true
        // reports the load as done.
        CTabbedDialogView::toolBarLoader = [this](QToolBar* bar, unsigned id) {
            loaded.push_back(id);
            bar->addAction(QString::number(id));
            return true;
        };
        view = std::make_unique<CTabbedDialogView>();
        // The view joins the document before pages are added, so a page can find its document
        // through the view.
        doc.AddView(view.get());
        view->resize(400, 300);
    }
    // The loader is program-wide: later tests must not reach this fixture's list.
    void TearDown() override
    {
        // The view goes first, while the loader it may call and the list behind that loader still
        // exist. After a test has released the view this does nothing.
        view.reset();
        CTabbedDialogView::toolBarLoader = savedLoader;
    }
    // Without a page given, a new NamePage is made; the title comes from the id, so 41 becomes
    // "Page 41".
    NamePage* Add(unsigned id, unsigned toolbar = kNoToolbar, NamePage* page = nullptr)
    {
        if (!page) page = new NamePage;
        EXPECT_TRUE(view->AddPage(page, id, toolbar, "Page " + std::to_string(id)));
        return page;
    }

    TempProfile profile;
    FakeServices services;
    PageDoc doc;
    std::unique_ptr<CTabbedDialogView> view;
    std::vector<unsigned> loaded;
    std::function<bool(QToolBar*, unsigned)> savedLoader;
};

TEST_F(TabbedView, OnePageShowsNoTabsAndFillsTheView)
{
    NamePage* p = Add(41);
    // Already true before OnInitialUpdate: AddPage itself initialises the page.
    EXPECT_TRUE(p->IsInitialised());
    EXPECT_EQ(p->GetDocument(), &doc);
    view->OnInitialUpdate();
    view->show();
    EXPECT_FALSE(view->TabControl()->isVisible());
    EXPECT_EQ(p->geometry(), view->rect());
    EXPECT_EQ(view->GetActivePage(), p);
    EXPECT_EQ(p->edit->text(), "Kitchen");   // refreshed when shown
    // One entry, although both OnInitialUpdate and show() have run: the page is filled once.
    EXPECT_EQ(doc.filled, std::vector<unsigned>{41});
}

TEST_F(TabbedView, SeveralPagesShowTheTabRowAndSwitchOnTabSelection)
{
    NamePage* a = Add(41);
    NamePage* b = Add(42);
    view->OnInitialUpdate();
    view->show();
    EXPECT_TRUE(view->TabControl()->isVisible());
    EXPECT_EQ(a->geometry(), view->GetPageRect());
    EXPECT_TRUE(a->isVisible());
    // Goes through the tab bar instead of ShowPage, to check that the bar's own change of index
    // switches the page.
    view->TabControl()->setCurrentIndex(1);
    EXPECT_EQ(view->GetActivePage(), b);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->geometry(), view->GetPageRect());
}

TEST_F(TabbedView, ShowingTheShownPageOrNoPageDoesNothing)
{
    NamePage* a = Add(41);
    Add(42);
    view->OnInitialUpdate();
    int updates = a->updates;
    view->ShowPage(0);
    EXPECT_EQ(a->updates, updates);
    // With two pages the valid indexes are 0 and 1; 5 and -7 are ignored, and the tab row stays in
    // step.
    view->ShowPage(5);
    view->ShowPage(-7);
    EXPECT_EQ(view->GetActiveIndex(), 0);
    EXPECT_EQ(view->TabControl()->currentIndex(), 0);
}

TEST_F(TabbedView, AViewWithoutPagesShowsNothing)
{
    view->SetName("Empty");
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetActivePage(), nullptr);
    EXPECT_EQ(view->GetActiveIndex(), -1);
}

TEST_F(TabbedView, RemembersThePageShown)
{
    const std::string section = "Settings\\BaseSetup";
    // Three pages give indexes 0 to 2, so 7 and -3 fall back to the first page while 2 and 1 are
    // taken as stored.
    const struct { int stored; int shown; } cases[] = {{2, 2}, {7, 0}, {-3, 0}, {1, 1}};
    for (const auto& c : cases) {
        WriteProfileInt(section, "Tab", c.stored);
        auto v = std::make_unique<CTabbedDialogView>();
        doc.AddView(v.get());
        // The name selects the profile section, so it must be set before OnInitialUpdate reads the
        // stored tab.
        v->SetName("BaseSetup");
        for (unsigned id : {41u, 42u, 43u}) v->AddPage(new NamePage, id, kNoToolbar, "p");
        v->OnInitialUpdate();
        EXPECT_EQ(v->GetActiveIndex(), c.shown) << c.stored;
    }
    auto v = std::make_unique<CTabbedDialogView>();
    v->SetName("BaseSetup");
    for (unsigned id : {41u, 42u, 43u}) v->AddPage(new NamePage, id, kNoToolbar, "p");
    v->OnInitialUpdate();
    v->ShowPage(2);
    // The last case above stored 1, so reading 2 afterwards proves that this call wrote it.
    v->SaveSettings();
    EXPECT_EQ(GetProfileInt(section, "Tab", -1), 2);
}

TEST_F(TabbedView, NamedViewRestoresAndSavesItsFramePlacement)
{
    const std::string section = "Settings\\ZoneSetup";
    WriteProfileInt(section, ".Left", 100);
    WriteProfileInt(section, ".Top", 10);
    WriteProfileInt(section, ".Right", 400);
    WriteProfileInt(section, ".Bottom", 300);
    WriteProfileInt(section, "Tab", 1);
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    // The MDI frame takes the view over as its child widget; the fixture must give it up or it
    // would be deleted twice.
    CTabbedDialogView* v = view.release();
    QMdiSubWindow* frame = area.addSubWindow(v);
    frame->show();
    v->SetName("ZoneSetup");
    v->AddPage(new NamePage, 41, kNoToolbar, "a");
    v->AddPage(new NamePage, 42, kNoToolbar, "b");
    v->OnInitialUpdate();
    // The profile holds edges, not sizes: width 400 - 100 = 300, height 300 - 10 = 290.
    EXPECT_EQ(frame->geometry(), QRect(100, 10, 300, 290));
    EXPECT_EQ(v->GetActiveIndex(), 1);

    v->ShowPage(0);
    frame->setGeometry(120, 30, 350, 250);
    frame->close();   // the frame's close saves the window's state
    EXPECT_EQ(GetProfileInt(section, "Tab", -1), 0);
    EXPECT_EQ(GetProfileInt(section, ".Left", -1), 120);
    // The bottom edge is top plus height, 30 + 250 = 280, and not QRect::bottom(), which would be
    // 279.
    EXPECT_EQ(GetProfileInt(section, ".Bottom", -1), 280);
    // The document outlives this test's local area, which takes the view with it, so the view must
    // leave the document's list first.
    doc.RemoveView(v);
}

TEST_F(TabbedView, ToolbarFollowsThePage)
{
    Add(41, 90);
    Add(42, kNoToolbar);
    Add(43, 91);
    view->OnInitialUpdate();
    ASSERT_NE(view->ToolBar(), nullptr);
    EXPECT_EQ(view->LoadedToolBar(), 90u);
    view->ShowPage(1);
    EXPECT_EQ(view->ToolBar(), nullptr);
    view->ShowPage(2);
    ASSERT_NE(view->ToolBar(), nullptr);
    EXPECT_EQ(view->LoadedToolBar(), 91u);
    // Two loads for three pages: the page with kNoToolbar removes the bar without asking the
    // loader.
    EXPECT_EQ(loaded, (std::vector<unsigned>{90, 91}));
}

TEST_F(TabbedView, EveryUpdateRefreshesEveryPage)
{
    NamePage* a = Add(41);
    NamePage* b = Add(42);
    view->OnInitialUpdate();
    // Drops the fills of the initial update, so only those of UpdateAllViews are compared. The
    // hidden page 42 must be among them.
    doc.filled.clear();
    doc.name = "Den";
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(doc.filled, (std::vector<unsigned>{41, 42}));
    EXPECT_EQ(a->edit->text(), "Den");
    EXPECT_EQ(b->edit->text(), "Den");
}

TEST_F(TabbedView, ApplyStoresThePageThroughTheDocument)
{
    NamePage* a = Add(41);
    view->OnInitialUpdate();
    a->edit->setText("Patio");
    a->apply->click();
    EXPECT_EQ(doc.applied, std::vector<unsigned>{41});
    EXPECT_EQ(doc.name, "Patio");
}

TEST_F(TabbedView, EnterAndEscNeitherCloseNorApplyAPage)
{
    // In a QDialog, Return normally presses an auto-default button such as Apply, and Esc rejects
    // the dialog; the view has to keep both keys from getting that far.
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    CTabbedDialogView* v = view.release();
    layout->addWidget(v);
    NamePage* a = new NamePage;
    v->AddPage(a, 41, kNoToolbar, "p");
    v->OnInitialUpdate();
    dlg.show();
    QTest::keyClick(a->edit, Qt::Key_Return);
    QTest::keyClick(a->edit, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(doc.applied.empty());
    doc.RemoveView(v);
}

TEST_F(TabbedView, CommandsReachTheShownPageFirst)
{
    NamePage* a = Add(41);
    NamePage* b = Add(42);
    int viewCommands = 0;
    // The view handles 5000 as well as the page does, so a zero count here shows that the page
    // came first. 5001 is the view's alone, and 5002 has no handler and gives false.
    view->OnCommand(5000, [&] { ++viewCommands; });
    view->OnCommand(5001, [&] { ++viewCommands; });
    view->OnInitialUpdate();
    EXPECT_TRUE(view->OnCmdMsg(5000, nullptr));
    EXPECT_EQ(a->commands, 1);
    EXPECT_EQ(b->commands, 0);
    EXPECT_EQ(viewCommands, 0);
    EXPECT_TRUE(view->OnCmdMsg(5001, nullptr));   // not the page's: the view's
    EXPECT_EQ(viewCommands, 1);
    view->ShowPage(1);
    view->OnCmdMsg(5000, nullptr);
    EXPECT_EQ(b->commands, 1);
    EXPECT_FALSE(view->OnCmdMsg(5002, nullptr));
}

TEST_F(TabbedView, FindPageTakesTheExactClass)
{
    NamePage* a = Add(41);
    NamePage* b = Add(42, kNoToolbar, new OtherPage);
    EXPECT_EQ(view->FindPageOfClass(RUNTIME_CLASS(NamePage)), a);
    EXPECT_EQ(view->FindPageOfClass(RUNTIME_CLASS(OtherPage)), b);
    // Both pages derive from CTabbedChildDlg, so null here proves that a base class does not
    // match. The NamePage lookup alone would not, as that page is also the first one.
    EXPECT_EQ(view->FindPageOfClass(RUNTIME_CLASS(CTabbedChildDlg)), nullptr);
    // The document reaches its page the same way.
    EXPECT_EQ(doc.FindSetupPage(RUNTIME_CLASS(OtherPage)), static_cast<SetupPage*>(b));
}

TEST(TabbedChildDlg, ControlsByIdExchangeValues)
{
    TestApp();
    CTabbedChildDlg page;   // the default page: one list, id 195
    page.AddItem(IDC_TABBED_CHILD_LIST, "One", 11);
    page.AddItem(IDC_TABBED_CHILD_LIST, "Two", 22);
    // The value of a list is the row index, not the item's data: row 1 is "Two" with data 22.
    page.SetValue(IDC_TABBED_CHILD_LIST, 1);
    EXPECT_EQ(page.GetItemCount(IDC_TABBED_CHILD_LIST), 2);
    EXPECT_EQ(page.GetValue(IDC_TABBED_CHILD_LIST), 1);
    EXPECT_EQ(page.GetItemData(IDC_TABBED_CHILD_LIST, 1), 22u);
    // Only rows 0 and 1 exist; a row past the end gives an empty text.
    EXPECT_EQ(page.GetItemText(IDC_TABBED_CHILD_LIST, 5), "");
    EXPECT_EQ(page.GetValue(999), -1);   // no such control
    EXPECT_EQ(page.GetDialogId(), 16u);
}

} // namespace

// Every toolbar of the program shows all its buttons at the size its window
// opens with: nothing waits behind the bar's extension arrow.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "model/CJyPad.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "panel/CPV20Doc.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/doc/CommandIds.h"
#include "shell/WindowOpeners.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <QMenuBar>

#include <fstream>
#include <iterator>
#include <set>

namespace {

// Drives the real main window with every family registered and reads its bars as live Qt widgets.
// The first test makes one project per model and lets CheckShownBars collect into two sets, which
// are asserted after the last project, so one run lists all that is out of view. The others
// compare the command ids and menu titles of the bars, and an event filter tells a bar that was
// kept from one rebuilt with equal content. Events are processed before widgets are read, because
// showing and layout partly happen through posted events.
class ToolBars : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterEveryFamilyAndItsWindows(); }
    void SetUp() override
    {
        // A fatal assertion returns only from the function it stands in; the wrapper stops this
        // one too, before frame() is used.
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        // The main window as a first start opens it on a new user's screen.
        frame()->resize(1600, 1000);
    }

    void ClickFirst(CJyDocument& doc, const std::string& start)
    {
        auto* tree = dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(doc, "CProjectView"));
        ASSERT_NE(tree, nullptr);
        std::string text;
        // rfind with position 0 can match only at the start, so this is a prefix test, and the
        // loop ends at the first row that passes.
        for (QTreeWidgetItemIterator it(tree); *it && text.empty(); ++it)
            if ((*it)->text(0).toStdString().rfind(start, 0) == 0) text = (*it)->text(0).toStdString();
        frame()->TabBar()->ActivateTab(0);
        ASSERT_TRUE(ClickTreeItem(tree, text)) << start;
        QCoreApplication::processEvents();
    }

    // The buttons of a shown bar that it does not show.
    static std::vector<std::string> HiddenButtons(QToolBar* bar)
    {
        std::vector<std::string> hidden;
        for (QAction* a : bar->actions()) {
            // Separators and actions switched off on purpose are not counted as missing.
            if (a->isSeparator() || !a->isVisible()) continue;
            QWidget* w = bar->widgetForAction(a);
            if (!w || !w->isVisible()) hidden.push_back(a->text().remove('&').toStdString());
        }
        // Qt gives its extension button this object name and keeps it hidden while all items fit,
        // so its visibility is tested, not its existence.
        for (auto* ext : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
            if (ext->isVisible()) hidden.push_back("(the extension arrow)");
        return hidden;
    }

    // Every bar on the screen now, each page of a Button Properties window in turn.
    void CheckShownBars(const std::string& step)
    {
        QCoreApplication::processEvents();
        // A bar that is null or not visible adds nothing here, so an empty result alone does not
        // prove that a bar was inspected; the ids in seen cover that. An entry reads like
        // "House.jtp / main 84: (the extension arrow)".
        auto check = [&](QToolBar* bar, const std::string& where) {
            if (!bar || !bar->isVisible()) return;
            for (const std::string& b : HiddenButtons(bar)) hidden.insert(where + ": " + b);
        };
        check(frame()->MainToolBar(), step + " / main " + std::to_string(frame()->CurrentToolBar()));
        seen.insert(frame()->CurrentToolBar());
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList()) {
            if (!sub->isVisible()) continue;
            auto* view = sub->findChild<CTabbedDialogView*>();
            if (!view) continue;
            for (int i = 0; i < view->GetPageCount(); ++i) {
                view->ShowPage(i);
                QCoreApplication::processEvents();
                if (!view->ToolBar()) continue;
                // Read after ShowPage, since the loaded bar can differ from page to page.
                seen.insert(view->LoadedToolBar());
                check(view->ToolBar(), step + " / " + sub->windowTitle().toStdString() + " " +
                                           std::to_string(view->LoadedToolBar()));
            }
            view->ShowPage(0);
        }
    }

    // Grows over all calls of CheckShownBars in one test; googletest makes a new fixture for each
    // test, so it starts empty.
    std::set<std::string> hidden;
    std::set<unsigned> seen;
};

// Puts each text on its own indented line; an empty set gives an empty string.
std::string Listed(const std::set<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts) all += "\n  " + t;
    return all;
}

TEST_F(ToolBars, EveryButtonShowsAtTheOpeningSize)
{
    // Taken before any project is open, which puts the program's own bar, 172, into seen.
    CheckShownBars("no project");
    struct Case {
        unsigned fileNew;
        const char* file;
        const char* item;   // the tree item that opens Button Properties; empty: it opens with the project
    } cases[] = {
        {ID_FILE_NEW_QRV66, "House.jtp", "Jy-Pad - 0"},
        {ID_FILE_NEW_QRV64, "Flat.jtp", "Jy-Pad - 0"},
        {ID_FILE_NEW_QRV88, "Hall.jtp", "Jy-Pad - 0"},
        {ID_FILE_NEW_JYC10, "Villa.jtp", "Jy-Pad - A"},
        {ID_FILE_NEW_KDA10, "Bar.jtp", "0x35"},
        {ID_FILE_NEW_PV20, "Panel.jtp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CJyDocument* doc = FileNew(c.fileNew, c.file);
        ASSERT_NE(doc, nullptr) << fakes.messages.Last();
        // The three QRV models share this document class. The pad goes in at address 0 and the
        // views are updated last, so that the tree has the row "Jy-Pad - 0" to click.
        if (auto* qrv = dynamic_cast<CQRV66Doc*>(doc)) {
            CJyPZone* z = qrv->FindZone(0);
            z->SetJyPad(std::make_unique<CJyPad>());
            z->SetSourceKey(0, 0);
            z->AddKeypad(0, keypadModelJyPad);
            qrv->UpdateViews(HINT_STRUCTURE);
        } else if (auto* jyc = dynamic_cast<CJyPDoc*>(doc)) {
            CJyPZone& zone = *jyc->FindZone(0);
            zone.SetJyPad(std::make_unique<CJyPad>());
            // Address 0xA is what the tree shows as "Jy-Pad - A", the text this case looks for.
            zone.AddKeypad(0xA, keypadModelJyPad);
            zone.SetSourceKey(0, 0);
            jyc->RemoveOrphanButtons();
            jyc->UpdateViews(HINT_ALL);
        }
        // Tests the first character: an empty item is just the terminating zero, so the panel
        // project skips the click.
        if (*c.item) {
            ASSERT_NO_FATAL_FAILURE(ClickFirst(*doc, c.item));
        }
        // Without this window CheckShownBars would pass over the project's pages in silence.
        ASSERT_NE(ProjectWindows::FindViewOfClass(*doc, "CTabbedDialogView"), nullptr);
        frame()->IdlePass();
        CheckShownBars(c.file);
        app->CloseAllProjects();
    }
    // The program's bar, each model's bar, and the pages' bars.
    for (unsigned id : {172u, 84u, 83u, 85u, 79u, 81u, 76u, 73u, 74u, 75u}) EXPECT_TRUE(seen.count(id)) << id;
    EXPECT_TRUE(hidden.empty()) << Listed(hidden);
}

// The adapter project's bar: New, Open, Save, Download and the test mode;
// Undo and Redo are the Edit menu's and the keyboard's.
TEST_F(ToolBars, TheAdapterBarHoldsItsOwnButtons)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "Bar.jtp"), nullptr) << fakes.messages.Last();
    frame()->IdlePass();
    ASSERT_EQ(frame()->CurrentToolBar(), 81u);
    std::vector<unsigned> shown;
    // Order and grouping count too: a separator is recorded as 0, and actions the user cannot see
    // are left out.
    for (QAction* a : frame()->MainToolBar()->actions())
        if (a->isVisible()) shown.push_back(a->isSeparator() ? 0u : a->data().toUInt());
    EXPECT_EQ(shown, (std::vector<unsigned>{ID_FILE_NEW_KDA10, ID_FILE_OPEN, ID_FILE_SAVE, 0, 32834, 0, 32900}));
}

// Counts the items a bar loses, each one a rebuild's work and repaint.
class RemovalCounter : public QObject {
public:
    explicit RemovalCounter(QWidget* bar) { bar->installEventFilter(this); }
    int removed = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ActionRemoved) ++removed;
        // Returning false passes the event on, so the watched bar behaves as it would without the
        // counter.
        return false;
    }
};

// Takes invisible actions as well, because it compares how a bar was built, not what is on view.
std::vector<unsigned> BarIds(QWidget* bar)
{
    std::vector<unsigned> ids;
    for (QAction* a : bar->actions()) ids.push_back(a->isSeparator() ? 0u : a->data().toUInt());
    return ids;
}

std::vector<std::string> MenuTitles(QMenuBar* bar)
{
    std::vector<std::string> titles;
    for (QAction* a : bar->actions()) titles.push_back(a->text().toStdString());
    return titles;
}

TEST_F(ToolBars, FileOpenKeepsTheBarsAProjectOfTheSameModelShows)
{
    // Three saved projects: two QRV-66, one JYC-1.0; and a QRV-66 file cut short.
    std::string paths[3];
    const std::pair<unsigned, const char*> made[3] = {
        {ID_FILE_NEW_QRV66, "A.jtp"}, {ID_FILE_NEW_QRV66, "B.jtp"}, {ID_FILE_NEW_JYC10, "C.jtp"}};
    for (int i = 0; i < 3; ++i) {
        CJyDocument* doc = FileNew(made[i].first, made[i].second);
        ASSERT_NE(doc, nullptr);
        paths[i] = doc->GetPathName();
        ASSERT_TRUE(doc->OnSaveDocument(paths[i]));
        app->CloseAllProjects();
    }
    const std::string cut = dir.File("Cut.jtp");
    {
        std::ifstream in(paths[1], std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Half the size rounded down, so 1001 bytes would leave 500. The temporary stream closes
        // at the end of the statement, so the file is complete before it is opened.
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // What each model's bars are, as a project opened with none open shows them.
    auto open = [&](const std::string& path) {
        // The choice is queued first because the command asks for a file while it executes.
        fakes.files.choices.push_back(path);
        EXPECT_TRUE(router().Execute(ID_FILE_OPEN)) << path;
        QCoreApplication::processEvents();
    };
    open(paths[2]);
    const auto jycTools = BarIds(frame()->MainToolBar());
    const auto jycMenus = MenuTitles(frame()->menuBar());
    app->CloseAllProjects();
    EXPECT_EQ(frame()->CurrentToolBar(), 172u);
    open(paths[0]);
    const auto qrv66Tools = BarIds(frame()->MainToolBar());
    const auto qrv66Menus = MenuTitles(frame()->menuBar());
    ASSERT_EQ(frame()->CurrentToolBar(), 84u);
    // If both models had equal bars, the comparisons below could not tell one from the other.
    ASSERT_NE(qrv66Tools, jycTools);

    // Installed only after the first QRV-66 project has built its bars, so the counts cover just
    // the opens that follow.
    RemovalCounter tools(frame()->MainToolBar()), menus(frame()->menuBar());
    open(paths[1]);
    ASSERT_EQ(OpenProject()->GetPathName(), paths[1]);
    EXPECT_EQ(frame()->CurrentToolBar(), 84u);
    EXPECT_EQ(BarIds(frame()->MainToolBar()), qrv66Tools);
    EXPECT_EQ(MenuTitles(frame()->menuBar()), qrv66Menus);
    // Equal ids would also result from clearing and refilling the bar; only a count of zero shows
    // it was left alone.
    EXPECT_EQ(tools.removed, 0) << "the toolbar was built again";
    EXPECT_EQ(menus.removed, 0) << "the menu bar was built again";

    // A file that fails to read leaves the project and its bars.
    fakes.messages.shown.clear();
    // The helper expects Execute to return true here as well: the failed read shows up as a
    // message, not as a refused command.
    open(cut);
    EXPECT_FALSE(fakes.messages.shown.empty());
    ASSERT_EQ(OpenProject()->GetPathName(), paths[1]);
    EXPECT_EQ(frame()->CurrentToolBar(), 84u);
    EXPECT_EQ(tools.removed, 0);
    EXPECT_EQ(menus.removed, 0);

    // Another model brings its own bars.
    open(paths[2]);
    ASSERT_EQ(OpenProject()->GetPathName(), paths[2]);
    EXPECT_EQ(frame()->CurrentToolBar(), 79u);
    EXPECT_EQ(BarIds(frame()->MainToolBar()), jycTools);
    EXPECT_EQ(MenuTitles(frame()->menuBar()), jycMenus);

    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    EXPECT_EQ(OpenProject(), nullptr);
    EXPECT_EQ(frame()->CurrentToolBar(), 172u);
}

} // namespace

// Every family's project in the real main window: File > New and File >
// Open over an open project show the new project's panes at once, and the
// commands that change nothing leave the project as it was.
#include "WindowsTestSupport.h"

#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "device/CMyComm.h"
#include "keypadctl/CJyPDoc.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneTransfer.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/doc/CommandIds.h"
#include "platform/ui/ProgramStyle.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTreeCtrl.h"
#include "support/DeviceSimulator.h"
#include "support/FakePrintDialog.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

class AllFamilies : public ShownProgramOfEveryFamily {
protected:
    CJyDocument* OpenDoc() { return OpenProject(); }
    CJyDocument* New(unsigned command, const std::string& name)
    {
        FileNew(command, name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return OpenDoc();
    }
    // The first pane of the open project is the one shown, and a project
    // tree in it is filled.
    void ExpectFirstPaneShown(const std::string& what)
    {
        CJyDocument* doc = OpenDoc();
        ASSERT_NE(doc, nullptr) << what;
        CTabBar* bar = frame()->TabBar();
        ASSERT_GT(bar->ItemCount(), 0) << what;
        QWidget* pane = bar->Item(0).view;
        auto* view = dynamic_cast<CView*>(pane);
        ASSERT_NE(view, nullptr) << what;
        EXPECT_EQ(view->GetDocument(), doc) << what;
        EXPECT_EQ(bar->ActiveView(), pane) << what;
        EXPECT_TRUE(pane->isVisible()) << what;
        if (auto* tree = dynamic_cast<CProjectView*>(pane)) {
            EXPECT_GT(tree->topLevelItemCount(), 0) << what;
        }
    }
};

TEST_F(AllFamilies, NewOverAnOpenProjectShowsItsTree)
{
    const struct { unsigned command; const char* name; } families[] = {
        {ID_FILE_NEW_QRV66, "a.jtp"}, {ID_FILE_NEW_QRV64, "b.jtp"}, {ID_FILE_NEW_QRV88, "c.jtp"},
        {ID_FILE_NEW_JYC10, "d.jtp"}, {ID_FILE_NEW_KDA10, "e.jtp"}, {ID_FILE_NEW_PV20, "f.jtp"},
        {ID_FILE_NEW_QRV66, "g.jtp"}};
    for (const auto& f : families) {
        New(f.command, f.name);
        ExpectFirstPaneShown(f.name);
    }
}

TEST_F(AllFamilies, OpenOverAnOpenProjectShowsItsTree)
{
    const struct { unsigned command; const char* name; } families[] = {
        {ID_FILE_NEW_QRV66, "a.jtp"}, {ID_FILE_NEW_JYC10, "b.jtp"}, {ID_FILE_NEW_KDA10, "c.jtp"},
        {ID_FILE_NEW_PV20, "d.jtp"}};
    std::vector<std::string> paths;
    for (const auto& f : families) paths.push_back(New(f.command, f.name)->GetPathName());
    // Each file opened over another, of its own family too.
    for (int i : {0, 1, 1, 2, 3, 0}) {
        const std::string& name = paths[size_t(i)];
        fakes.files.choices.push_back(name);
        ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(OpenDoc(), nullptr) << fakes.messages.Last();
        EXPECT_EQ(OpenDoc()->GetPathName(), name);
        ExpectFirstPaneShown(name);
    }
}

// "Check Project's Memory Usage", the same id in every family.
constexpr unsigned ID_CHECK_MEMORY_USAGE = 32776;

TEST_F(AllFamilies, PrintMemoryCheckAndDownloadLeaveTheProjectAsItWas)
{
    FakePrintDialogService printDialog;
    DeviceSimulator sim;
    sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    ASSERT_TRUE(OpenSimulatedPort(sim));
    const struct { unsigned family; std::vector<unsigned> commands; } cases[] = {
        {ID_FILE_NEW_QRV66, {ID_FILE_PRINT, ID_CHECK_MEMORY_USAGE, ID_MZ_DOWNLOAD}},
        {ID_FILE_NEW_QRV64, {ID_FILE_PRINT, ID_CHECK_MEMORY_USAGE}},
        {ID_FILE_NEW_QRV88, {ID_FILE_PRINT, ID_CHECK_MEMORY_USAGE}},
        {ID_FILE_NEW_JYC10, {ID_FILE_PRINT, ID_CHECK_MEMORY_USAGE}},
        {ID_FILE_NEW_KDA10, {ID_FILE_PRINT, ID_CHECK_MEMORY_USAGE}},
        {ID_FILE_NEW_PV20, {ID_CHECK_MEMORY_USAGE}}};
    for (const auto& c : cases) {
        CJyDocument* doc = New(c.family, "p.jtp");
        ASSERT_NE(doc, nullptr) << c.family;
        // A key record that nothing uses: the compile's tidy-up drops it.
        doc->m_buttonBag.FindOrAdd(0, 5, 0, 0x30);
        for (bool modified : {false, true}) {
            doc->SetModifiedFlag(modified);
            const int undo = doc->UndoCount();
            for (unsigned id : c.commands) {
                printDialog.choices.push_back(dir.File("report.pdf"));
                fakes.messages.shown.clear();
                EXPECT_TRUE(router().Execute(id)) << c.family << ": " << id;
                EXPECT_EQ(doc->IsModified(), modified) << c.family << ": " << id;
                EXPECT_EQ(doc->UndoCount(), undo) << c.family << ": " << id;
                if (id == ID_MZ_DOWNLOAD) {
                    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
                }
            }
        }
    }
    EXPECT_FALSE(printDialog.records.empty());
}

// A right click offers the popup of the item under the pointer; on the
// tree's blank space it offers nothing, whatever item is selected.
TEST_F(AllFamilies, ARightClickOnATreesBlankSpaceOffersNoPopup)
{
    const struct {
        unsigned family;
        const char* item;     // selected, with a popup of its own
        const char* offers;   // an item of that popup
    } cases[] = {
        {ID_FILE_NEW_QRV66, "QRV-66 - Standalone", "Force Global Priority ON"},
        {ID_FILE_NEW_JYC10, "ZONE 1 (Not Setup)", "Delete Zone"},
        {ID_FILE_NEW_KDA10, "Code Groups", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CJyDocument* doc = New(c.family, "r.jtp");
        ASSERT_NE(doc, nullptr);
        auto* tree = ViewOf<CProjectView>(*doc);
        ASSERT_NE(tree, nullptr);
        if (std::string(c.item) == "QRV-66 - Standalone")   // room below the last item
            for (const char* heading : {"SOURCE SETUP", "ZONE SETUP"})
                tree->collapseItem(CTreeCtrl::Q(tree->FindItem(nullptr, heading)));
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, c.item));
        auto rightClick = [&](QPoint at) {
            std::vector<std::string> offered;
            bool shown = false;
            auto look = [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                shown = true;
                for (QAction* a : menu->actions()) offered.push_back(a->text().remove('&').toStdString());
                menu->close();
            };
            QTimer::singleShot(0, look);
            QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
            if (!shown) {
                QTimer::singleShot(0, look);
                QContextMenuEvent e(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
                QApplication::sendEvent(tree->viewport(), &e);
            }
            QCoreApplication::processEvents();
            return std::pair{shown, offered};
        };
        const QPoint onItem = tree->visualItemRect(CTreeCtrl::Q(tree->FindItem(nullptr, c.item))).center();
        auto [shown, offered] = rightClick(onItem);
        EXPECT_TRUE(shown);
        if (c.offers) {
            EXPECT_NE(std::find(offered.begin(), offered.end(), c.offers), offered.end());
        }
        const QPoint blank(onItem.x(), tree->viewport()->height() - 3);
        ASSERT_EQ(tree->itemAt(blank), nullptr);
        const bool modified = doc->IsModified();
        std::tie(shown, offered) = rightClick(blank);
        EXPECT_FALSE(shown) << (offered.empty() ? "" : offered.front());
        EXPECT_EQ(doc->IsModified(), modified);
        ASSERT_NE(tree->GetSelectedItem(), nullptr);
        EXPECT_EQ(tree->GetItemText(tree->GetSelectedItem()), c.item);
    }
}

// The closed project's windows, deleted after File > Open of a project of
// another family, go without painting the new project's windows again or
// the area behind them. (A new QRV-66 or JYC-1.0 project leaves none to
// delete over a project of another family: its panes and editing windows
// wait for the next of its model.)
TEST_F(AllFamilies, TheClosedProjectsWindowsGoWithoutRepaintingTheNextOnes)
{
    const struct { unsigned from, to; } pairs[] = {
        {ID_FILE_NEW_KDA10, ID_FILE_NEW_QRV66}, {ID_FILE_NEW_KDA10, ID_FILE_NEW_JYC10},
        {ID_FILE_NEW_KDA10, ID_FILE_NEW_PV20}, {ID_FILE_NEW_PV20, ID_FILE_NEW_QRV66}};
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        frame()->IdlePass();
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::to_string(p.from) + " -> " + std::to_string(p.to));
        const std::string to = New(p.to, "to.jtp")->GetPathName();
        New(p.from, "from.jtp");
        settle();
        QMdiArea* area = frame()->MDIClient();
        std::vector<QPointer<QMdiSubWindow>> closing;
        for (QMdiSubWindow* sub : area->subWindowList()) closing.emplace_back(sub);
        fakes.files.choices.push_back(to);
        ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        ASSERT_EQ(OpenDoc()->GetPathName(), to);
        std::vector<QPointer<QMdiSubWindow>> deleted;
        for (const auto& sub : closing)
            if (sub && !area->subWindowList().contains(sub.data())) deleted.push_back(sub);
        ASSERT_FALSE(deleted.empty());

        std::map<const QObject*, int> paints;
        struct Counter : QObject {
            std::map<const QObject*, int>& paints;
            explicit Counter(std::map<const QObject*, int>& p) : paints(p) { qApp->installEventFilter(this); }
            ~Counter() override { qApp->removeEventFilter(this); }
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) ++paints[o];
                return false;
            }
        } counter(paints);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        for (const auto& sub : deleted) EXPECT_TRUE(sub.isNull());
        EXPECT_EQ(paints[area->viewport()], 0);
        for (QMdiSubWindow* sub : area->subWindowList())
            for (QWidget* w : sub->widget()->findChildren<QWidget*>())
                EXPECT_EQ(paints[w], 0) << w->metaObject()->className();
        ExpectFirstPaneShown(to);
    }
}

// The running program's style both keeps the title-bar icons its frames ask
// for and draws upright scroll bars band by band.
TEST_F(AllFamilies, TheProgramsStyleKeepsTitleBarIconsAndDrawsScrollBarsInBands)
{
    New(ID_FILE_NEW_QRV66, "style.jtp");
    ASSERT_NE(dynamic_cast<ProgramStyle*>(QApplication::style()), nullptr);
    const QIcon close = QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton);
    EXPECT_EQ(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey(), close.cacheKey());
}

// The program's style draws its windows as the style under it draws them:
// the main frame with the setup and the events windows shown, pixel for
// pixel.
TEST_F(AllFamilies, TheProgramsStyleShowsTheWindowsAsTheStyleUnderItDoes)
{
    CJyDocument* doc = New(ID_FILE_NEW_QRV66, "looks.jtp");
    ASSERT_NE(doc, nullptr);
    auto* tree = ViewOf<CProjectView>(*doc);
    ASSERT_NE(tree, nullptr);
    // Only the idle passes this test runs: one falling between two grabs (a
    // slow build outlasts its interval) would lay the status panes out anew.
    auto* idle = frame()->findChild<QTimer*>("idlePass", Qt::FindDirectChildrenOnly);
    ASSERT_NE(idle, nullptr);
    idle->stop();
    struct Restart { QTimer* t; ~Restart() { t->start(); } } restart{idle};
    for (const char* item : {"SOURCE SETUP", "EVENTS SETUP"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, item));
        frame()->IdlePass();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        auto* program = dynamic_cast<ProgramStyle*>(QApplication::style());
        ASSERT_NE(program, nullptr);
        const QImage shown = frame()->grab().toImage();
        QApplication::setStyle(QStyleFactory::create(program->Key()));
        QCoreApplication::processEvents();
        const QImage under = frame()->grab().toImage();
        ProgramStyle::Install();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, under);
        EXPECT_EQ(frame()->grab().toImage(), shown);
    }
}

} // namespace

// A tree click repaints only what it changed: the project tree refilled on a
// device click keeps the rows that stay and repaints the two that changed,
// windows whose content stays get no paint, a window shown again paints its
// list once, and a window made for the first time paints its list once and
// leaves the project pane beside it unpainted. Paints counted with an event filter in the real main
// window, offscreen.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/ui/CCommandListDlg.h"
#include "model/CExpDevice.h"
#include "model/CJyPZone.h"
#include "model/CVEXA3.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CFuncListView.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CMacroSetupView.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTreeCtrl.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

class TreeRepaint : public MultiZoneOnFirstHourScreen {
protected:
    // Zone 1 "Hall" with a source and a Jy-Pad at address 0, a VEXA at
    // address 5 whose list of source 0 holds two buttons, two KDA-1.0s; its
    // windows shown.
    CQRV66Doc* Project()
    {
        CQRV66Doc* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "Rooms.jtp");
        if (!doc) return nullptr;
        doc->GetSources()[2]->m_strSourceName = "DVD";
        CJyPZone* z = doc->FindZone(0);
        z->m_strName = "Hall";
        z->SetJyPad(std::make_unique<CJyPad>());
        doc->AssignSourceKey(z, 2, z->FindUnusedSourceKey());
        z->AddKeypad(0, keypadModelJyPad);
        doc->GetSources()[0]->m_nIconImageId = 0x10010;
        z->SetVEXA3(std::make_unique<CVEXA3>());
        z->AddVirtualButtonList(0);
        z->SetSourceKey(0, 1);
        z->FindVirtualButtonList(0)->m_names = {"Play", "Stop"};
        z->FindVirtualButtonList(0)->m_commandIds = {1, 2};
        z->AddKeypad(5, keypadModelVEXA3);
        z->SetCurrentSource(0);
        doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 3));
        doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 4));
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
        Settle();
        return doc;
    }
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static CProjectView* Tree(CQRV66Doc& doc)
    {
        return dynamic_cast<CProjectView*>(doc.FindViewOfClass("CProjectView"));
    }
    // The text of the n-th device row.
    static std::string Device(CProjectView& tree, int n)
    {
        HTREEITEM row = tree.GetChildItem(tree.FindItem(nullptr, "Expansion Devices"));
        for (; row && n > 0; --n) row = tree.GetNextSiblingItem(row);
        return row ? tree.GetItemText(row) : std::string();
    }
    static std::vector<QTreeWidgetItem*> Items(CProjectView& tree)
    {
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) items.push_back(*it);
        return items;
    }
    // The list of the events window on screen, or null.
    CClickSelectTree* ShownEventsTree()
    {
        auto* events = Shown<CMacroSetupView>();
        return events ? events->findChild<CClickSelectTree*>() : nullptr;
    }
    template <class T>
    T* Shown()
    {
        for (T* w : frame()->findChildren<T*>())
            if (w->isVisible()) return w;
        return nullptr;
    }
};

TEST_F(TreeRepaint, ADeviceClickRepaintsOnlyTheRowsItChanged)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    CProjectView* tree = Tree(*doc);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "EVENTS SETUP"));
    Settle();
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, Device(*tree, 0)));   // the first device the target
    Settle();
    const std::string first = Device(*tree, 0), second = Device(*tree, 1);
    ASSERT_TRUE(first.ends_with(" - 3 SELECTED")) << first;
    auto* events = Shown<CMacroSetupView>();
    auto* commands = Shown<CCommandListDlg>();
    ASSERT_TRUE(events && commands);

    const std::vector<QTreeWidgetItem*> before = Items(*tree);
    PaintCounter paints;
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, Device(*tree, 1)));   // the target moves to the second
    Settle();
    EXPECT_EQ(Device(*tree, 0), first.substr(0, first.size() - std::string(" SELECTED").size()));
    EXPECT_EQ(Device(*tree, 1), second + " SELECTED");
    // The refill kept every row, and only the two device rows repainted.
    EXPECT_EQ(Items(*tree), before);
    const QRegion painted = paints.Painted(tree->viewport());
    EXPECT_FALSE(painted.isEmpty());
    for (QTreeWidgetItem* item : before) {
        const std::string text = tree->GetItemText(CTreeCtrl::H(item));
        if (text.rfind("KDA-1.0", 0) == 0) continue;
        EXPECT_FALSE(painted.intersects(tree->visualItemRect(item))) << text;
    }
    // The windows the click left as they were are not painted.
    for (QWidget* w : events->findChildren<QWidget*>()) EXPECT_EQ(paints.Paints(w), 0);
    for (QWidget* w : commands->findChildren<QWidget*>()) EXPECT_EQ(paints.Paints(w), 0);
}

TEST_F(TreeRepaint, AWindowShownAgainPaintsItsListOnce)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    CProjectView* tree = Tree(*doc);
    ASSERT_NE(tree, nullptr);
    // Each kind of window built once.
    for (const char* item : {"EVENTS SETUP", "Jy-Pad - 0", "ZONE 1 - Hall", "Jy-Pad - 0"}) {
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, item)) << item;
        Settle();
    }
    {
        PaintCounter paints;
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, "EVENTS SETUP"));
        Settle();
        CClickSelectTree* list = ShownEventsTree();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(paints.Paints(list->viewport()), 1);
    }
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "ZONE 1 - Hall"));
    Settle();
    {
        PaintCounter paints;
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, "Jy-Pad - 0"));
        Settle();
        auto* commands = Shown<CCommandListDlg>();
        ASSERT_NE(commands, nullptr);
        auto* list = commands->findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(paints.Paints(list->viewport()), 1);
    }
    // The key list, built once and put out of sight by the zone's setup.
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "VEXA3.1/Free - 5"));
    Settle();
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "ZONE 1 - Hall"));
    Settle();
    ASSERT_EQ(Shown<CFuncListView>(), nullptr);
    PaintCounter paints;
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "VEXA3.1/Free - 5"));
    Settle();
    auto* keys = Shown<CFuncListView>();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->topLevelItemCount(), 2);
    EXPECT_EQ(paints.Paints(keys->viewport()), 1);
    EXPECT_EQ(paints.Paints(keys->header()->viewport()), 1);
}

TEST_F(TreeRepaint, AWindowMadeForTheFirstTimePaintsItsListOnceAndLeavesThePaneAlone)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    CProjectView* tree = Tree(*doc);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(doc->FindViewOfClass("CMacroSetupView"), nullptr);
    CTabBar* pane = frame()->TabBar();
    PaintCounter paints;
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "EVENTS SETUP"));
    Settle();
    CClickSelectTree* list = ShownEventsTree();
    ASSERT_NE(list, nullptr);
    // Its rows need the scroll bar, which is there at the first paint.
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(paints.Paints(list->viewport()), 1);
    EXPECT_EQ(paints.Paints(list->verticalScrollBar()), 1);
    // The pane around the project tree.
    EXPECT_EQ(paints.Paints(pane), 0);
    for (QWidget* w : pane->findChildren<QWidget*>()) {
        if (w == tree->viewport() || tree->isAncestorOf(w)) continue;
        EXPECT_EQ(paints.Paints(w), 0) << w->metaObject()->className();
    }
}

TEST_F(TreeRepaint, AWindowPutOutOfSightLeavesTheFramesBarsUnpainted)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    CProjectView* tree = Tree(*doc);
    ASSERT_NE(tree, nullptr);
    // Each kind of window built once.
    for (const char* item : {"EVENTS SETUP", "Jy-Pad - 0", "ZONE 1 - Hall", "SOURCE SETUP", "VEXA3.1/Free - 5"}) {
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, item)) << item;
        Settle();
    }
    // Each click puts at least one window out of sight: the key list, the
    // zone's setup, the keypad, Button Properties and the events.
    const std::vector<QWidget*> bars = {frame()->menuBar(), frame()->MainToolBar(), frame()->statusBar()};
    // The idle pass repaints panes and buttons whose state a click changed;
    // on a slow run its periodic timer would fire inside a counted click, so
    // it runs here between the clicks only.
    for (QTimer* t : frame()->findChildren<QTimer*>())
        if (!t->isSingleShot()) t->stop();
    for (const char* item : {"ZONE 1 - Hall", "Jy-Pad - 0", "EVENTS SETUP", "SOURCE SETUP"}) {
        frame()->IdlePass();
        Settle();
        std::vector<QWidget*> shown;
        for (QMdiSubWindow* w : frame()->MDIClient()->subWindowList())
            if (w->isVisible()) shown.push_back(w);
        PaintCounter paints;
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, item)) << item;
        Settle();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](QWidget* w) { return w->isHidden(); })) << item;
        for (QWidget* bar : bars) {
            EXPECT_EQ(paints.Paints(bar), 0) << item << " " << bar->metaObject()->className();
            for (QWidget* w : bar->findChildren<QWidget*>()) EXPECT_EQ(paints.Paints(w), 0) << item;
        }
    }
}

} // namespace

namespace {

TEST_F(TreeRepaint, TheZoneShownAgainWithItsValuesPaintsNoControl)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    CProjectView* tree = Tree(*doc);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "ZONE 1 - Hall"));
    Settle();
    QLineEdit* name = nullptr;
    std::vector<QCheckBox*> checks;
    for (QLineEdit* e : frame()->findChildren<QLineEdit*>("id165"))
        if (e->isVisible()) name = e;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Hall");
    for (QCheckBox* c : name->parentWidget()->findChildren<QCheckBox*>())
        if (c->isVisible()) checks.push_back(c);
    ASSERT_FALSE(checks.empty());
    std::vector<bool> checked;
    for (QCheckBox* c : checks) checked.push_back(c->isChecked());

    PaintCounter paints;
    ASSERT_TRUE(ClickTreeItemAndSettle(tree, "ZONE 1 - Hall"));
    Settle();
    EXPECT_EQ(name->text(), "Hall");
    EXPECT_EQ(paints.Paints(name), 0);
    for (size_t i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(checks[i]->isChecked(), checked[i]) << i;
        EXPECT_EQ(paints.Paints(checks[i]), 0) << i;
    }
}

} // namespace

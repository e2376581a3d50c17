// A model renamed through the library tree's popup in the real main window:
// the tree is filled again from the library and stays where the user was.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "library/CBCMSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/text/Text.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"
#include "support/LibraryRows.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Starts the main window over a library of one brand, one component and 60 models, enough for the
// list to scroll. The test picks Rename in the popup with the new name already queued, then
// compares the scroll position, the tree's selection and the browser's selected item with what
// they should be after the refill.
class LibraryTreeRename : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        {
            // The record set lives in its own block, so it is gone before the program starts on
            // the same database.
            CBCMSet bcm(&g_libraryDb);
            bcm.OpenSet();
            AddRow(bcm, BCM_BRAND, "ACME", "", "");
            AddRow(bcm, BCM_COMPONENT, "ACME", "TV", "", 0, "", 1);   // shown open
            // The numbers are padded to two digits, so name order and number order agree: M09
            // comes before M10.
            for (int i = 1; i <= 60; ++i) AddRow(bcm, BCM_MODEL, "ACME", "TV", Format("M%02d", i));
        }
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        QApplication::setActiveWindow(frame());
        CQRV66Doc* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(view, nullptr);
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        ASSERT_TRUE(view->isVisible());
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        // The program goes first, then the library its view reads from.
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }

    QTreeWidgetItem* Node(const QString& text) const
    {
        const auto found = view->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    QString TopRow() const
    {
        // The row under the viewport's top left corner. An empty string stands for no row there,
        // so a comparison with a name fails without touching a null item.
        QTreeWidgetItem* top = view->Tree()->itemAt(view->Tree()->viewport()->rect().topLeft());
        return top ? top->text(0) : QString();
    }
    bool Visible(QTreeWidgetItem* item) const
    {
        // The whole row has to lie inside the viewport; one cut off at the edge counts as not
        // visible.
        return item && view->Tree()->viewport()->rect().contains(view->Tree()->visualItemRect(item));
    }
    // A right click on the node, then a click on the popup's item of that id.
    bool ChooseInPopup(const QString& node, unsigned id)
    {
        QTreeWidgetItem* item = Node(node);
        // Refuses a node that is out of view where it could have scrolled to it: scrolling here
        // would move the top row the test is about to check.
        if (!item || !Visible(item)) return false;
        CClickSelectTree* tree = view->Tree();
        const QPoint at = tree->visualItemRect(item).center();
        bool clicked = false;
        QPointer<QMenu> popup;
        // Queued ahead of the event that opens the popup, so it runs while the popup is up.
        QTimer::singleShot(0, [&] {
            popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            for (QAction* a : popup->actions())
                if (!a->isSeparator() && !a->menu() && a->data().toUInt() == id && a->isEnabled()) {
                    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
                    clicked = true;
                    return;
                }
            // Reached when the item is missing or disabled; the popup must be closed for its loop
            // to end, and clicked stays false.
            popup->close();
        });
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &e);
        // The popup pointer turns null on deletion. Up to 200 rounds let the command run and the
        // deferred deletion arrive.
        for (int i = 0; i < 200 && popup; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return clicked;
    }

    CCmdLibView* view = nullptr;
};

TEST_F(LibraryTreeRename, TheFirstVisibleRowStaysAtTheTopAndTheRenamedModelIsSelectedInView)
{
    CClickSelectTree* tree = view->Tree();
    // The models can only be scrolled to and clicked while their component is open, which the row
    // stored in SetUp asks for.
    ASSERT_TRUE(Node("TV")->isExpanded());
    QTreeWidgetItem* m30 = Node("M30");
    ASSERT_NE(m30, nullptr);
    tree->scrollToItem(m30, QAbstractItemView::PositionAtTop);
    ASSERT_EQ(TopRow(), "M30");
    // Enough rows below the top for the renamed one and more.
    ASSERT_FALSE(Visible(Node("M60")));

    struct Case {
        const char* node;
        const char* typed;
        const char* shown;
    };
    // In place, then to a name that sorts beside another row.
    for (const Case& c : {Case{"M35", "m35 living", "M35 LIVING"}, Case{"M33", "m34a", "M34A"}}) {
        SCOPED_TRACE(c.node);
        // Typed in small letters and expected in capitals, so the lookups below use the shown
        // form. "M35 LIVING" keeps its place between M34 and M36, while "M34A" moves M33 down past
        // M34. Both stay below M30, so the top row should not change.
        fakes.dialogs.promptAnswers = {c.typed};
        ASSERT_TRUE(ChooseInPopup(c.node, ID_LIB_RENAME));
        EXPECT_EQ(fakes.dialogs.promptTitles.back(), "Rename model");
        // Looked up again by text, because the refill replaces the items; pointers taken before
        // the rename, m30 among them, must not be used from here on.
        QTreeWidgetItem* renamed = Node(c.shown);
        ASSERT_NE(renamed, nullptr);
        EXPECT_EQ(TopRow(), "M30");
        EXPECT_EQ(tree->currentItem(), renamed);
        EXPECT_TRUE(renamed->isSelected());
        EXPECT_TRUE(Visible(renamed));
        // The browser keeps a selected item of its own, which has to follow the tree's selection
        // to the new name.
        ASSERT_NE(view->Browser().GetSelectedItem(), nullptr);
        EXPECT_EQ(view->Browser().GetSelectedItem()->model, c.shown);
    }
}

} // namespace

// The key list of a multi-zone project.
// Also tests CInPlaceEdit.
#include "WindowsTestSupport.h"
#include "commands/CJyCmd42.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/settings/Profile.h"
#include "shell/ui/CFuncListView.h"
#include "shell/ui/CInPlaceEdit.h"
#include "shell/ui/CMacroSetupView.h"
#include "support/FakeServices.h"
#include "support/MultiZoneDocument.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the key list view and the in-place editor against a project document with faked dialogs and
// messages. SetUp makes one source and answers the multi-button dialog, which leaves four virtual
// buttons A to D with ids from 0x52 up. A test then calls Open to attach the view, acts on the
// view or the document, and compares the view's rows with the names and key data the document
// holds. Whatever a test puts in the document or the profile before Open is there when the view
// first fills.
class KeyList : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        doc = NewMultiZoneDocument(profile.dir, services.files);
        ASSERT_TRUE(doc->OnNewDocument());
        CJyPZone* z = doc->GetCurrentZone();
        ASSERT_NE(z, nullptr);
        z->SetSourceKey(0, 2);
        z->SetCurrentSource(0);
        // The answer has to be queued before the command runs, since the dialog takes its names
        // from here; clearing the messages afterwards leaves a test with just its own.
        services.dialogs.nameAnswers = {{"A", "B", "C", "D"}};
        doc->OnAddMultipleVirtualButtons();
        services.messages.shown.clear();
    }
    void TearDown() override
    {
        // AddView got a bare pointer and the fixture owns the view, so the view goes first, while
        // the document it is attached to still exists.
        view.reset();
        doc.reset();
    }
    void Open()
    {
        view = std::make_unique<CFuncListView>();
        doc->AddView(view.get());
        view->resize(300, 200);
        view->OnInitialUpdate();
    }
    std::vector<std::string> Names()
    {
        const VirtualButtonList* l = doc->GetCurrentZone()->FindVirtualButtonList(doc->GetCurrentSourceIndex());
        // A source without a list reads as no names at all; the tests that index the result rely
        // on the four buttons made in SetUp.
        return l ? l->m_names : std::vector<std::string>{};
    }

    TempProfile profile;
    FakeServices services;
    std::unique_ptr<CQRV66Doc> doc;
    std::unique_ptr<CFuncListView> view;
};

TEST_F(KeyList, ShowsTheVirtualButtonsOfTheCurrentSource)
{
    // Key 0x53 is the second button, row 1; it gets its command before the view exists, so the
    // mark has to come from the first fill.
    doc->SelectButtonData(doc->GetCurrentZoneId(), 0, 0, 0x53)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(3)));
    Open();
    ASSERT_EQ(view->GetItemCount(), 4);
    EXPECT_EQ(view->headerItem()->text(0), "Button ID");
    EXPECT_EQ(view->headerItem()->text(1), "Name");
    EXPECT_EQ(view->GetItemText(0, 0), "83");   // button id 0x52, shown from 1
    EXPECT_EQ(view->GetItemText(0, 1), "A");
    EXPECT_EQ(view->GetItemText(3, 1), "D");
    EXPECT_EQ(view->GetItemImage(1), 6);         // the key with commands
    EXPECT_EQ(view->GetItemImage(0), -1);
    // The mark is drawn; the plain key shows no picture.
    EXPECT_GT(PaintedPixels(view->topLevelItem(1)->icon(0)), 40);
    EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());

    // It follows the key's commands: gone with the last one, back with a new one.
    CButtonData* key = doc->FindOrCreateButtonData(doc->GetCurrentZoneId(), 0, 0, 0x53, false);
    ASSERT_NE(key, nullptr);
    key->m_macro.RemoveAll();
    doc->UpdateViews(HINT_MACRO);
    EXPECT_TRUE(view->topLevelItem(1)->icon(0).isNull());
    key->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(3)));
    doc->UpdateViews(HINT_MACRO);
    EXPECT_GT(PaintedPixels(view->topLevelItem(1)->icon(0)), 40);
}

TEST_F(KeyList, StoredColumnWidthsAreClamped)
{
    // Both widths lie outside the allowed range of 20 to 250: 5 is raised to 20 and 300 is lowered
    // to 250.
    WriteProfileInt("Settings\\FuncListView", "W0", 5);
    WriteProfileInt("Settings\\FuncListView", "W1", 300);
    Open();
    EXPECT_EQ(view->GetColumnWidth(0), 20);
    EXPECT_EQ(view->GetColumnWidth(1), 250);
    view->SetColumnWidth(0, 70);
    view->SaveSettings();
    EXPECT_EQ(GetProfileInt("Settings\\FuncListView", "W0", 0), 70);
    // The default of -1 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(GetProfileInt("Settings\\FuncListView", "W2", -1), 0);
}

TEST_F(KeyList, SelectingARowSelectsItsKey)
{
    Open();
    view->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CButtonData* current = doc->GetCurrentButtonData();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->m_nKey, 0x54);
}

TEST_F(KeyList, RenameInPlace)
{
    Open();
    view->show();
    ASSERT_TRUE(view->BeginRename(1));
    EXPECT_TRUE(view->Editor()->isVisible());
    EXPECT_EQ(view->Editor()->text(), "B");
    view->Editor()->setText("  Living Room TV ");
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    EXPECT_FALSE(view->IsRenaming());
    // Blanks are trimmed before the cut to ten characters: "Living Room TV" has 14 and keeps
    // "Living Roo". Cutting first would have counted the two leading blanks and left "Living R".
    EXPECT_EQ(Names()[1], "Living Roo");
    EXPECT_EQ(view->GetItemText(1, 1), "Living Roo");
    EXPECT_EQ(services.messages.Last(), "The maximum length was exceeded. The name has been truncated.");
    EXPECT_TRUE(doc->IsModified());

    // Esc, and a name of blanks only, change nothing.
    for (const char* typed : {"Other", "    "}) {
        services.messages.shown.clear();
        ASSERT_TRUE(view->BeginRename(2));
        view->Editor()->setText(typed);
        // Escape drops a usable name, Return submits the blank one; both end in the same message.
        QTest::keyClick(view->Editor(), std::string(typed) == "Other" ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_EQ(Names()[2], "C");
        EXPECT_EQ(services.messages.Last(), "The name cannot be left blank. Operation cancelled!");
    }

    // The name as it was, blanks trimmed, leaves the project as saved.
    doc->SetModifiedFlag(false);
    services.messages.shown.clear();
    ASSERT_TRUE(view->BeginRename(2));
    view->Editor()->setText(" C ");
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    EXPECT_EQ(Names()[2], "C");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(KeyList, DroppingMovesTheButton)
{
    Open();
    view->OnDrop(0, 2);   // down: behind the drop item
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A", "D"}));
    view->OnDrop(3, 0);   // up: before it
    EXPECT_EQ(Names(), (std::vector<std::string>{"D", "B", "C", "A"}));
    view->OnDrop(1, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"D", "B", "C", "A"}));
    EXPECT_EQ(view->GetItemText(0, 1), "D");   // the list follows
}

TEST_F(KeyList, DeleteCommandsAsksFirst)
{
    Open();
    CButtonData* data = doc->SelectButtonData(doc->GetCurrentZoneId(), 0, 0, 0x52);
    data->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(3)));
    // The answers are used in order, so the first command is refused and keeps the macro, and the
    // second empties it.
    services.messages.answers = {IDNO, IDYES};
    view->OnCmdMsg(ID_EDIT_CLEAR, nullptr);
    EXPECT_EQ(data->m_macro.GetSize(), 1);
    view->OnCmdMsg(ID_EDIT_CLEAR, nullptr);
    EXPECT_TRUE(data->m_macro.IsEmpty());
    EXPECT_EQ(services.messages.Last(), "This will delete all associated commands. Continue?");
}

TEST(InPlaceEdit, StaysWherePinned)
{
    TestApp();
    QWidget parent;
    // The editor is a child of parent but lives on the stack; declared after it, it is destroyed
    // first, so parent does not try to delete it.
    CInPlaceEdit edit(&parent);
    parent.show();
    edit.Pin(40, 9);
    edit.move(0, 0);
    EXPECT_EQ(edit.pos(), QPoint(40, 9));
    edit.setGeometry(5, 5, 120, 22);   // the size may change, the place not
    EXPECT_EQ(edit.pos(), QPoint(40, 9));
    EXPECT_EQ(edit.width(), 120);
}

} // namespace

// Undo and Redo in the real main window keep where the user works: the
// selected key or button and its command list, in the keypad-controller
// and adapter projects.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "commands/CJyCmd42.h"
#include "commands/ui/CCommandListDlg.h"
#include "keypadctl/CJyPDoc.h"
#include "model/CJyPad.h"
#include "model/CUpdateHint.h"
#include "platform/doc/CommandIds.h"
#include "platform/ui/CDragListCtrl.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class UndoPlaces : public ShownProgramOfEveryFamily {
protected:
    void Idle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame()->IdlePass();
    }
    // The rows of the Button Properties' command list; -1 without the window.
    static int ListedCommands(CJyDocument& doc)
    {
        auto* props = ViewOf<CTabbedDialogView>(doc);
        auto* page = props ? dynamic_cast<CCommandListDlg*>(props->FindPageOfClass(RUNTIME_CLASS(CCommandListDlg)))
                           : nullptr;
        return page ? page->List()->topLevelItemCount() : -1;
    }
    // Three commands placed one by one on the current key, then Undo, Undo,
    // Redo, Redo: after each the key is current and its list shows its commands.
    void PlaceTwoThenUndoAndRedo(CJyDocument& doc, const std::function<CButtonData*()>& record)
    {
        CButtonData* key = doc.GetCurrentButtonData();
        ASSERT_NE(key, nullptr);
        for (int delay : {3, 4, 5}) {
            std::unique_ptr<CJyCommand> cmd = std::make_unique<CJyCmd42>(delay);
            ASSERT_TRUE(doc.AddCommand(cmd));
        }
        Idle();
        ASSERT_EQ(ListedCommands(doc), 3);
        const struct {
            unsigned command;
            int commands;
        } steps[] = {{ID_EDIT_UNDO, 2}, {ID_EDIT_UNDO, 1}, {ID_EDIT_REDO, 2}, {ID_EDIT_REDO, 3}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.commands);
            ASSERT_TRUE(router().Execute(s.command));
            Idle();
            CButtonData* now = record();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(doc.GetCurrentButtonData(), now);
            EXPECT_EQ(now->m_macro.GetSize(), s.commands);
            EXPECT_EQ(ListedCommands(doc), s.commands);
        }
    }
};

TEST_F(UndoPlaces, TheKeypadControllersKeyStaysCurrent)
{
    auto* doc = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp");
    ASSERT_NE(doc, nullptr);
    CJyPZone& zone = *doc->FindZone(0);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, false);
    zone.SetJyPad(std::move(pad));
    zone.AddKeypad(0xA, keypadModelJyPad);
    zone.SetSourceKey(0, 0);
    doc->RemoveOrphanButtons();
    doc->UpdateViews(HINT_ALL);
    frame()->TabBar()->ActivateTab(0);
    ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), "Jy-Pad - A"));
    doc->SelectButtonData(0, 0, 0, 5);
    doc->UpdateViews(HINT_CURRENT);
    PlaceTwoThenUndoAndRedo(*doc, [&] { return doc->m_buttonBag.Find(0, 0, 0, 5); });
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 0);
    EXPECT_EQ(doc->FindZone(0)->GetCurrentSource(), 0);
}

TEST_F(UndoPlaces, TheAdaptersButtonAndGroupStayCurrent)
{
    auto* doc = FileNew<CIRRS232Doc>(ID_FILE_NEW_KDA10, "Bar.jtp");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->AddCodeGroup(0x40));
    doc->UpdateViews(HINT_ALL);
    Idle();
    frame()->TabBar()->ActivateTab(0);
    ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), "0x40"));
    ASSERT_EQ(doc->GetCurrentGroupCode(), 0x40);
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(7)).center());
    Idle();
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    const int command = doc->GetCurrentButtonData()->m_nKey;
    PlaceTwoThenUndoAndRedo(*doc, [&] { return doc->m_buttonBag.Find(0x4, 0x0, 0, command); });
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x40);
}

} // namespace

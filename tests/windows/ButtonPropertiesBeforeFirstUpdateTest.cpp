// Button Properties of the first multi-zone project of a run is made and put
// out of sight before its first update; taken back at once by a click that
// comes before the event loop turns, it stores what the user sets in it like
// any other window: the command list's widths when the next project comes
// and when the program ends.
#include "WindowsTestSupport.h"

#include "commands/ui/CCommandListDlg.h"
#include "multizone/CQRV66Doc.h"
#include "model/CJyPad.h"
#include "model/CUpdateHint.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "platform/ui/CDragListCtrl.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabbedDialogView.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

class ButtonPropertiesBeforeFirstUpdate : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }

    // The command list of the project's Button Properties, or null.
    static CDragListCtrl* CommandList(CQRV66Doc& doc)
    {
        for (CView* v : doc.GetViews())
            if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(v))
                if (auto* page = dynamic_cast<CCommandListDlg*>(
                        tabbed->FindPageOfClass(CRuntimeClass::FromName("CCommandListDlg"))))
                    return page->List();
        return nullptr;
    }
    // What a drag of the header's divider does.
    static void DragWidth(CDragListCtrl* list, int column, int width)
    {
        list->header()->resizeSection(column, width);
    }
};

TEST_F(ButtonPropertiesBeforeFirstUpdate, WidthsSetInItAreStoredForTheNextProjectAndAtExit)
{
    // No event loop turns from File > New to the click on the Jy-Pad.
    fakes.files.choices.push_back(dir.File("House.jtp"));
    ASSERT_TRUE(router().Execute(ID_FILE_NEW_QRV66));
    auto* doc = OpenProject<CQRV66Doc>();
    ASSERT_NE(doc, nullptr);
    CJyPZone* zone = doc->FindZone(0);
    zone->SetJyPad(std::make_unique<CJyPad>());
    zone->SetSourceKey(0, 0);
    zone->AddKeypad(0, keypadModelJyPad);
    doc->UpdateViews(HINT_STRUCTURE);
    ASSERT_TRUE(ClickTreeItem(ViewOf<CProjectView>(*doc), "Jy-Pad - 0"));
    CDragListCtrl* list = CommandList(*doc);
    ASSERT_NE(list, nullptr) << "Button Properties";
    QCoreApplication::processEvents();
    ASSERT_EQ(list->GetColumnWidth(1), 150);
    DragWidth(list, 1, 300);

    // The next project: the window stores its widths as it goes.
    fakes.files.choices.push_back(dir.File("Hall.jtp"));
    ASSERT_TRUE(router().Execute(ID_FILE_NEW_QRV66));
    EXPECT_EQ(GetProfileInt("Settings\\CommandListDlg", "W1", 0), 300);

    doc = OpenProject<CQRV66Doc>();
    ASSERT_NE(doc, nullptr);
    zone = doc->FindZone(0);
    zone->SetJyPad(std::make_unique<CJyPad>());
    zone->SetSourceKey(0, 0);
    zone->AddKeypad(0, keypadModelJyPad);
    doc->UpdateViews(HINT_STRUCTURE);
    ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), "Jy-Pad - 0"));
    list = CommandList(*doc);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetColumnWidth(1), 300);
    DragWidth(list, 1, 333);
    EndProgram();
    EXPECT_EQ(GetProfileInt("Settings\\CommandListDlg", "W1", 0), 333);
}

} // namespace

// Edit > Cut and Edit > Copy of one key answer alike in the Edit menu and on
// every toolbar, also once the key's last command is deleted in its list.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/Commands.h"
#include "commands/ui/CCommandListDlg.h"
#include "commands/ui/CommandPopup.h"
#include "model/AppClipboard.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/ui/CDragListCtrl.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Fixture that shows the program with one new project, in which zone 0 has a DLVP keypad at 3, and
// makes that zone, source 0 and that keypad type current. The tests then only have to look up the
// views and click.
class CutCopyAgree : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        // The clipboard is a global that outlives a test, so it is emptied both before the program
        // starts and after it is torn down.
        g_appClipboard.Clear();
        // A fatal assertion inside the base SetUp() returns only from that function. The wrapper
        // makes this one stop too, before a project is created in a program that did not start.
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        SquareGallery();
        CJyPZone* z = doc->FindZone(0);
        // The zone must be given its DLVP object before the next line calls through GetDLVP().
        z->SetDLVP(std::make_unique<CDLVP>());
        z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
        z->AddKeypad(3, keypadModelDLVP11);
        z->SelectKeypad(3, keypadTypeDLVP);
        doc->SetCurrentZone(0);
        z->SetCurrentSource(0);
        doc->SetEditMode(keypadTypeDLVP);
        doc->UpdateViews(0x03);
        // Handles the events still pending after the update, so that the test body starts on
        // settled views.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        g_appClipboard.Clear();
        g_keypadGallery.RemoveAll();
    }
    CQRV66Doc* doc = nullptr;
};

// Climbs from w itself through its parents to the nearest MDI subwindow. The result is null when
// there is none or when w is null.
QMdiSubWindow* FrameOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(w)) return f;
    return nullptr;
}

// What the Edit menu and every toolbar show for Cut and Copy: "" when they
// agree, else the surfaces that differ.
std::string Disagreements(CMainFrame& frame, bool expected)
{
    std::string out;
    // Actions are matched by the command id in their data, not by their text, and those with other
    // ids are passed over. With expected true, a disabled Cut in the menu adds "menu", its text
    // and "grey; ".
    auto check = [&](const std::string& where, QAction* a) {
        const unsigned id = a->data().toUInt();
        if ((id == ID_EDIT_COPY || id == ID_EDIT_CUT) && a->isEnabled() != expected)
            out += where + " " + a->text().toStdString() + (a->isEnabled() ? " enabled; " : " grey; ");
    };
    QMenu* edit = nullptr;
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == "&Edit") edit = a->menu();
    // Returned as text so that the comparison with "" fails instead of passing with no menu looked
    // at.
    if (!edit) return "no Edit menu";
    // The menu is never opened here, so the signal is sent by hand to run whatever prepares its
    // actions before their states are read.
    emit edit->aboutToShow();
    for (QAction* a : edit->actions()) check("menu", a);
    frame.IdlePass();
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) check("toolbar " + bar->objectName().toStdString(), a);
    return out;
}

} // namespace

TEST_F(CutCopyAgree, ASourceKeyWhoseLastCommandIsDeletedOffersNeither)
{
    auto* keypad = dynamic_cast<CQRV66View*>(doc->FindViewOfClass("CQRV66View"));
    auto* props = dynamic_cast<CTabbedDialogView*>(doc->FindViewOfClass("CTabbedDialogView"));
    ASSERT_TRUE(keypad && props);
    auto* page = dynamic_cast<CCommandListDlg*>(props->GetActivePage());
    ASSERT_NE(page, nullptr);
    // The key's position goes through the view's mapping to get the widget point that both clicks
    // use.
    const QPoint keyAt = keypad->Mapping().map(QPointF(240.5, 60.5)).toPoint();
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keyAt);
    CButtonData* key = doc->GetCurrentButtonData();
    ASSERT_NE(key, nullptr);
    doc->FindZone(0)->SetSourceKey(0, key->m_nKey);
    doc->UpdateViews(0x03);
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keyAt);
    QAction* insert = nullptr;
    for (QAction* a : props->ToolBar()->actions())
        if (a->data().toUInt() == ID_INSERT_DELAY) insert = a;
    ASSERT_NE(insert, nullptr);
    frame()->IdlePass();
    // Triggering a disabled action does nothing, which the count of 1 below would catch.
    insert->trigger();
    ASSERT_EQ(page->List()->GetItemCount(), 1);

    frame()->MDIClient()->setActiveSubWindow(FrameOf(props));
    // The first comparison needs the list's own frame active, the list focused and its only row
    // selected.
    page->List()->setFocus();
    page->List()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Disagreements(*frame(), true), "");

    QTest::keyClick(page->List(), Qt::Key_Delete);
    ASSERT_EQ(page->List()->GetItemCount(), 0);
    // The key is still current after the deletion, so a lost key selection cannot be what greys
    // Cut and Copy.
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(Disagreements(*frame(), false), "");
}

// The keypad view of a multi-zone project in the real main window: picking,
// marking and swapping keys with the mouse, the VEXA source panel, the
// display scale, the key popups and the keypad items' tree popups.
// Also tests KeypadViewRules, CKeypadView and CQRV66View.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/Commands.h"
#include "model/CBtnGalleryImage.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/doc/CommandIds.h"
#include "shell/Utility.h"
#include "shell/ui/CMainFrame.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shows a prepared project in the running program, feeds its keypad view mouse events at logical
// points, and judges the result by the document's state, the view's drag state and pixels grabbed
// from it. A test body first calls Project(), which builds the document and hands it back
// unmodified, and then, where it needs the view, View(); both may give null, so the tests assert
// on them before going on. The screen width, the popup hook and the key gallery are globals shared
// with the program, so they are set for one test and put back in TearDown.
class KeypadView : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        // Installed before the program starts. The lambda reads the screen field when it is
        // called, so a test can still change the width in its body, before Project() creates the
        // view.
        CKeypadView::screenWidth = [this] { return screen; };
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
    }
    void TearDown() override
    {
        // A test's hook holds references to that test's locals, which are gone by now, so it is
        // dropped before the windows close. The screen width stays in place until the program is
        // down, and is then cleared because its lambda points to this fixture.
        CKeypadView::popupHook = nullptr;
        ShownProgram::TearDown();
        CKeypadView::screenWidth = nullptr;
        g_keypadGallery.RemoveAll();
    }

    // A QRV-66 whose zone 1 has sources 0 and 2 on keys 0 and 1, a DLVP-1.1
    // at address 3 and a VEXA at address 5, shown in `mode`.
    CQRV66Doc* Project(int mode)
    {
        CQRV66Doc* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        if (!doc) return nullptr;
        SquareGallery();
        CJyPZone* z = doc->FindZone(0);
        z->SetDLVP(std::make_unique<CDLVP>());
        z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
        z->SetVEXA3(std::make_unique<CVEXA3>());
        // The lists are added in source order, so list n starts out with source n. The VEXA test
        // counts on this when it checks which source a row holds.
        for (int s : {0, 1, 2, 3}) {
            doc->GetSources()[s]->m_nIconImageId = 0x10010;
            z->AddVirtualButtonList(s);
        }
        z->SetSourceKey(0, 0);
        z->SetSourceKey(2, 1);
        z->AddKeypad(3, keypadModelDLVP11);
        z->AddKeypad(5, keypadModelVEXA3)->m_strName = "Bar";
        z->SelectKeypad(3, keypadTypeDLVP);
        z->SelectKeypad(5, keypadTypeVEXA3);
        doc->SetCurrentZone(0);
        z->SetCurrentSource(0);
        doc->SetEditMode(mode);
        // The views are updated and the pending events handled while the project may still count
        // as modified; the flag is cleared last, so that a later IsModified() tells about the
        // test's own actions.
        doc->UpdateViews(0x03);
        QCoreApplication::processEvents();
        doc->SetModifiedFlag(false);
        return doc;
    }
    CQRV66View* View(CQRV66Doc& doc) { return dynamic_cast<CQRV66View*>(doc.FindViewOfClass("CQRV66View")); }
    // Key 9 of zone 1's DLVP runs one delay of that length.
    static void DelayOnKey9(CQRV66Doc& doc, int length)
    {
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(length);
        // With true the macro is used unchecked, while lookups with false must allow for null. The
        // command goes straight into the macro without marking the document modified, which the
        // drag test relies on for its first check.
        doc.GetKeyMacro(0, 0, 0, 0x09, true)->Add(std::move(delay));
    }

    // Mouse events as the window system sends them, logical points mapped.
    static QPoint At(CQRV66View* v, int x, int y) { return v->Mapping().map(QPointF(x + 0.5, y + 0.5)).toPoint(); }
    static void Mouse(CQRV66View* v, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint p,
                      Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent e(type, QPointF(p), v->mapToGlobal(QPointF(p)), button, held, mods);
        // Delivered before the call returns, so a test can look at the drag state between two
        // events. A move carries no button but has the left one held; a release names the button
        // and has none held.
        QApplication::sendEvent(v, &e);
    }
    static void Drag(CQRV66View* v, POINT from, POINT to)
    {
        Mouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(v, from.x, from.y));
        // A stop halfway gives the view two moves before the release. From (240, 60) to (245, 75)
        // it falls on (242, 67), as the division drops the fraction.
        Mouse(v, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(v, (from.x + to.x) / 2, (from.y + to.y) / 2));
        Mouse(v, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(v, to.x, to.y));
        Mouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(v, to.x, to.y));
    }
    static ARGB Shown(CQRV66View* v, int x, int y)
    {
        // Grabbing paints the view afresh, so the pixel shows the present state even if no repaint
        // has happened yet. The widget's point is used as the image's pixel, which holds at a
        // device pixel ratio of 1.
        const QImage image = v->grab().toImage();
        return ARGB(image.pixel(At(v, x, y)));
    }

    // Width in pixels reported to the view. Change it before Project(), as the VEXA test does with
    // 640 to get a scale of 70.
    int screen = 1280;
};

TEST_F(KeypadView, AClickSelectsAKeyAndShowsItBlueWithoutAddingKeyRecords)
{
    CQRV66Doc* doc = Project(keypadTypeDLVP);
    ASSERT_NE(doc, nullptr);
    CQRV66View* view = View(*doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->size(), QSize(300, 260));
    EXPECT_EQ(view->GetTitle(), "DLVP-1.1 - Zone 1, Address 3");

    // Counted before the grab below, so that a paint which created a record while looking up a
    // key's commands would show as a difference.
    const size_t records = doc->m_buttonBag.Records().size();
    // Key 0x09 at (231, 51): dimmed while it has no commands.
    EXPECT_EQ(Shown(view, 233, 53), MakeARGB(255, 120, 120, 120));
    EXPECT_EQ(doc->m_buttonBag.Records().size(), records);

    QTest::mouseClick(view, Qt::LeftButton, {}, At(view, 240, 60));
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, 0x09);
    EXPECT_EQ(Shown(view, 233, 53), MakeARGB(255, 140, 140, 255));
    EXPECT_FALSE(doc->IsModified());
    // Painting again creates nothing either.
    const size_t selected = doc->m_buttonBag.Records().size();
    for (int i = 0; i < 3; ++i) view->repaint();
    EXPECT_EQ(doc->m_buttonBag.Records().size(), selected);

    // A mode without a keypad hides the frame; the keypad mode shows it again.
    doc->SetEditMode(2);
    doc->UpdateViews(HINT_CURRENT);
    EXPECT_FALSE(view->isVisible());
    doc->SetEditMode(keypadTypeDLVP);
    doc->UpdateViews(HINT_CURRENT);
    EXPECT_TRUE(view->isVisible());

    // Its place is kept for the next project.
    QMdiSubWindow* sub = nullptr;
    for (QWidget* p = view->parentWidget(); p && !sub; p = p->parentWidget()) sub = qobject_cast<QMdiSubWindow*>(p);
    ASSERT_NE(sub, nullptr);
    // Moved by 37 so that the stored position differs from the one the window was given by itself.
    sub->move(sub->x() + 37, 20);
    // Read before the projects are closed, because the subwindow may not exist afterwards.
    const int left = sub->x();
    ASSERT_GT(left, 0);
    app->CloseAllProjects();
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(LoadWindowPlacement("QRV66View", wp));
    EXPECT_EQ(wp.rcNormalPosition.left, left);
}

TEST_F(KeypadView, APartOfTheViewPaintedAloneShowsThatPartOfTheWholePicture)
{
    CQRV66Doc* doc = Project(keypadTypeDLVP);
    ASSERT_NE(doc, nullptr);
    CQRV66View* view = View(*doc);
    ASSERT_NE(view, nullptr);
    // The reference for the parts below. A paint that took its origin from the update area instead
    // of the view would match here but differ in a part; the last part ends at (300, 260), the
    // view's lower right corner.
    const QImage whole = view->grab().toImage();
    // Parts as an uncovered corner or a key's change repaint them.
    for (const QRect part : {QRect(0, 0, 120, 90), QRect(150, 40, 100, 120), QRect(270, 200, 30, 60)}) {
        const QImage alone = view->grab(part).toImage();
        EXPECT_EQ(alone, whole.copy(part)) << part.x() << "," << part.y();
    }
}

TEST_F(KeypadView, InTestModeAClickRunsTheKeysMacro)
{
    CQRV66Doc* doc = Project(keypadTypeDLVP);
    ASSERT_NE(doc, nullptr);
    CQRV66View* view = View(*doc);
    ASSERT_NE(view, nullptr);
    DelayOnKey9(*doc, 1);
    // The same click outside test mode must bring no message, so the message expected later can be
    // put down to test mode.
    QTest::mouseClick(view, Qt::LeftButton, {}, At(view, 240, 60));
    EXPECT_TRUE(fakes.messages.shown.empty());
    // No controller answers here: the test reaches the device check.
    ASSERT_TRUE(router().Execute(ID_TOGGLE_TEST_MODE));
    QTest::mouseClick(view, Qt::LeftButton, {}, At(view, 240, 60));
    EXPECT_FALSE(fakes.messages.shown.empty());
}

TEST_F(KeypadView, DraggingKey9Onto11SwapsTheirMacros)
{
    CQRV66Doc* doc = Project(keypadTypeDLVP);
    ASSERT_NE(doc, nullptr);
    CQRV66View* view = View(*doc);
    ASSERT_NE(view, nullptr);
    DelayOnKey9(*doc, 7);

    // Onto its own place: nothing changes, nothing is modified.
    Drag(view, {240, 60}, {245, 75});
    EXPECT_EQ(view->GetDragState(), KeypadDrag::idle);
    EXPECT_FALSE(doc->IsModified());
    // Ctrl held: no drag.
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(view, 240, 60));
    // Ctrl comes with the move and not with the press: the press has already armed the drag, and
    // the move must leave it there.
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(view, 240, 100), Qt::ControlModifier);
    EXPECT_EQ(view->GetDragState(), KeypadDrag::armed);
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(view, 240, 100));

    // Over key 11 both show magenta at each other's places before the drop.
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(view, 240, 60));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(view, 240, 80));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(view, 240, 100));
    EXPECT_EQ(view->GetDragState(), KeypadDrag::dragging);
    EXPECT_EQ(view->GetDragFeedback().dropKey, 0x0B);
    EXPECT_EQ(Shown(view, 233, 94), MakeARGB(255, 255, 160, 204));
    EXPECT_EQ(Shown(view, 233, 53), MakeARGB(255, 255, 160, 204));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(view, 240, 100));
    const CMacro* nine = doc->GetKeyMacro(0, 0, 0, 0x09, false);
    const CMacro* eleven = doc->GetKeyMacro(0, 0, 0, 0x0B, false);
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->GetSize(), 1);
    // The swap may leave key 9 with an empty macro or with none at all; the lookup passes false
    // and so accepts both.
    EXPECT_TRUE(!nine || nine->GetSize() == 0);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    // The selection goes along with the dragged commands to their new key.
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, 0x0B);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->GetDragFeedback().dragKey, -1);
}

TEST_F(KeypadView, VexaAtSeventyPercentAndItsSourcePanel)
{
    // Must come before Project(). The width of 252 checked below is 70 percent of 360.
    screen = 640;
    CQRV66Doc* doc = Project(keypadTypeVEXA3);
    ASSERT_NE(doc, nullptr);
    CQRV66View* view = View(*doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetScale(), 70);
    EXPECT_EQ(view->width(), 252);
    EXPECT_EQ(view->GetTitle(), "VEXA-3.1/Free - Zone 1, Address 5 (Bar)");
    CJyPZone* z = doc->FindZone(0);

    // (30, 50) is on the third row: the third list's source and its select key.
    QTest::mouseClick(view, Qt::LeftButton, {}, At(view, 30, 50));
    EXPECT_EQ(z->GetCurrentSource(), 2);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, 0x32);

    // A row dropped on its own place stays and is not modified.
    Drag(view, {30, 50}, {30, 52});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(z->GetVirtualButtonLists()[2]->m_nSourceId, 2);
    // The mark shows while the row is dragged over another.
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(view, 30, 50));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(view, 30, 30));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(view, 30, 14));
    EXPECT_EQ(view->GetInsertMark(), (RECT{20, 9, 157, 11}));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(view, 30, 14));
    EXPECT_TRUE(view->GetInsertMark().IsEmpty());
    // The row is inserted, not swapped: sources 0, 1, 2, 3 become 2, 0, 1, 3. A swap would have
    // left source 1 in the second list.
    EXPECT_EQ(z->GetVirtualButtonLists()[0]->m_nSourceId, 2);
    EXPECT_EQ(z->GetVirtualButtonLists()[1]->m_nSourceId, 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(KeypadView, MuteRelayKeyThroughTheKeysPopup)
{
    CQRV66Doc* doc = Project(keypadTypeDLVP);
    ASSERT_NE(doc, nullptr);
    CQRV66View* view = View(*doc);
    ASSERT_NE(view, nullptr);
    std::string opened;
    bool chosen = false;
    // Gets the popup's menu and chooses from it as a user would, triggering the mute command when
    // that item is enabled.
    CKeypadView::popupHook = [&](QMenu& menu) {
        opened = menu.title().toStdString();
        for (QAction* a : menu.actions())
            if (a->data().toUInt() == ID_MUTE_RELAY_KEY && a->isEnabled()) {
                a->trigger();
                chosen = true;
            }
    };
    auto rightClick = [&](int x, int y) {
        Mouse(view, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, At(view, x, y));
        Mouse(view, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, At(view, x, y));
        // Mouse events sent straight to the widget bring no context menu event of their own, so it
        // is sent separately after the release.
        QContextMenuEvent e(QContextMenuEvent::Mouse, At(view, x, y), view->mapToGlobal(At(view, x, y)));
        QApplication::sendEvent(view, &e);
    };
    rightClick(2, 2);
    EXPECT_EQ(view->ContextMenuName(), "JyPad None");
    rightClick(25, 15);   // source key 0
    EXPECT_EQ(view->ContextMenuName(), "JyPad Source");
    // The two popups before ran the hook as well; clearing the flag makes the later check speak
    // for key 9's popup alone.
    chosen = false;
    rightClick(240, 60);
    EXPECT_EQ(view->ContextMenuName(), "JyPad Reg");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(doc->FindZone(0)->GetMuteKey(keypadTypeDLVP), 0x09);
    EXPECT_EQ(router().Query(ID_MUTE_RELAY_KEY).m_nCheck, 1);
}

TEST_F(KeypadView, KeypadItemsOfTheTreeOpenTheirSetup)
{
    CQRV66Doc* doc = Project(keypadTypeDLVP);
    ASSERT_NE(doc, nullptr);
    // The first entry spells out std::pair so that the list's type can be deduced. The three modes
    // differ, so 12 is checked coming from 3 and 14 coming from 12, and a setup item that did
    // nothing would fail there.
    for (auto [popup, mode] : {std::pair{"Tree Jy-Pad", 3}, {"Tree DLVP", 12}, {"Tree VEXA", 14}}) {
        QMenu menu;
        ASSERT_TRUE(router().BuildPopup(&menu, 86, popup)) << popup;
        ASSERT_EQ(menu.actions().size(), 1) << popup;
        QAction* setup = menu.actions().front();
        EXPECT_TRUE(setup->isEnabled()) << popup;
        setup->trigger();
        EXPECT_EQ(doc->GetEditMode(), mode) << popup;
    }
    EXPECT_EQ(router().Action(ID_DLVP_SETUP)->text().toStdString(), "DLVP Setup...");
    EXPECT_EQ(router().Action(ID_VEXA3_SETUP)->text().toStdString(), "VEXA3.1/Free Setup...");
}

} // namespace

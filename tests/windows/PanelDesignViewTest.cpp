// The design view in the main window: opened with a new project, fed a
// gallery image by drag and drop, the button clicked, dragged onto a grid
// line, nudged with the arrows, cut and pasted through the view's popup.
// Also tests CPV20View.
#include "PanelWindowFixture.h"

#include "commands/CJyCommand.h"
#include "model/AppClipboard.h"
#include "model/ui/CButtonView.h"
#include "panel/PV20Grids.h"
#include "panel/ui/CPV20View.h"
#include "platform/doc/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <set>

using namespace panelfixture;

namespace {
constexpr uint32_t kDesigner = 0x10001;
constexpr uint32_t kPunch = 0x40001;

class PV20DesignWindow : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        g_appClipboard.Clear();
        CButtonGallery theme;
        AddFilled(theme, {{PV20_BACKGROUND, 8, 8, 1}, {PV20_SOURCE_BUTTON, 100, 40, 2}, {PV20_TAB_BUTTON_0, 100, 30, 3},
                          {PV20_TAB_BUTTON_1, 100, 30, 3}, {kDesigner, 100, 40, 4}, {kPunch, 60, 40, 5}});
        theme.FindImage(kDesigner)->m_rcLabel = {0, 0, 100, 40};
        theme.FindImage(PV20_TAB_BUTTON_1)->m_rcLabel = {0, 0, 100, 30};
        SaveTheme(theme);
    }
    void TearDown() override
    {
        PanelWindowTest::TearDown();
        g_appClipboard.Clear();
    }
    CPV20View* View(CPV20Doc* doc)
    {
        return dynamic_cast<CPV20View*>(doc->FindView(CRuntimeClass::FromName("CPV20View")));
    }
    void Activate(CPV20View* view)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
        ASSERT_NE(sub, nullptr);
        frame->MDIClient()->setActiveSubWindow(sub);
    }
    // The device point of a logical one, as the view maps it now.
    QPoint At(CPV20View* v, int x, int y) { return v->ToDevice(RECT{x, y, x, y}).topLeft(); }
    void Mouse(CPV20View* v, QEvent::Type type, QPoint p, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(p), v->mapToGlobal(QPointF(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
    // The popup's own item of a command, as the user would pick it.
    bool Pick(const char* popup, unsigned id)
    {
        frame->IdlePass();
        QMenu menu;
        if (!frame->Router().BuildPopup(&menu, 77, popup)) return false;
        for (QAction* a : menu.actions())
            if (a->data().toUInt() == id && a->isEnabled()) {
                a->trigger();
                return true;
            }
        return false;
    }

    // What the key holds, as its commands encode; empty without a record.
    static std::vector<Bytes> Commands(CPV20Doc* doc, const CPV20Source& s, const CPV20Button& b)
    {
        std::vector<Bytes> out;
        const CButtonData* key = doc->m_buttonBag.Find(doc->GetCurrentPanel()->m_nPanelId, s.m_nSourceId, 0, b.m_nButtonId);
        for (int i = 0; key && i < key->m_macro.GetSize(); ++i) {
            Bytes bytes;
            key->m_macro.GetAt(i)->Encode(bytes);
            out.push_back(bytes);
        }
        return out;
    }
    static void Give(CPV20Doc* doc, const CPV20Source& s, const CPV20Button& b, std::initializer_list<uint8_t> codes)
    {
        CButtonData* key = doc->FindOrCreateButtonData(doc->GetCurrentPanel()->m_nPanelId, s.m_nSourceId, 0, b.m_nButtonId, true);
        for (uint8_t c : codes) key->m_macro.Add(CJyCommand::CreateFromBytes(Bytes{0x42, c}));
    }
    // A new project whose one source has a tab with two designer buttons, the
    // front one clicked; the view has the focus.
    struct TwoButtons {
        CPV20Doc* doc = nullptr;
        CPV20View* view = nullptr;
        CPV20Source* source = nullptr;
        CPV20Button* front = nullptr;
    };
    void MakeTwoButtonsFrontSelected(TwoButtons& t)
    {
        t.doc = NewProject();
        ASSERT_NE(t.doc, nullptr) << fakes.messages.Last();
        t.view = View(t.doc);
        Activate(t.view);
        ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
        CPV20Panel* panel = t.doc->GetCurrentPanel();
        t.source = panel->m_sources.front().get();
        panel->SetCurrentSourceId(t.source->m_nSourceId);
        ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
        t.doc->ApplyGalleryImage(kDesigner);
        t.doc->ApplyGalleryImage(kDesigner);
        t.front = t.source->m_buttons.front().get();
        QTest::mouseClick(t.view, Qt::LeftButton, Qt::NoModifier, At(t.view, 378, 306));
        ASSERT_EQ(t.view->GetSelectedButton(), t.front);
        t.view->setFocus();
    }
};
} // namespace

TEST_F(PV20DesignWindow, NewProjectOpensTheViewWhereAButtonIsDroppedDraggedAndPasted)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    CPV20View* view = View(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(406, 268));
    Activate(view);

    // A source chosen by a click on its button, then a tab.
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    const POINT src = CPV20Panel::GetSourceButtonPosition(0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, src.x + 10, src.y + 10));
    ASSERT_NE(doc->GetCurrentSource(), nullptr);
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    CPV20Source* source = doc->GetCurrentSource();

    // A gallery image dragged in lands at (368, 296) with an id of its own.
    QMimeData* data = CreateGalleryImageDragData(kDesigner);
    EXPECT_TRUE(DragInto(view, data, true));
    delete data;
    CPV20Button* b = source->m_buttons.front().get();
    ASSERT_EQ(b->m_nImageId, kDesigner);
    EXPECT_EQ(b->m_position, (POINT{368, 296}));
    EXPECT_GE(b->m_nButtonId, 0);

    // A click selects it: the selection frame is drawn around it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, 378, 306));
    ASSERT_EQ(view->GetSelectedButton(), b);
    EXPECT_EQ(view->RenderPlane().pixel(368, 316), 0xFFFF0096u);

    // Grid 1 through its menu action: rulers, snap; a drag beyond 30 units
    // puts the left edge onto the line at 290.
    ASSERT_TRUE(Run(ID_PV20_GRID_FIRST));
    EXPECT_EQ(view->size(), QSize(426, 288));
    Mouse(view, QEvent::MouseButtonPress, At(view, 378, 306), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(view, 282, 300), Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, At(view, 282, 300), Qt::NoButton);
    EXPECT_EQ(b->m_position.x, 290);
    EXPECT_TRUE(doc->IsModified());
    // Show/Hide Grid hides the rulers again; snap goes with them.
    ASSERT_TRUE(Run(ID_PV20_SHOW_GRID));
    frame->IdlePass();
    EXPECT_FALSE(frame->Router().Action(ID_PV20_SHOW_GRID)->isChecked());
    EXPECT_FALSE(frame->Router().Action(ID_PV20_SNAP_TO_GRID)->isEnabled());
    EXPECT_EQ(view->size(), QSize(406, 268));

    // The arrows nudge it.
    const POINT before = b->m_position;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(b->m_position, (POINT{before.x + 2, before.y + 1}));

    // Cut and paste through the view's popup keep its commands.
    doc->GetCurrentButtonData()->m_macro.Add(CJyCommand::CreateFromBytes(Bytes{0x42, 0x05}));
    const int cutId = b->m_nButtonId;
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_EDIT_CUT));
    EXPECT_EQ(source->FindButton(cutId), nullptr);
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_EDIT_PASTE));
    const CPV20Button& pasted = *source->m_buttons.front();
    EXPECT_EQ(pasted.m_nImageId, kDesigner);
    EXPECT_EQ(pasted.m_position, (POINT{368, 296}));
    const CButtonData* key = doc->m_buttonBag.Find(doc->GetCurrentPanel()->m_nPanelId, source->m_nSourceId, 0,
                                                   pasted.m_nButtonId);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_macro.GetSize(), 1);
    EXPECT_FALSE(Pick("PV20 View", ID_PV20_EDIT_PASTE));
}

TEST_F(PV20DesignWindow, AGuideLineDroppedFromTheRulerTakesThePointsOwnX)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    CPV20View* view = View(doc);
    Activate(view);
    fakes.dialogs.promptAnswers.push_back("Mine");
    // "New Grid..." of the popup's "Grids" submenu.
    frame->IdlePass();
    QMenu menu;
    ASSERT_TRUE(frame->Router().BuildPopup(&menu, 77, "PV20 View"));
    QAction* newGrid = nullptr;
    for (QAction* a : menu.actions())
        if (a->menu())
            for (QAction* in : a->menu()->actions())
                if (in->data().toUInt() == ID_PV20_NEW_GRID) newGrid = in;
    ASSERT_NE(newGrid, nullptr);
    newGrid->trigger();
    ASSERT_TRUE(Run(ID_PV20_SHOW_GRID));
    ASSERT_TRUE(Run(ID_PV20_EDIT_GRID));
    PV20Grids& grids = view->Controller()->Grids();
    ASSERT_TRUE(grids.IsEditing());
    // Device points whose logical x is odd and even, dropped one after the other.
    const QPoint fromRuler(5, 100);
    for (int device : {187, 188}) {
        const QPoint drop(device, 100);
        const int x = view->ToLogical(drop).x;
        SCOPED_TRACE(x);
        Mouse(view, QEvent::MouseMove, fromRuler, Qt::NoButton);
        Mouse(view, QEvent::MouseButtonPress, fromRuler, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, drop, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, drop, Qt::NoButton);
        const auto& lines = grids.m_grids[size_t(grids.m_nCurrent)].vertical;
        EXPECT_NE(std::find(lines.begin(), lines.end(), int16_t(x)), lines.end());
    }
    EXPECT_EQ(view->ToLogical({187, 100}).x, 301);
    EXPECT_EQ(grids.m_grids[size_t(grids.m_nCurrent)].vertical[0], 301);
}

// A line let go outside the view lands where its tracking line stood, at
// the client area's edge: on the panel, visible and picked up again.
TEST_F(PV20DesignWindow, AGuideLineDroppedOutsideTheViewStaysOnThePanel)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    CPV20View* view = View(doc);
    Activate(view);
    fakes.dialogs.promptAnswers.push_back("Mine");
    ASSERT_TRUE(Run(ID_PV20_NEW_GRID));
    ASSERT_TRUE(Run(ID_PV20_SHOW_GRID));
    ASSERT_TRUE(Run(ID_PV20_EDIT_GRID));
    PV20Grids& grids = view->Controller()->Grids();
    ASSERT_TRUE(grids.IsEditing());
    const CGuideGrid& grid = grids.m_grids[size_t(grids.m_nCurrent)];
    const struct {
        QPoint fromRuler, drop;
        bool vertical;
    } cases[] = {
        {{5, 100}, {view->width() + 380, 100}, true},
        {{100, 5}, {100, view->height() + 500}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        Mouse(view, QEvent::MouseMove, c.fromRuler, Qt::NoButton);
        Mouse(view, QEvent::MouseButtonPress, c.fromRuler, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, c.drop, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, c.drop, Qt::NoButton);
        const int16_t line = (c.vertical ? grid.vertical : grid.horizontal)[0];
        EXPECT_EQ(line, c.vertical ? kPanelWidth : kPanelHeight);
        // Picked up at its place and moved in: the same slot, the new place.
        const QPoint at = c.vertical ? QPoint(view->width() - 1, 100) : QPoint(100, view->height() - 1);
        const QPoint in = c.vertical ? QPoint(view->width() / 2, 100) : QPoint(100, view->height() / 2);
        Mouse(view, QEvent::MouseMove, at, Qt::NoButton);
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, in, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, in, Qt::NoButton);
        const auto& lines = c.vertical ? grid.vertical : grid.horizontal;
        const int logical = c.vertical ? view->ToLogical(in).x : view->ToLogical(in).y;
        EXPECT_NEAR(lines[0], logical, 1);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](int16_t v) { return v != 0; }), 1);
    }
}

TEST_F(PV20DesignWindow, TheViewsFrameIsNamedAfterTheProject)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    auto* sub = qobject_cast<QMdiSubWindow*>(View(doc)->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), "House_401.jtp");
    // Saved under another name, it follows.
    fakes.files.choices.push_back(profile.dir.File("Flat_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    EXPECT_EQ(doc->GetTitle(), "Flat_401.jtp");
    EXPECT_EQ(sub->windowTitle(), "Flat_401.jtp");
    ASSERT_TRUE(app.CloseAllProjects());
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    doc = OpenDoc();
    ASSERT_NE(doc, nullptr);
    sub = qobject_cast<QMdiSubWindow*>(View(doc)->parentWidget());
    EXPECT_EQ(sub->windowTitle(), "House_401.jtp");
}

TEST_F(PV20DesignWindow, EveryCommandOfTheViewIsInItsPopupOrOnTheToolbar)
{
    ASSERT_NE(NewProject(), nullptr);
    std::set<unsigned> ids;
    QMenu menu;
    ASSERT_TRUE(frame->Router().BuildPopup(&menu, 77, "PV20 View"));
    AddItemIds(&menu, ids);
    for (unsigned id = 32790; id <= 32812; ++id) {
        if (id == 32792) continue;   // not a command of the view
        EXPECT_TRUE(ids.count(id)) << id;
    }
    for (unsigned id : {32815u, 32818u, 57634u, 57635u, 57637u}) EXPECT_TRUE(ids.count(id)) << id;
    ids = MenuBarIds();
    EXPECT_TRUE(ids.count(ID_PV20_IMPORT_SOURCE_TEMPLATE));
    EXPECT_TRUE(ids.count(ID_PV20_IMPORT_TAB_TEMPLATE));
    std::set<unsigned> tools;
    for (QAction* a : frame->MainToolBar()->actions()) tools.insert(a->data().toUInt());
    for (unsigned id : {32810u, 32806u, 32809u}) EXPECT_TRUE(tools.count(id)) << id;
}

TEST_F(PV20DesignWindow, PunchThroughFromThePopupGivesTheKeysCommandsToTheSameKeyOfEveryOtherSource)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    CPV20View* view = View(doc);
    ASSERT_NE(view, nullptr);
    Activate(view);
    CPV20Panel* panel = doc->GetCurrentPanel();

    // Three sources, each with a tab, a designer key and a punch-through key;
    // the third source's punch-through key stands elsewhere, the fourth has none.
    struct Keys { CPV20Source* source; CPV20Button* designer; CPV20Button* punch; };
    std::vector<Keys> keys;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
        CPV20Source* s = panel->m_sources.back().get();
        panel->SetCurrentSourceId(s->m_nSourceId);
        ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
        doc->ApplyGalleryImage(kDesigner);
        CPV20Button* designer = s->m_buttons.front().get();
        designer->m_position = {150, 200};
        CPV20Button* punch = nullptr;
        if (i < 3) {
            doc->ApplyGalleryImage(kPunch);
            punch = s->m_buttons.front().get();
            ASSERT_EQ(punch->m_nImageId, kPunch);
        }
        keys.push_back({s, designer, punch});
    }
    keys[2].punch->m_position = {500, 200};
    Give(doc, *keys[0].source, *keys[0].punch, {1, 2, 3});
    Give(doc, *keys[1].source, *keys[1].punch, {7});
    Give(doc, *keys[2].source, *keys[2].punch, {8, 9});
    for (const Keys& k : keys) Give(doc, *k.source, *k.designer, {0x20, 0x21});
    doc->SetModifiedFlag(true);   // the setup is one step of its own
    doc->SetModifiedFlag(false);
    const std::vector<Bytes> punched = Commands(doc, *keys[0].source, *keys[0].punch);
    const std::vector<Bytes> second = Commands(doc, *keys[1].source, *keys[1].punch);
    const std::vector<Bytes> third = Commands(doc, *keys[2].source, *keys[2].punch);
    const std::vector<Bytes> designer = Commands(doc, *keys[1].source, *keys[1].designer);
    ASSERT_EQ(punched.size(), 3u);

    // Off for a designer key; on for the punch-through key clicked in the view.
    panel->SetCurrentSourceId(keys[0].source->m_nSourceId);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, 160, 210));
    ASSERT_EQ(view->GetSelectedButton(), keys[0].designer);
    EXPECT_FALSE(Pick("PV20 View", ID_PV20_PUNCH_THROUGH));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, 378, 306));
    ASSERT_EQ(view->GetSelectedButton(), keys[0].punch);

    // No: nothing changes.
    fakes.messages.answers.push_back(IDNO);
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_PUNCH_THROUGH));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.Last(),
              "This action will overwrite existing commands under this key for all other sources. Continue?");
    EXPECT_EQ(fakes.messages.shown.back().type & 0x0Fu, unsigned(MB_YESNO));
    EXPECT_EQ(Commands(doc, *keys[1].source, *keys[1].punch), second);
    EXPECT_FALSE(doc->IsModified());

    // Yes: the same key of the second source takes them in place of its own;
    // the third (elsewhere) and the fourth (none) are passed over, and every
    // other key keeps its commands.
    fakes.messages.answers.push_back(IDYES);
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_PUNCH_THROUGH));
    EXPECT_EQ(Commands(doc, *keys[0].source, *keys[0].punch), punched);
    EXPECT_EQ(Commands(doc, *keys[1].source, *keys[1].punch), punched);
    EXPECT_EQ(Commands(doc, *keys[2].source, *keys[2].punch), third);
    for (const Keys& k : keys) EXPECT_EQ(Commands(doc, *k.source, *k.designer), designer);
    EXPECT_TRUE(doc->IsModified());

    // One Undo brings the second source's own commands back (the panel is
    // made anew: found again by ids).
    const int secondId = keys[1].source->m_nSourceId;
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    panel = doc->GetCurrentPanel();
    const CPV20Source* back = panel->FindSource(secondId);
    ASSERT_NE(back, nullptr);
    const CPV20Button* punch = nullptr;
    for (const auto& b : back->m_buttons)
        if (b->m_nImageId == kPunch) punch = b.get();
    ASSERT_NE(punch, nullptr);
    EXPECT_EQ(Commands(doc, *back, *punch), second);
}

TEST_F(PV20DesignWindow, AltFAndAltBOrderTheSelectedButtonWhileTheViewHasTheFocus)
{
    TwoButtons t;
    ASSERT_NO_FATAL_FAILURE(MakeTwoButtonsFrontSelected(t));
    CPV20Doc* doc = t.doc;
    CPV20View* view = t.view;
    CPV20Source* source = t.source;
    CPV20Button* front = t.front;
    const auto order = [&] {
        std::vector<const CPV20Button*> o;
        for (const auto& b : source->m_buttons) o.push_back(b.get());
        return o;
    };

    // Alt+B is no menu's; Alt+F is the File menu's mnemonic, but not while the view has the focus.
    bool fileMnemonic = false;
    for (QAction* top : frame->menuBar()->actions()) {
        EXPECT_FALSE(top->text().contains("&B", Qt::CaseInsensitive)) << top->text().toStdString();
        fileMnemonic |= top->text() == "&File";
    }
    EXPECT_TRUE(fileMnemonic);
    QTest::keyClick(view, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(source->m_buttons.back().get(), front);
    EXPECT_NE(source->m_buttons.front().get(), front);
    EXPECT_TRUE(doc->IsModified());
    // Already last: Alt+B changes nothing more.
    const auto before = order();
    QTest::keyClick(view, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(order(), before);

    doc->SetModifiedFlag(false);
    QTest::keyClick(view, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(source->m_buttons.front().get(), front);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);   // no File menu opened
    for (QAction* top : frame->menuBar()->actions()) EXPECT_FALSE(top->menu() && top->menu()->isVisible());
}

TEST_F(PV20DesignWindow, DelDeletesTheSelectedButtonWhileTheViewHasTheFocus)
{
    TwoButtons t;
    ASSERT_NO_FATAL_FAILURE(MakeTwoButtonsFrontSelected(t));
    CPV20Doc* doc = t.doc;
    CPV20View* view = t.view;
    CPV20Source* source = t.source;
    CPV20Button* front = t.front;
    const size_t count = source->m_buttons.size();
    doc->SetModifiedFlag(false);

    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(source->m_buttons.size(), count - 1);
    for (const auto& b : source->m_buttons) EXPECT_NE(b.get(), front);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->GetSelectedButton(), nullptr);
    // Nothing selected: Del removes nothing more.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(source->m_buttons.size(), count - 1);
}

// A copied button lands on the tab shown, not on the tab it was copied from.
TEST_F(PV20DesignWindow, APastedButtonLandsOnTheTabShown)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    CPV20View* view = View(doc);
    Activate(view);
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    CPV20Panel* panel = doc->GetCurrentPanel();
    CPV20Source* source = panel->m_sources.front().get();
    panel->SetCurrentSourceId(source->m_nSourceId);
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    source->m_nCurrentTab = 0;
    doc->ApplyGalleryImage(kDesigner);
    CPV20Button* copied = source->m_buttons.front().get();
    ASSERT_EQ(copied->TabByte(), 0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, 378, 306));
    ASSERT_EQ(view->GetSelectedButton(), copied);
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_EDIT_COPY));

    // The second tab, chosen by its tab button.
    const CPV20Button* tab1 = source->GetTabButton(1);
    ASSERT_NE(tab1, nullptr);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, tab1->m_position.x + 5, tab1->m_position.y + 5));
    ASSERT_EQ(source->m_nCurrentTab, 1);
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_EDIT_PASTE));
    const CPV20Button* pasted = source->m_buttons.front().get();
    ASSERT_NE(pasted, copied);
    EXPECT_EQ(pasted->TabByte(), 1);
    EXPECT_EQ(copied->TabByte(), 0);
    EXPECT_EQ(panel->HitTest(378, 306), pasted);   // in sight on the tab shown
}

TEST_F(PV20DesignWindow, AThemeButtonRefusedForWantOfASourceOrATabSaysWhatToDo)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    CPV20View* view = View(doc);
    Activate(view);
    auto dragOver = [&] {
        QMimeData* data = CreateGalleryImageDragData(kDesigner);
        const bool accepted = DragInto(view, data, false);
        delete data;
        frame->IdlePass();
        return accepted;
    };
    EXPECT_FALSE(dragOver());
    EXPECT_EQ(frame->PaneText(ID_INDICATOR_STATUS2).toStdString(),
              "No source to take the button: add a source (Add Source, F2) and a tab (Add Tab, F3), then drop the "
              "button on the tab.");
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    CPV20Panel* panel = doc->GetCurrentPanel();
    panel->SetCurrentSourceId(panel->m_sources.front()->m_nSourceId);
    EXPECT_FALSE(dragOver());
    EXPECT_EQ(frame->PaneText(ID_INDICATOR_STATUS2).toStdString(),
              "This source has no tab to take the button: add one with Add Tab (F3), then drop the button on it.");
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    EXPECT_TRUE(dragOver());
}

// Also tests CmdTarget and PV20Grids.
// The design view's rules without a window: selection, dragging with its
// threshold and snap, arrows, hints, the guide grids and their stored value,
// and the editing commands.
#include "PanelFixture.h"
#include "support/PeakMemory.h"
#include "support/SparseFiles.h"

#include "commands/CJyCommand.h"
#include "model/AppClipboard.h"
#include "model/CMacro.h"
#include "panel/PV20DesignController.h"
#include "panel/PV20Grids.h"
#include "platform/settings/Profile.h"
#include "platform/doc/CmdTarget.h"

#include <algorithm>
#include <filesystem>
#include <set>

using namespace panelfixture;

namespace {
constexpr uint32_t kDesigner = 0x10001;

// Stands in for the window: the controller asks it for repaints and frame changes, and the tests
// read what was asked.
struct RecordingSink : DesignViewSink {
    void InvalidateAll() override { ++all; }
    void InvalidateLogicalRect(const RECT& r) override { rects.push_back(r); }
    void ResizeFrame() override { ++resizes; }
    int all = 0, resizes = 0;
    std::vector<RECT> rects;
};

class PV20Design : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The sizes matter to the tests: the designer button is 100 by 40, which decides where
        // clicks hit, where its edges snap and where the clamp stops it.
        gallery.AddFilled({{PV20_BACKGROUND, 8, 8, 1}, {PV20_SOURCE_BUTTON, 100, 40, 2}, {PV20_TAB_BUTTON_0, 100, 30, 3},
                           {PV20_TAB_BUTTON_1, 100, 30, 3}, {kDesigner, 100, 40, 4}});
        // The clipboard is global, so it is emptied before and after each test; otherwise a copy
        // left by one test could be pasted in another.
        g_appClipboard.Clear();
        doc = New();
        panel = doc->GetCurrentPanel();
        doc->OnAddSource();
        // The source is made current before it is fetched and before the tab is added. Each test
        // thus starts with source 0, its own button and tab 0.
        panel->SetCurrentSourceId(0);
        source = panel->GetCurrentSource();
        doc->OnAddTab();
        ctl = std::make_unique<PV20DesignController>(doc.get(), &sink);
        ctl->AddCommandsTo(commands);
    }
    void TearDown() override
    {
        // The controller was built on the document's raw pointer, so it goes first, while the
        // document is still there.
        ctl.reset();
        g_appClipboard.Clear();
        ProjectFixture::TearDown();
    }
    // A designer button dropped on the current tab, at (368, 296).
    CPV20Button* Drop()
    {
        doc->ApplyGalleryImage(kDesigner);
        // A new button goes to the front of the list, ahead of the source and tab buttons. Several
        // tests rely on this order.
        return source->m_buttons.front().get();
    }
    void Click(const CPV20Button* b) { ctl->LeftButtonDown(b->m_position.x + 10, b->m_position.y + 10); }
    bool Run(unsigned id)
    {
        // Works like a menu: the first call only asks for the command's state, the second, without
        // a CCmdUI, carries it out. False means no handler, a disabled command or a handler that
        // declined.
        CCmdUI ui(id);
        if (!commands.OnCmdMsg(id, &ui) || !ui.m_bEnabled) return false;
        return commands.OnCmdMsg(id, nullptr);
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> out;
        // Leaves out the source and tab buttons, so the result is the designer buttons alone,
        // front first.
        for (const auto& b : source->m_buttons)
            if (b->GetImageGroup() == 1) out.push_back(b->m_strLabel);
        return out;
    }

    GalleryScope gallery;
    std::unique_ptr<CPV20Doc> doc;
    CPV20Panel* panel = nullptr;
    CPV20Source* source = nullptr;
    RecordingSink sink;
    CCmdTarget commands;
    std::unique_ptr<PV20DesignController> ctl;
};
} // namespace

TEST_F(PV20Design, ClickSelectsThroughTheButtonsMacroAndEmptySpaceDeselects)
{
    CPV20Button* b = Drop();
    Click(b);
    ASSERT_EQ(ctl->GetSelectedButton(), b);
    // Selecting on the screen also makes the button's macro data current in the document, found by
    // panel id, source id and button id.
    const CButtonData* key = doc->GetCurrentButtonData();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(int(key->m_nZone), panel->m_nPanelId);
    EXPECT_EQ(int(key->m_nSource), source->m_nSourceId);
    EXPECT_EQ(int(key->m_nKey), b->m_nButtonId);
    EXPECT_EQ(doc->m_strStatusText1, "(X,Y) 368,296");
    EXPECT_EQ(doc->m_strStatusText2,
              "Left-Click and drag button to move! Use Ctrl & Left-Click to move the Button's Label/Icon");
    // The status texts reach the panes.
    CCmdUI pane(ID_INDICATOR_STATUS1);
    doc->OnCmdMsg(ID_INDICATOR_STATUS1, &pane);
    EXPECT_EQ(pane.m_text.value_or(""), "(X,Y) 368,296");

    // No button lies at this point, so both the controller's selection and the document's current
    // data are dropped.
    ctl->LeftButtonDown(700, 470);
    EXPECT_EQ(ctl->GetSelectedButton(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
}

TEST_F(PV20Design, DragWaitsForTheThresholdThenPutsTheTopLeftAtThePointer)
{
    CPV20Button* b = Drop();
    // Dropping the button already changed the document. The flag is cleared so that the last check
    // sees the drag alone.
    doc->SetModifiedFlag(false);
    Click(b);   // pressed at (378, 306)
    // 408 - 378 and 336 - 306 are both exactly 30, which does not yet start the drag. The next
    // move is 32 across and only 6 up, so one axis is enough.
    ctl->MouseMove(408, 336, true, false);   // 30 units: nothing yet
    EXPECT_EQ(b->m_position, (POINT{368, 296}));
    ctl->MouseMove(410, 300, true, false);   // beyond: the top-left jumps to the pointer
    EXPECT_EQ(b->m_position, (POINT{410, 300}));
    // Beyond the clamp the button stops; the refused part stays with the pointer.
    ctl->MouseMove(700, 300, true, false);
    // With a width of 100 the right edge stands at 704, the furthest it may go.
    EXPECT_EQ(b->m_position.x, 604);
    // The pointer has come back by 10 but is still 86 to the right of the stopped edge, so the
    // button must not move yet.
    ctl->MouseMove(690, 300, true, false);
    EXPECT_EQ(b->m_position.x, 604);
    ctl->LeftButtonUp(690, 300);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PV20Design, CaptureLostMidDragKeepsTheMoveAsAChange)
{
    CPV20Button* b = Drop();
    doc->SetModifiedFlag(false);
    Click(b);
    ctl->MouseMove(450, 350, true, false);
    // Losing the capture ends the drag as a release would: the button stays where it was dragged
    // and is not put back.
    ctl->CaptureLost();
    EXPECT_EQ(b->m_position, (POINT{450, 350}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(ctl->IsDragging());
}

TEST_F(PV20Design, DragSnapsAnEdgeOntoTheNearestGridLine)
{
    CPV20Button* b = Drop();
    ctl->Grids().OnSelectGrid(0);   // shows and snaps: lines at x 202, 290, 378
    Click(b);
    // Left edge 284 comes within 20 of 290: the button moves onto the line.
    ctl->MouseMove(284, 300, true, false);
    // The right edge, at 384, is just as near to the line at 378, but that would pull the button
    // to 278. The line at 290 wins.
    EXPECT_EQ(b->m_position.x, 290);
}

TEST_F(PV20Design, ArrowsMoveDesignerButtonsAndCtrlMovesLabelsOnly)
{
    CPV20Button* b = Drop();
    b->SetLabel("Vol");
    b->m_labelCentre = {50, 20};
    CPV20Button* own = source->GetSourceButton();
    Click(b);
    doc->SetModifiedFlag(false);
    // From (368, 296), two right and one down give (370, 297).
    ctl->Arrow(2, 0, false);
    ctl->Arrow(0, 1, false);
    EXPECT_EQ(b->m_position, (POINT{370, 297}));
    EXPECT_TRUE(doc->IsModified());
    // Taken after the plain arrows, so that the comparison shows the effect of the Ctrl arrow
    // alone.
    const POINT label = b->m_labelCentre;
    ctl->Arrow(2, 0, true);
    EXPECT_EQ(b->m_labelCentre.x, label.x + 2);
    EXPECT_EQ(b->m_position, (POINT{370, 297}));

    // A source button stays; nothing moved, nothing changed.
    ctl->LeftButtonDown(own->m_position.x + 5, own->m_position.y + 5);
    ASSERT_EQ(ctl->GetSelectedButton(), own);
    const POINT at = own->m_position;
    doc->SetModifiedFlag(false);
    // The arrow is ignored for a source button, and the document must not be marked changed when
    // nothing moved.
    ctl->Arrow(2, 0, false);
    EXPECT_EQ(own->m_position, at);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PV20Design, HintsRepaintTheirRectangleOrEverything)
{
    CUpdateHint rect(HINT_RECT, HintRect{1, 2, 3, 4});
    const Repaint r = RepaintForHint(&rect);
    EXPECT_EQ(r.kind, Repaint::rect);
    EXPECT_EQ(r.area, (RECT{1, 2, 3, 4}));
    // Hints other than the two special ones repaint everything. The last value has every bit set,
    // including those of HINT_RECT and HINT_MACRO, and still must not be taken for either.
    for (uint32_t flags : {0x01u, 0x02u, 0x20u, 0x81u, 0xFFFFFFFFu}) {
        CUpdateHint h(flags);
        EXPECT_EQ(RepaintForHint(&h).kind, Repaint::all) << flags;
    }
    CUpdateHint macro(HINT_MACRO);
    EXPECT_EQ(RepaintForHint(&macro).kind, Repaint::none);
    // An update without a hint says nothing about what changed, so everything is repainted.
    EXPECT_EQ(RepaintForHint(nullptr).kind, Repaint::all);
}

TEST_F(PV20Design, GalleryImageDragLandsAtTheFixedPlaceWithAFreshId)
{
    // A gallery image travels as its number only, without button or macro, so the button has to be
    // built when the drag enters.
    g_appClipboard.Set(CAppClipboard::modeCopy, nullptr, nullptr, CAppClipboard::kindGalleryImage, int(kDesigner));
    ctl->DragEnter(true);
    ASSERT_NE(ctl->DragInButton(), nullptr);
    EXPECT_TRUE(ctl->DragOver(true));
    // Refusing the drop here must not discard the button being dragged in, since the real drop
    // follows.
    EXPECT_FALSE(ctl->DragOver(false));
    ASSERT_TRUE(ctl->Drop(true));
    EXPECT_EQ(ctl->DragInButton(), nullptr);
    const CPV20Button& b = *source->m_buttons.front();
    EXPECT_EQ(b.m_nImageId, kDesigner);
    EXPECT_EQ(b.m_position, (POINT{368, 296}));
    // A button starts with id -1; a value of 0 or more shows that the drop gave it one.
    EXPECT_GE(b.m_nButtonId, 0);
}

// ---- Grids ----------------------------------------------------------------------------

namespace {
// One user grid "A" with a vertical line at 300 in slot 0, current index 2.
Bytes OneGridValue()
{
    // One byte for the number of grids, then for each a zero byte, the version, the number of
    // lines, and the name with its length. Every line is a vertical and a horizontal position of
    // two bytes, so 2C 01 00 00 is 300 and none.
    Bytes v{0x01, 0x00, 0x01, 0x0A, 0x01, 0x41, 0x2C, 0x01, 0x00, 0x00};
    // The nine other slots of four bytes each, all empty.
    v.insert(v.end(), 36, 0x00);
    v.insert(v.end(), {0x02, 0x00, 0x00, 0x00});
    return v;
}
} // namespace

TEST(PV20GridValue, WrittenByHandItLoadsAndIsWrittenBackAlike)
{
    FakeServices fakes;
    PV20Grids g;
    g.Load(OneGridValue());
    // Two built-in grids always come first, so the first user grid has index 2. Only user grids
    // are written back by Save.
    ASSERT_EQ(g.Count(), 3);
    EXPECT_EQ(g.m_grids[2].name, "A");
    EXPECT_EQ(g.m_grids[2].vertical[0], 300);
    EXPECT_EQ(g.m_nCurrent, 2);
    EXPECT_EQ(g.Save(), OneGridValue());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST(PV20GridValue, CountsIndexesAndDamageAreBounded)
{
    FakeServices fakes;
    auto record = [](Bytes& v, char name, int lines) {
        // Writes one grid with a one-letter name and as many lines as asked, each at 10 and 20, so
        // that records with too many lines can be built too.
        v.insert(v.end(), {0x00, 0x01, uint8_t(lines), 0x01, uint8_t(name)});
        for (int i = 0; i < lines; ++i) v.insert(v.end(), {0x0A, 0x00, 0x14, 0x00});
    };
    // Nine user grids: eight load, and the index after the ninth is still read.
    Bytes nine{9};
    for (int i = 0; i < 9; ++i) record(nine, char('A' + i), 10);
    nine.insert(nine.end(), {0x05, 0, 0, 0});
    PV20Grids g;
    g.Load(nine);
    // Two built-in and eight user grids. The ninth record must still be read to its end, or the
    // index 5 would be taken from the middle of it.
    EXPECT_EQ(g.Count(), 10);
    EXPECT_EQ(g.m_nCurrent, 5);

    // Twelve lines in a record: two are passed over, the index follows them.
    Bytes twelve{1};
    record(twelve, 'Z', 12);
    twelve.insert(twelve.end(), {0x02, 0, 0, 0});
    // Loading into the same object replaces the user grids: the count falls from ten to three.
    g.Load(twelve);
    ASSERT_EQ(g.Count(), 3);
    EXPECT_EQ(g.m_nCurrent, 2);

    // A long name is cut to what the menus hold.
    Bytes longName{1, 0x00, 0x01, 0x0A, 0xC8};
    // The length byte C8 promises 200 characters, and all of them must be consumed before the 40
    // bytes of lines, even though only kMaxGridName are kept.
    longName.insert(longName.end(), 200, 'N');
    longName.insert(longName.end(), 40, 0x00);
    longName.insert(longName.end(), {0x02, 0, 0, 0});
    g.Load(longName);
    ASSERT_EQ(g.Count(), 3);
    EXPECT_EQ(g.m_grids[2].name, std::string(kMaxGridName, 'N'));
    EXPECT_EQ(g.m_nCurrent, 2);

    // An index equal to the count becomes 0.
    Bytes v = OneGridValue();
    // The index is in the last four bytes, low byte first. With three grids the valid values are 0
    // to 2, so 3 is one past the end.
    v[v.size() - 4] = 3;
    g.Load(v);
    EXPECT_EQ(g.m_nCurrent, 0);
    // Values over a limit are cut or reset without a message; messages are kept for data that
    // cannot be read.
    EXPECT_TRUE(fakes.messages.shown.empty());

    // Short or damaged: the grids read so far stay, with a message.
    struct Case { const char* what; Bytes value; int grids; };
    const Bytes one = OneGridValue();
    Bytes wrongVersion = one;
    wrongVersion[2] = 2;
    // Twenty bytes end inside the fourth line, so that grid is dropped whole. Without the index
    // the grid itself was complete and stays, giving 3.
    const Case cases[] = {
        {"cut in the record", Bytes(one.begin(), one.begin() + 20), 2},
        {"no index", Bytes(one.begin(), one.end() - 4), 3},
        {"wrong version", wrongVersion, 2},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count below is this case's one message.
        fakes.messages.shown.clear();
        g.Load(c.value);
        EXPECT_EQ(g.Count(), c.grids) << c.what;
        EXPECT_EQ(g.m_nCurrent, 0) << c.what;
        EXPECT_EQ(fakes.messages.shown.size(), 1u) << c.what;
    }
}

TEST(PV20GridValue, RoundTripsThroughTheProfile)
{
    TempProfile profile;
    FakeServices fakes;
    PV20Grids g;
    g.Load(OneGridValue());
    // The value has no room for this flag, so it must be kept in the profile beside the grids.
    // Snap stays off and must come back off.
    g.m_bShow = true;
    g.SaveToProfile();
    PV20Grids back;
    back.LoadFromProfile();
    EXPECT_EQ(back.Save(), OneGridValue());
    EXPECT_TRUE(back.m_bShow);
    EXPECT_FALSE(back.m_bSnap);
}

TEST(PV20GridSnap, FirstListedLineWithinTwentyOfEitherEdge)
{
    PV20Grids g;
    g.m_grids.push_back({"T", {}, {}});
    g.m_nCurrent = 2;
    struct Case { std::array<int16_t, 10> lines; RECT r; int dx; };
    // The offset is line minus edge: 260 - 250 is 10 and 140 - 150 is -10. The nearest edge in the
    // fourth case is 50 away. In the last, a slot of 0 taken as a line would be only 10 from the
    // left edge and give -10.
    const Case cases[] = {
        {{260}, {150, 0, 250, 10}, 10},       // right edge
        {{140, 260}, {150, 0, 250, 10}, -10}, // the first listed line wins
        {{140}, {151, 0, 251, 10}, -10},      // -11, kept even
        {{100}, {150, 0, 250, 10}, 0},        // out of reach
        {{}, {10, 0, 50, 10}, 0},             // empty slots are no lines
    };
    for (const Case& c : cases) {
        g.m_grids[2].vertical = c.lines;
        g.m_grids[2].horizontal = c.lines;
        // Left and right serve as top and bottom too, and both axes get the same lines, so one
        // expected number checks both.
        const POINT s = g.GetSnapOffset({c.r.left, c.r.left, c.r.right, c.r.right});
        EXPECT_EQ(s.x, c.dx);
        EXPECT_EQ(s.y, c.dx);
    }
}

TEST_F(PV20Design, GridCommandsEnableCheckAndEdit)
{
    CCmdUI snap(ID_PV20_SNAP_TO_GRID);
    commands.OnCmdMsg(ID_PV20_SNAP_TO_GRID, &snap);
    EXPECT_FALSE(snap.m_bEnabled);   // hidden grid

    ASSERT_TRUE(Run(ID_PV20_GRID_FIRST + 1));   // Cursor Grid: shown, snapping
    EXPECT_EQ(sink.resizes, 1);
    EXPECT_TRUE(ctl->Grids().m_bShow && ctl->Grids().m_bSnap);
    CCmdUI second(ID_PV20_GRID_FIRST + 1);
    commands.OnCmdMsg(second.m_nID, &second);
    EXPECT_EQ(second.m_nCheck, 1);
    EXPECT_EQ(second.m_text.value_or(""), "Cursor Grid");
    // Only two grids exist here, so the command for index 5 has nothing to select.
    CCmdUI absent(ID_PV20_GRID_FIRST + 5);
    commands.OnCmdMsg(absent.m_nID, &absent);
    EXPECT_FALSE(absent.m_bEnabled);

    // Editing a built-in grid edits a copy of it; with ten grids editing is off.
    for (int i = 0; i < 7; ++i) ctl->Grids().m_grids.push_back({"U", {}, {}});
    ASSERT_TRUE(Run(ID_PV20_EDIT_GRID));
    ASSERT_EQ(ctl->Grids().Count(), 10);
    EXPECT_EQ(ctl->Grids().m_grids[9].name, "Copy of Cursor Grid");
    EXPECT_EQ(ctl->Grids().m_grids[9].vertical, ctl->Grids().m_grids[1].vertical);
    EXPECT_EQ(ctl->Grids().m_nCurrent, 9);
    EXPECT_TRUE(ctl->Grids().IsEditing());
    EXPECT_EQ(services.messages.Last(), "A new Grid named 'Copy of Cursor Grid' has been created");
    // Back on a built-in grid with all ten places taken, no copy can be made, so editing stays off
    // and the count stays at ten.
    ctl->Grids().OnSelectGrid(1);
    ctl->Grids().OnEditGrid();
    EXPECT_EQ(ctl->Grids().Count(), 10);
    EXPECT_FALSE(ctl->Grids().m_bEdit);

    // Hiding turns snap off and disables it.
    ASSERT_TRUE(Run(ID_PV20_SHOW_GRID));
    CCmdUI off(ID_PV20_SNAP_TO_GRID);
    commands.OnCmdMsg(off.m_nID, &off);
    EXPECT_FALSE(off.m_bEnabled);
    EXPECT_FALSE(ctl->Grids().m_bSnap);
}

TEST_F(PV20Design, GuideLinesComeOutOfTheRulerAndGoBackWithoutTouchingTheProject)
{
    // The answer must be queued before the command runs, because the command asks for the name at
    // once.
    services.dialogs.promptAnswers.push_back("Mine");
    ASSERT_TRUE(Run(ID_PV20_NEW_GRID));
    ASSERT_TRUE(Run(ID_PV20_SHOW_GRID));
    ASSERT_TRUE(Run(ID_PV20_EDIT_GRID));
    ASSERT_TRUE(ctl->Grids().IsEditing());
    doc->SetModifiedFlag(false);
    // A negative x lies on the left ruler. The pointer moves there before the press, as it would
    // with a real mouse.
    ctl->MouseMove(-10, 200, false, false);   // left ruler: the first free vertical slot
    ctl->LeftButtonDown(-10, 200);
    ctl->MouseMove(300, 200, true, false);
    ctl->LeftButtonUp(300, 200);
    const CGuideGrid& g = ctl->Grids().m_grids[2];
    EXPECT_EQ(g.name, "Mine");
    EXPECT_EQ(g.vertical[0], 300);
    // Picked up near the line and dropped on the ruler: gone.
    ctl->MouseMove(303, 200, false, false);
    // The pointer is 3 away from the line at 300 and still picks it up. Dropping it at a negative
    // x sets the slot to 0, which means no line.
    ctl->LeftButtonDown(303, 200);
    ctl->LeftButtonUp(-5, 200);
    EXPECT_EQ(ctl->Grids().m_grids[2].vertical[0], 0);
    // The grids belong to the user's profile and not to the design, so editing them leaves the
    // document unmodified.
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(Run(ID_PV20_DELETE_GRID));
    EXPECT_EQ(ctl->Grids().Count(), 2);
    // Only the built-in grids are left, and the selection falls back to the first of them.
    EXPECT_EQ(ctl->Grids().m_nCurrent, 0);
}

// ---- Editing ----------------------------------------------------------------------

TEST_F(PV20Design, FrontAndBackReorderTheSourcesDesignerButtons)
{
    struct Case { unsigned command; int pick; std::vector<std::string> after; };
    const Case cases[] = {
        {ID_PV20_BRING_TO_BACK, 0, {"B", "C", "A"}},
        {ID_PV20_BRING_TO_BACK, 1, {"A", "C", "B"}},
        {ID_PV20_BRING_TO_FRONT, 2, {"C", "A", "B"}},
    };
    for (const Case& c : cases) {
        // Clears the designer buttons of the previous case but keeps the source and tab buttons.
        std::erase_if(source->m_buttons, [](const auto& b) { return b->GetImageGroup() == 1; });
        // Each drop goes to the front, so dropping C, B, A gives the order A, B, C. Sending index
        // 0 to the back then gives B, C, A.
        for (const char* label : {"C", "B", "A"}) Drop()->SetLabel(label);
        CPV20Button* b = source->m_buttons[size_t(c.pick)].get();
        // All three lie on the same spot, so a click could reach only one of them. The selection
        // goes through the document by id.
        doc->SelectButtonData(panel->m_nPanelId, source->m_nSourceId, 0, b->m_nButtonId);
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Labels(), c.after);
    }
    // The first cannot go further forward.
    doc->SelectButtonData(panel->m_nPanelId, 0, 0, source->m_buttons.front()->m_nButtonId);
    EXPECT_FALSE(Run(ID_PV20_BRING_TO_FRONT));
}

TEST_F(PV20Design, CopyPastesRepeatedlyCutOnceWithItsCommands)
{
    CPV20Button* b = Drop();
    b->SetLabel("Vol");
    Click(b);
    // Gives the button one command, so that the end of the test can tell whether the macro
    // travelled along with it.
    doc->GetCurrentButtonData()->m_macro.Add(CJyCommand::CreateFromBytes(Bytes{0x42, 0x05}));
    ASSERT_TRUE(Run(ID_PV20_EDIT_COPY));
    ASSERT_TRUE(Run(ID_PV20_EDIT_PASTE));
    ASSERT_TRUE(Run(ID_PV20_EDIT_PASTE));
    ASSERT_EQ(Labels().size(), 3u);
    std::set<int> ids;
    for (const auto& x : source->m_buttons) ids.insert(x->m_nButtonId);
    // Neither paste may reuse the id of the original, since the macro data is looked up by id.
    EXPECT_EQ(ids.size(), source->m_buttons.size());   // every id fresh
    EXPECT_EQ(source->m_buttons.front()->m_position, (POINT{368, 296}));

    // The pasted buttons cover the original, so it is selected by its id. The pointer is still
    // good because the list holds owning pointers, and its growth does not move the buttons.
    doc->SelectButtonData(panel->m_nPanelId, source->m_nSourceId, 0, b->m_nButtonId);
    ASSERT_EQ(ctl->GetSelectedButton(), b);
    ASSERT_TRUE(Run(ID_PV20_EDIT_CUT));
    EXPECT_EQ(Labels().size(), 2u);
    ASSERT_TRUE(Run(ID_PV20_EDIT_PASTE));
    EXPECT_FALSE(Run(ID_PV20_EDIT_PASTE));   // the clipboard is empty now
    const CPV20Button& pasted = *source->m_buttons.front();
    // The pasted button has a new id, so its data must be found under that id and hold the one
    // command.
    const CButtonData* key = doc->m_buttonBag.Find(panel->m_nPanelId, source->m_nSourceId, 0, pasted.m_nButtonId);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_macro.GetSize(), 1);
}

TEST_F(PV20Design, PasteOntoASourceWithoutThatTabLandsOnTheCurrentTab)
{
    doc->OnAddTab();   // tab 1, current
    CPV20Button* b = Drop();
    ASSERT_EQ(b->m_nTabIndex, 1u);
    Click(b);
    ASSERT_TRUE(Run(ID_PV20_EDIT_COPY));
    // The copy must survive the change of source. The new source gets only tab 0, so the button's
    // tab 1 does not exist there.
    doc->OnAddSource();
    panel->SetCurrentSourceId(1);
    CPV20Source* other = panel->GetCurrentSource();
    doc->OnAddTab();
    ASSERT_TRUE(Run(ID_PV20_EDIT_PASTE));
    EXPECT_EQ(other->m_buttons.front()->m_nTabIndex, 0u);
}

TEST_F(PV20Design, DeleteTakesTheButtonTheTabOrTheWholeSource)
{
    CPV20Button* b = Drop();
    Click(b);
    ASSERT_TRUE(Run(ID_PV20_DELETE_BUTTON));
    EXPECT_TRUE(Labels().empty());
    // Puts a button on the tab again, so that deleting the tab has something to take along.
    Drop();
    CPV20Button* tab = source->GetTabButton(0);
    ctl->LeftButtonDown(tab->m_position.x + 5, tab->m_position.y + 5);
    ASSERT_EQ(ctl->GetSelectedButton(), tab);
    ASSERT_TRUE(Run(ID_PV20_DELETE_BUTTON));
    EXPECT_EQ(source->m_buttons.size(), 1u);   // the source button only
    CPV20Button* own = source->GetSourceButton();
    ctl->LeftButtonDown(own->m_position.x + 5, own->m_position.y + 5);
    ASSERT_TRUE(Run(ID_PV20_DELETE_BUTTON));
    // The whole source has left the panel, so from here only the panel may be asked, not source or
    // own.
    EXPECT_TRUE(panel->m_sources.empty());
}

TEST_F(PV20Design, TabTemplateGoesOutAndComesBackIntoAnotherTab)
{
    CPV20Button* tab0 = source->GetTabButton(0);
    tab0->SetLabel("Music");
    Drop()->SetLabel("Play");
    Drop()->SetLabel("Stop");
    // The export takes the tab whose button is selected, so the click must come first.
    ctl->LeftButtonDown(tab0->m_position.x + 5, tab0->m_position.y + 5);
    const std::string path = profile.dir.File("music.tem");
    ASSERT_TRUE(ctl->ExportTabTo(path));

    doc->OnAddTab();   // tab 1, current, empty
    CPV20Button* tab1 = source->GetTabButton(1);
    ctl->LeftButtonDown(tab1->m_position.x + 5, tab1->m_position.y + 5);
    ASSERT_EQ(source->m_nCurrentTab, 1);
    services.files.choices.push_back(path);
    ASSERT_TRUE(Run(ID_PV20_IMPORT_TAB_TEMPLATE));
    EXPECT_EQ(tab1->m_strLabel, "Music");
    int onTab1 = 0;
    std::set<int> ids;
    for (const auto& b : source->m_buttons) {
        // Counts the two imported buttons. The tab button does not carry its own tab's number
        // here, or the total would be 3.
        onTab1 += b->m_nTabIndex == 1;
        ids.insert(b->m_nButtonId);
    }
    EXPECT_EQ(onTab1, 2);
    // The originals are still on tab 0 with their ids, so the imported ones must have been given
    // new ones.
    EXPECT_EQ(ids.size(), source->m_buttons.size());
    EXPECT_EQ(source->m_nCurrentTab, 1);
}

TEST_F(PV20Design, DamagedTemplatesChangeNothing)
{
    CPV20Button* tab0 = source->GetTabButton(0);
    Drop();
    ctl->LeftButtonDown(tab0->m_position.x + 5, tab0->m_position.y + 5);
    const std::string good = profile.dir.File("good.tem");
    ASSERT_TRUE(ctl->ExportTabTo(good));
    const Bytes bytes = ReadWholeFile(good);
    const Bytes before = Store(*source);

    CPV20Button designer;
    designer.m_nImageId = kDesigner;
    // A complete button record, but not of a tab button, which is what a tab template has to start
    // with.
    const Bytes notATab = Store(designer);
    Bytes hugeCount = bytes;
    // The button count follows the tab button's record. Setting its lowest byte to FF and its
    // highest to 7F claims 0x7F0000FF buttons, over two thousand million, where the file holds
    // one.
    hugeCount[Store(*tab0).size()] = 0xFF;
    hugeCount[Store(*tab0).size() + 3] = 0x7F;
    for (const Bytes& damaged : {Bytes(bytes.begin(), bytes.end() - 3), notATab, hugeCount}) {
        WriteFileAtomically(good, damaged);
        services.messages.shown.clear();
        EXPECT_FALSE(ctl->ImportTabFrom(good));
        EXPECT_EQ(services.messages.shown.size(), 1u);
        // Comparing the stored bytes covers every field that is saved, so a half-finished import
        // would show.
        EXPECT_EQ(Store(*source), before);
    }
    // The source import acts on the selected source button, so that one is clicked before the same
    // check is made for it.
    WriteFileAtomically(good, Bytes{1, 2, 3});
    ctl->LeftButtonDown(source->GetSourceButton()->m_position.x + 5, source->GetSourceButton()->m_position.y + 5);
    EXPECT_FALSE(ctl->ImportSourceFrom(good));
    EXPECT_EQ(Store(*source), before);
}

TEST_F(PV20Design, SourceTemplateKeepsTheSourcesOwnButtonAndName)
{
    // The template: another source with a designer button and its own source button.
    CPV20Source other;
    other.m_strName = "Template";
    other.m_nSourceId = 7;
    auto own = std::make_unique<CPV20Button>();
    own->SetImage(10, 10, PV20_SOURCE_BUTTON);
    own->m_nButtonId = 7;
    other.m_buttons.push_back(std::move(own));
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_unique<CPV20Button>();
        b->SetImage(200, 200, kDesigner);
        b->m_nButtonId = 40;   // the same id twice
        other.m_buttons.push_back(std::move(b));
    }
    const std::string path = profile.dir.File("src.tem");
    ASSERT_TRUE(other.SaveToFile(path));

    source->m_strName = "Tuner";
    CPV20Button* mine = source->GetSourceButton();
    ctl->LeftButtonDown(mine->m_position.x + 5, mine->m_position.y + 5);
    services.files.choices.push_back(path);
    ASSERT_TRUE(Run(ID_PV20_IMPORT_SOURCE_TEMPLATE));
    EXPECT_EQ(source->m_strName, "Tuner");
    EXPECT_EQ(source->m_nSourceId, 0);
    // The same object, not an equal copy: the source keeps its own button, and the template's is
    // left out.
    EXPECT_EQ(source->GetSourceButton(), mine);
    // The source's own button and the two designer buttons of the template. The tab the source had
    // before is gone.
    ASSERT_EQ(source->m_buttons.size(), 3u);
    EXPECT_NE(source->m_buttons[1]->m_nButtonId, source->m_buttons[2]->m_nButtonId);
    EXPECT_EQ(source->m_nCurrentTab, -1);   // the template had no tabs
}

TEST_F(PV20Design, CtrlDragMovesTheLabelOfAnyButtonAndLeavesTheButton)
{
    CPV20Button* own = source->GetSourceButton();
    own->SetLabel("Tuner");
    own->m_labelCentre = {50, 20};
    const POINT at = own->m_position;
    // Pressed at the label's centre, measured from the button's corner.
    ctl->LeftButtonDown(at.x + 50, at.y + 20);
    ASSERT_EQ(ctl->GetSelectedButton(), own);
    doc->SetModifiedFlag(false);
    ctl->MouseMove(at.x + 50, at.y + 25, true, true);   // within the threshold
    EXPECT_EQ(own->m_labelCentre, (POINT{50, 20}));
    // Beyond it the label follows from the press point, the button stays.
    ctl->MouseMove(at.x + 50 + 32, at.y + 20, true, true);
    // The first move, 32 across, passes the threshold of 30; a second one checks that the label
    // goes on following.
    ctl->MouseMove(at.x + 50 + 36, at.y + 20, true, true);
    EXPECT_EQ(own->m_position, at);
    EXPECT_GT(own->m_labelCentre.x, 50);
    ctl->LeftButtonUp(0, 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PV20Design, TemplatesPastTheProjectBoundAreRefusedBeforeReading)
{
    CPV20Button* tab0 = source->GetTabButton(0);
    Drop();
    ctl->LeftButtonDown(tab0->m_position.x + 5, tab0->m_position.y + 5);
    const std::string tab = profile.dir.File("tab.tem");
    ASSERT_TRUE(ctl->ExportTabTo(tab));
    const std::string src = profile.dir.File("src.tem");
    ASSERT_TRUE(ctl->ExportSourceTo(src));
    const Bytes before = Store(*source);
    // One byte more than 8 MiB, and 200 MiB.
    for (uint64_t size : {(uint64_t(8) << 20) + 1, uint64_t(200) << 20}) {
        for (const std::string& path : {tab, src}) {
            SCOPED_TRACE(path + " " + std::to_string(size));
            ResizeSparse(path, size);
            // Each import needs its own kind of button selected; with the wrong one it could fail
            // for another reason than the size.
            if (path == src)
                ctl->LeftButtonDown(source->GetSourceButton()->m_position.x + 5,
                                    source->GetSourceButton()->m_position.y + 5);
            else
                ctl->LeftButtonDown(tab0->m_position.x + 5, tab0->m_position.y + 5);
            services.messages.shown.clear();
            bool ok = true;
            // Reading even the smaller file whole would take more than 8 MiB, so growth below 4
            // MiB shows that it was refused before its content was loaded.
            const size_t grown = PeakGrowth([&] { ok = path == src ? ctl->ImportSourceFrom(path) : ctl->ImportTabFrom(path); });
            EXPECT_FALSE(ok);
            EXPECT_LT(grown, size_t(4) << 20);
            ASSERT_EQ(services.messages.shown.size(), 1u);
            // The user must be told which file was refused, so the message has to contain its
            // path.
            EXPECT_NE(services.messages.Last().find(path), std::string::npos) << services.messages.Last();
            EXPECT_EQ(Store(*source), before);
        }
    }
    std::filesystem::remove(tab);
    std::filesystem::remove(src);
}

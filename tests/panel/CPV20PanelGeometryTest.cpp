// Also tests CPV20Button and CPV20Source.
// Places, labels, moves, hit tests and drawing of a touch-panel design on
// small galleries made in memory.
#include "PanelFixture.h"

#include "platform/gfx/Painter.h"

using namespace panelfixture;

namespace {
constexpr uint8_t kVisible = 1;   // index 0 is every fixture image's colour key

// A tab frame that covers the whole area buttons may move in, but for the
// columns [holeFrom, holeTo) (panel coordinates), which are key pixels.
std::unique_ptr<CBtnGalleryImage> Frame(int holeFrom = 0, int holeTo = 0)
{
    const int w = kPanelWidth - kTabFrameX, h = kPanelHeight - kTabFrameY;
    Bytes px(size_t(w * h), kVisible);
    for (int y = 0; y < h; ++y)
        for (int x = holeFrom; x < holeTo; ++x) px[size_t(y * w + x - kTabFrameX)] = 0;
    return MakeImage(PV20_TAB_FRAME, w, h, px, 0);
}

CPV20Button ButtonAt(int x, int y, uint32_t image = 0x70001)
{
    CPV20Button b;
    b.m_nImageId = image;
    b.m_position = {x, y};
    return b;
}
} // namespace

TEST(PanelGeometry, LabelSitsAroundItsCentreAndKeepsTenPixelsOverTheImage)
{
    GalleryScope gallery;
    gallery.Add(Filled(0x70001, 40, 30, kVisible, 0));
    CPV20Button b = ButtonAt(100, 200);
    b.m_labelSize = {5, 7};
    b.m_labelCentre = {20, 10};
    EXPECT_EQ(b.GetLabelRect(false), (RECT{117, 206, 122, 213}));

    struct Case {
        POINT centre;
        SIZE size;
        POINT clamped;
    } cases[] = {
        {{20, 10}, {5, 7}, {20, 10}},    // inside: untouched
        {{-20, 10}, {6, 7}, {7, 10}},    // right edge pulled back to 10
        {{50, 10}, {5, 7}, {33, 10}},    // left edge pulled back to 40 - 10
        {{20, -9}, {5, 8}, {20, 6}},     // bottom edge pulled down to 10
        {{20, 60}, {5, 7}, {20, 24}},    // top edge pulled up to 30 - 10
    };
    for (const Case& c : cases) {
        b.m_labelSize = c.size;
        b.m_labelCentre = c.centre;
        b.ClampLabel();
        EXPECT_EQ(b.m_labelCentre, c.clamped) << c.centre.x << "," << c.centre.y;
    }
    // A label move answers what the clamp took away.
    b.m_labelSize = {6, 7};
    b.m_labelCentre = {20, 10};
    EXPECT_EQ(b.MoveLabelBy(-40, 0), (POINT{-27, 0}));
    EXPECT_EQ(b.m_labelCentre, (POINT{7, 10}));
}

TEST(PanelGeometry, MovesStayInTheFrameOnEvenColumns)
{
    GalleryScope gallery;
    gallery.Add(Filled(0x70001, 4, 4, kVisible, 0));
    gallery.Add(Frame());
    struct Case {
        POINT from, by, to, rest;
    } cases[] = {
        {{200, 200}, {403, 0}, {604, 200}, {-1, 0}},     // 603 becomes 604
        {{600, 200}, {10, 0}, {604, 200}, {6, 0}},       // stops at 604
        {{200, 450}, {0, 10}, {200, 453}, {0, 7}},       // stops at 453
        {{200, 200}, {-500, -500}, {132, 140}, {-432, -440}},
        {{200, 200}, {1, 1}, {202, 201}, {-1, 0}},
    };
    for (const Case& c : cases) {
        CPV20Button b = ButtonAt(c.from.x, c.from.y);
        EXPECT_EQ(b.MoveBy(c.by.x, c.by.y), c.rest) << c.from.x << "+" << c.by.x;
        EXPECT_EQ(b.m_position, c.to) << c.from.x << "+" << c.by.x;
    }
    // Without its image a button does not move.
    CPV20Button lost = ButtonAt(200, 200, 0x7FFFF);
    EXPECT_EQ(lost.MoveBy(10, 10), (POINT{10, 10}));
    EXPECT_EQ(lost.m_position, (POINT{200, 200}));
}

TEST(PanelGeometry, MoveOverAHoleInTheFrameIsRefusedAtTheColumnItWouldTake)
{
    GalleryScope gallery;
    gallery.Add(Filled(0x70001, 4, 4, kVisible, 0));
    gallery.Add(Frame(431, 440));
    CPV20Button b = ButtonAt(200, 200);
    // 427 is clear of the hole, but the button would stand at 428 and cover 431.
    EXPECT_EQ(b.MoveBy(227, 0), (POINT{227, 0}));
    EXPECT_EQ(b.m_position, (POINT{200, 200}));
    EXPECT_EQ(b.MoveBy(225, 0), (POINT{-1, 0}));
    EXPECT_EQ(b.m_position, (POINT{426, 200}));
    // Key pixels of the button itself may stand over the hole.
    gallery.Add(MakeImage(0x70002, 4, 1, Bytes{kVisible, 0, 0, 0}, 0));
    CPV20Button thin = ButtonAt(200, 200, 0x70002);
    EXPECT_EQ(thin.MoveBy(228, 0), (POINT{0, 0}));
}

TEST(PanelGeometry, SourcesTakeTheirRowPlacesAndKeepThemWhenOneGoes)
{
    const POINT expected[] = {{52, 6}, {150, 6}, {248, 6}, {346, 6}, {444, 6}, {542, 6}, {52, 6}, {150, 6}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(CPV20Panel::GetSourceButtonPosition(i), expected[i]) << i;

    GalleryScope gallery;
    gallery.Add(Filled(PV20_SOURCE_BUTTON, 90, 40, kVisible, 0));
    gallery.Add(Frame());
    CPV20Panel panel;
    for (int id = 0; id < 12; ++id) ASSERT_NE(panel.AddSource("S" + std::to_string(id), id), nullptr);
    EXPECT_EQ(panel.AddSource("one too many", 12), nullptr);
    EXPECT_EQ(panel.m_sources.size(), 12u);
    CPV20Source* s3 = panel.FindSource(3);
    ASSERT_NE(s3, nullptr);
    CPV20Button* b3 = s3->GetSourceButton();
    EXPECT_EQ(b3->m_nButtonId, 3);
    EXPECT_EQ(b3->m_nTabIndex, kCommonTab);
    EXPECT_EQ(b3->m_strLabel, "S3");
    EXPECT_EQ(s3->m_nCurrentTab, -1);

    ASSERT_TRUE(panel.RemoveSource(panel.FindSource(1)));
    EXPECT_FALSE(panel.RemoveSource(nullptr));
    // Source buttons stand above the frame: placed directly, not moved.
    EXPECT_EQ(panel.FindSource(2)->GetSourceButton()->m_position, (POINT{150, 6}));
    EXPECT_EQ(panel.FindSource(3)->GetSourceButton()->m_position, (POINT{248, 6}));
    EXPECT_EQ(panel.FindSource(7)->GetSourceButton()->m_position, (POINT{52, 6}));
    EXPECT_EQ(panel.FreeSourceId(), 1);
}

TEST(PanelGeometry, TabsComeAndGoWithTheirButtons)
{
    GalleryScope gallery;
    for (uint32_t id : {PV20_SOURCE_BUTTON, PV20_TAB_BUTTON_0, PV20_TAB_BUTTON_1, PV20_TAB_BUTTON_2, 0x70001u})
        gallery.Add(Filled(id, 20, 10, kVisible, 0));
    CPV20Panel panel;
    CPV20Source* s = panel.AddSource("DVD", 0);
    panel.SetCurrentSourceId(0);
    std::unique_ptr<CPV20Button> probe;
    EXPECT_FALSE(panel.AddButtonToCurrentTab(probe));   // no tab yet

    const POINT places[] = {{174, 98}, {318, 98}, {450, 98}};
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        CPV20Button* tab = s->AddTab("---");
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->m_position, places[i]);
        EXPECT_EQ(tab->m_nTabIndex, kCommonTab);
        EXPECT_EQ(s->m_nCurrentTab, i);
        ids.push_back(tab->m_nButtonId);
    }
    EXPECT_EQ(s->AddTab("---"), nullptr);
    EXPECT_EQ(s->GetTabCount(), 3);
    // Ids are fresh: not the source button's 0, not each other's.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(panel.AddButtonToCurrentTab(probe));    // a null button only asks
    s->m_nCurrentTab = 1;
    auto onTab1 = std::make_unique<CPV20Button>();
    onTab1->SetImage(300, 300, 0x70001);
    onTab1->m_nButtonId = s->FreeButtonId();
    ASSERT_TRUE(panel.AddButtonToCurrentTab(onTab1));
    EXPECT_EQ(s->m_buttons.front()->m_nTabIndex, 1u);   // in front of everything
    EXPECT_EQ(s->m_buttons.front()->m_nButtonId, 4);

    EXPECT_EQ(s->RemoveTab(1), s->GetTabButton(0));
    EXPECT_EQ(s->m_nCurrentTab, 0);
    EXPECT_EQ(s->FindButton(4), nullptr);
    EXPECT_EQ(s->GetTabCount(), 2);
    s->RemoveButton(s->GetTabButton(0));   // a tab button takes its tab with it
    EXPECT_EQ(s->m_nCurrentTab, 2);
    EXPECT_EQ(s->RemoveTab(2), nullptr);
    EXPECT_EQ(s->m_nCurrentTab, -1);
    EXPECT_EQ(s->m_buttons.size(), 1u);    // the source button
}

TEST(PanelGeometry, HitTestsChooseSourcesTabsAndButtons)
{
    GalleryScope gallery;
    for (uint32_t id : {PV20_SOURCE_BUTTON, PV20_TAB_BUTTON_0, PV20_TAB_BUTTON_1, 0x70001u})
        gallery.Add(Filled(id, 20, 10, kVisible, 0));
    // Only its label area makes this one hit.
    gallery.Add(Filled(0x70002, 20, 10, kVisible, 0))->m_rcLabel = RECT{5, 2, 15, 8};
    CPV20Panel panel;
    CPV20Source* s = panel.AddSource("A", 0);
    panel.AddSource("B", 1);
    s->AddTab("one");
    s->AddTab("two");
    auto onTab0 = std::make_unique<CPV20Button>();
    onTab0->SetImage(300, 300, 0x70001);
    onTab0->m_nTabIndex = 0;
    CPV20Button* tab0Button = onTab0.get();
    s->InsertButtonAtFront(std::move(onTab0));
    auto common = std::make_unique<CPV20Button>();
    common->SetImage(400, 300, 0x70002);
    common->m_nTabIndex = kCommonTab;
    CPV20Button* commonButton = common.get();
    s->m_buttons.push_back(std::move(common));

    EXPECT_EQ(panel.HitTest(305, 305), nullptr);   // no source chosen yet
    EXPECT_EQ(panel.HitTest(57, 11), s->GetSourceButton());
    EXPECT_EQ(panel.m_nCurrentSource, 0);
    EXPECT_EQ(s->m_nCurrentTab, 1);
    EXPECT_EQ(panel.HitTest(305, 305), nullptr);   // tab 0's button is hidden
    EXPECT_EQ(panel.HitTest(175, 99), s->GetTabButton(0));
    EXPECT_EQ(s->m_nCurrentTab, 0);
    EXPECT_EQ(panel.HitTest(305, 305), tab0Button);
    EXPECT_EQ(panel.HitTest(319, 305), tab0Button);
    EXPECT_EQ(panel.HitTest(320, 305), nullptr);   // right edge excluded
    EXPECT_EQ(panel.HitTest(401, 301), nullptr);
    EXPECT_EQ(panel.HitTest(406, 303), commonButton);
    EXPECT_EQ(panel.HitTest(155, 11), panel.FindSource(1)->GetSourceButton());
    EXPECT_EQ(panel.m_nCurrentSource, 1);
}

TEST(PanelGeometry, DrawingShowsTheCurrentSourceOnly)
{
    GalleryScope gallery;
    gallery.Add(Filled(PV20_BACKGROUND, kPanelWidth, kPanelHeight, 10));
    gallery.Add(Filled(PV20_SOURCE_BUTTON, 20, 10, 20, 0));
    gallery.Add(Filled(PV20_SOURCE_BUTTON_CURRENT, 20, 10, 21, 0));
    gallery.Add(Filled(PV20_TAB_BUTTON_0, 20, 10, 40, 0));
    gallery.Add(Filled(PV20_TAB_BUTTON_0 - 1, 20, 10, 41, 0));
    gallery.Add(Filled(PV20_TAB_FRAME, 30, 30, 50, 0));
    gallery.Add(Filled(0x70001, 20, 10, 60, 0));
    CPV20Panel panel;
    CPV20Source* s = panel.AddSource("A", 0);
    panel.AddSource("B", 1);
    s->AddTab("");
    auto common = std::make_unique<CPV20Button>();
    common->SetImage(400, 300, 0x70001);
    common->m_nTabIndex = kCommonTab;
    s->m_buttons.push_back(std::move(common));

    // As loaded: no current source, so only the background and the source buttons.
    CPV20Panel loaded;
    Load(loaded, Store(panel));
    auto grey = [](const CArgbBitmap& bmp, int x, int y) { return int(ArgbG(bmp.GetPixel(x, y))); };
    CArgbBitmap before(kPanelWidth, kPanelHeight);
    {
        CPainter g(before);
        loaded.Draw(g);
    }
    EXPECT_EQ(grey(before, 0, 0), 10);
    EXPECT_EQ(grey(before, 55, 8), 20);
    EXPECT_EQ(grey(before, 168, 15), 20);
    EXPECT_EQ(grey(before, 140, 150), 10);   // no tab frame
    EXPECT_EQ(grey(before, 405, 305), 10);   // no common button
    EXPECT_EQ(grey(before, 180, 100), 10);   // no tab button

    loaded.HitTest(55, 8);
    CArgbBitmap after(kPanelWidth, kPanelHeight);
    {
        CPainter g(after);
        loaded.Draw(g);
    }
    EXPECT_EQ(grey(after, 55, 8), 21);       // current-source look
    EXPECT_EQ(grey(after, 168, 15), 20);
    EXPECT_EQ(grey(after, 140, 150), 50);
    EXPECT_EQ(grey(after, 405, 305), 60);
    EXPECT_EQ(grey(after, 180, 100), 41);    // current-tab look
}

TEST(PanelGeometry, RenderedRowsArePaddedToAnEvenLength)
{
    GalleryScope gallery;
    gallery.GreyPalette();
    gallery.Add(MakeImage(0x70001, 3, 2, Bytes{1, 2, 3, 4, 5, 6}, 0));
    CPV20Button b = ButtonAt(200, 200);
    Bytes rows;
    ASSERT_TRUE(b.RenderPixels(rows));
    EXPECT_EQ(rows, (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
    CPV20Button lost = ButtonAt(200, 200, 0x7FFFF);
    EXPECT_FALSE(lost.RenderPixels(rows));
}

TEST(PanelGeometry, TheSecondRowOfSourcesShowsWhileOneOfItIsCurrent)
{
    GalleryScope gallery;
    gallery.Add(Filled(PV20_SOURCE_BUTTON, 20, 10, 20, 0));
    gallery.Add(Filled(PV20_SOURCE_BUTTON_CURRENT, 20, 10, 21, 0));
    CPV20Panel panel;
    for (int id = 0; id < 8; ++id) panel.AddSource("", id);
    EXPECT_EQ(panel.HitTest(151, 7), panel.FindSource(1)->GetSourceButton());   // first row
    panel.SetCurrentSourceId(7);
    EXPECT_EQ(panel.m_nTabRow, 1);
    EXPECT_EQ(panel.HitTest(53, 7), panel.FindSource(6)->GetSourceButton());    // same place, second row
    EXPECT_EQ(panel.m_nTabRow, 1);
    panel.SetCurrentSourceId(2);
    EXPECT_EQ(panel.m_nTabRow, 0);
}

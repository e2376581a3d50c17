// The keypad picture of a multi-zone project without windows: sizes, scale
// and titles of the view, the drag rules, the key marks, the VEXA source
// panel, the hit test and the icons the gallery offers.
// Also tests KeypadViewRules.
#include "MultiZoneFixture.h"

#include "model/CBtnGalleryImage.h"
#include "model/Galleries.h"
#include "model/KeypadViewRules.h"
#include "multizone/MultiZoneKeypadKeys.h"
#include "platform/gfx/Painter.h"

namespace {

TEST(KeypadViewRules, PictureSizesFollowTheKeypadAndThePlatePositions)
{
    CJyPZone zone;
    EXPECT_EQ(KeypadPictureSize(keypadTypeJyPad, &zone), PictureSize{});
    zone.SetJyPad(std::make_unique<CJyPad>());
    struct Case { int master, function, numeric; PictureSize size; } cases[] = {
        {0, -1, -1, {135, 262}},
        {0, 1, -1, {275, 262}},
        {0, 1, 2, {415, 262}},
        // One plate standing at the right: the picture reaches it.
        {2, -1, -1, {415, 262}},
        {0, -1, 2, {415, 262}},
    };
    for (const Case& c : cases) {
        zone.GetJyPad()->SetPlates(c.master, c.function, c.numeric, false);
        EXPECT_EQ(KeypadPictureSize(keypadTypeJyPad, &zone), c.size) << c.master << c.function << c.numeric;
    }
    zone.SetDLVP(std::make_unique<CDLVP>());
    zone.GetDLVP()->SetVariant(CDLVP::variantDLVP11);
    EXPECT_EQ(KeypadPictureSize(keypadTypeDLVP, &zone), (PictureSize{300, 260}));
    zone.GetDLVP()->SetVariant(CDLVP::variantDLVP21);
    EXPECT_EQ(KeypadPictureSize(keypadTypeDLVP, &zone), (PictureSize{440, 260}));
    EXPECT_EQ(KeypadPictureSize(keypadTypeVEXA3, &zone), PictureSize{});
    zone.SetVEXA3(std::make_unique<CVEXA3>());
    EXPECT_EQ(KeypadPictureSize(keypadTypeVEXA3, &zone), (PictureSize{360, 270}));
    EXPECT_EQ(KeypadPictureSize(2, &zone), PictureSize{});
}

TEST(KeypadViewRules, ScaleAndTitles)
{
    EXPECT_EQ(KeypadViewScale(1024), 100);
    EXPECT_EQ(KeypadViewScale(900), 100);
    EXPECT_EQ(KeypadViewScale(899), 85);
    EXPECT_EQ(KeypadViewScale(700), 85);
    EXPECT_EQ(KeypadViewScale(699), 70);
    EXPECT_EQ(ScaleLength(135, 85), 114);
    EXPECT_EQ(ScaleLength(360, 70), 252);
    EXPECT_EQ(KeypadViewTitle(6, 0, 0, 10, ""), "Jy-Pad - Zone 1, Address A");
    EXPECT_EQ(KeypadViewTitle(13, 2, 1, 3, "Den"), "DLVP-1.1 - Zone 2, Address 3 (Den)");
    EXPECT_EQ(KeypadViewTitle(13, 3, 1, 15, ""), "DLVP-2.1 - Zone 2, Address F");
    EXPECT_EQ(KeypadViewTitle(15, 0, 5, 0, "Bar"), "VEXA-3.1/Free - Zone 6, Address 0 (Bar)");
    EXPECT_EQ(KeypadViewTitle(8, 0, 0, 0, "x"), "");
}

TEST(KeypadViewRules, MarksTintAPlainGreyKey)
{
    // Grey 0.5 through each mark: row-vector matrices of the tint helpers.
    const ARGB grey = MakeARGB(255, 128, 128, 128);
    auto through = [&](KeyMark mark, bool has) {
        CImageAttributes a;
        SetKeyMark(a, mark, has);
        return a.Apply(grey);
    };
    // Within one step of rounding.
    auto rgb = [](ARGB c) { return std::tuple{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; };
    auto near = [&](ARGB c, std::tuple<int, int, int> want) {
        auto [r, g, b] = rgb(c);
        auto [wr, wg, wb] = want;
        return std::abs(r - wr) <= 1 && std::abs(g - wg) <= 1 && std::abs(b - wb) <= 1;
    };
    EXPECT_TRUE(near(through(KeyMark::empty, false), {77, 77, 77}));             // dim 0.6
    EXPECT_TRUE(near(through(KeyMark::muteOrPowerOff, true), {122, 242, 122}));  // green 0.95
    EXPECT_TRUE(near(through(KeyMark::muteOrPowerOff, false), {90, 179, 90}));   // green 0.7
    EXPECT_TRUE(near(through(KeyMark::currentSource, true), {255, 128, 128}));   // red 1.0
    EXPECT_TRUE(near(through(KeyMark::currentSource, false), {191, 96, 96}));    // red 0.75
    EXPECT_TRUE(near(through(KeyMark::currentKey, false), {90, 90, 255}));       // blue 1.0
    EXPECT_TRUE(near(through(KeyMark::drag, false), {90, 90, 255}));
    EXPECT_TRUE(near(through(KeyMark::swap, true), {255, 102, 204}));            // magenta 0.8
}

TEST(KeypadViewRules, DropCandidates)
{
    struct Case { int mode, variant; DropKey dragged, target; bool ok; } cases[] = {
        {6, 0, {9, 0x50000, false}, {43, 0x50000, false}, true},
        {6, 0, {9, 0x50000, false}, {11, 0x70000, false}, false},
        // A source face drops on a plain key's face, not the other way.
        {6, 0, {0, 0x10000, true}, {3, 0x20000, false}, true},
        {6, 0, {3, 0x20000, false}, {0, 0x10000, true}, false},
        {13, 2, {0x19, 0x20000, false}, {0x00, 0x20000, true}, true},   // no such rule on the DLVP-1.1
        {13, 3, {0x19, 0x20000, false}, {0x00, 0x20000, true}, false},
        {13, 3, {0x00, 0x20000, true}, {0x1A, 0x20000, false}, false},
        {13, 3, {0x19, 0x20000, false}, {0x1A, 0x20000, false}, true},
        {13, 3, {0x19, 0x20000, true}, {0x00, 0x20000, true}, true},
        {13, 3, {0x01, 0x20000, true}, {0x07, 0x20000, false}, true},
        {15, 0, {0x4B, 0x90000, false}, {-1, -1, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDropCandidate(c.mode, c.variant, c.dragged, c.target), c.ok) << c.dragged.key << " " << c.target.key;
}

TEST(KeypadViewRules, DragArmsOnAKeyAndStartsOutsideTheThreshold)
{
    KeypadDrag drag;
    drag.Press({50, 50}, false, true);
    EXPECT_EQ(drag.GetState(), KeypadDrag::idle);
    drag.Press({50, 50}, true, false);
    EXPECT_EQ(drag.GetState(), KeypadDrag::idle);
    drag.Press({50, 50}, true, true);
    EXPECT_EQ(drag.GetState(), KeypadDrag::armed);
    EXPECT_FALSE(drag.Move({60, 40}, true));   // on the threshold's edge
    EXPECT_FALSE(drag.Move({80, 80}, false));  // another key or button held
    EXPECT_EQ(drag.GetState(), KeypadDrag::armed);
    EXPECT_TRUE(drag.Move({61, 50}, true));
    EXPECT_EQ(drag.GetState(), KeypadDrag::dragging);
    EXPECT_FALSE(drag.Move({90, 50}, true));   // starts once
    EXPECT_TRUE(drag.Release());
    EXPECT_EQ(drag.GetState(), KeypadDrag::idle);
    EXPECT_FALSE(drag.Release());
}

// ---- The document's picture ------------------------------------------------------------------

// A gallery of plain squares: faces 24 x 24 in their groups, a few icons.
void SquareGallery()
{
    g_keypadGallery.RemoveAll();
    auto add = [](uint32_t id, int w, int h, ARGB colour, const char* name) {
        auto img = std::make_unique<CBtnGalleryImage>();
        img->m_dwId = id;
        img->m_strName = name;
        img->SetFromGdiplusBitmap(CArgbBitmap(w, h, colour), MakeARGB(255, 0, 0, 0));
        img->m_ptHotSpot = {w / 2, h / 2};
        g_keypadGallery.Add(std::move(img));
    };
    for (uint32_t face : {0x10000u, 0x20000u, 0x50000u, 0x90000u, 0x870000u, 0x880000u, 0x890000u, 0x8A0000u, 0x8B0000u,
                          0x8C0000u, 0x8D0000u, 0x8E0000u, 0x8F0000u})
        add(face, 24, 24, MakeARGB(255, 200, 200, 200), "FACE");
    add(0x20010, 16, 16, MakeARGB(255, 0, 0, 0), "PLAY");
    add(0x20011, 16, 16, MakeARGB(255, 0, 0, 0), "STOP");
    add(0x2000F, 16, 16, MakeARGB(255, 0, 0, 0), "NOT AN ICON");
    add(0x90010, 16, 16, MakeARGB(255, 0, 0, 0), "ONE");
    add(0x10010, 16, 16, MakeARGB(255, 0, 0, 0), "SOURCE");
}

struct RecordingGallery : ImageListSink {
    void SetImageSize(int, int w, int h) override { size = {w, h}, ids.clear(), ++fills; }
    int AddImage(const CImage&, const std::string&, uintptr_t data, bool) override
    {
        ids.push_back(uint32_t(data));
        return int(ids.size()) - 1;
    }
    std::pair<int, int> size;
    std::vector<uint32_t> ids;
    int fills = 0;
};

class KeypadPicture : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        SquareGallery();
    }
    void TearDown() override
    {
        g_keypadGallery.RemoveAll();
        MultiZoneFixture::TearDown();
    }
    // A QRV-66 with zone 0 current: sources 0 and 2 on keys 0 and 1 of a
    // DLVP-1.1 and a VEXA, and three virtual button lists.
    std::unique_ptr<CQRV66Doc> Project(int mode)
    {
        auto doc = New("QRV-66 Project");
        SquareGallery();   // after the project's own gallery load
        CJyPZone* z = doc->FindZone(0);
        z->SetDLVP(std::make_unique<CDLVP>());
        z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
        z->SetVEXA3(std::make_unique<CVEXA3>());
        z->SetJyPad(std::make_unique<CJyPad>());
        z->GetJyPad()->SetPlates(0, -1, -1, false);
        for (int s : {0, 1, 2}) doc->GetSources()[s]->m_nIconImageId = 0x10010;
        doc->GetSources()[1]->m_nIconImageId = -1;   // unassigned: no panel row
        z->SetSourceKey(0, 0);
        z->SetSourceKey(2, 1);
        for (int id : {0, 1, 2, 3}) z->AddVirtualButtonList(id);
        doc->GetSources()[3]->m_nIconImageId = 0x10010;
        doc->SetCurrentZone(0);
        z->SetCurrentSource(0);
        doc->m_nEditMode = mode;
        return doc;
    }
};

TEST_F(KeypadPicture, AHitSelectsTheKeyAndAMissKeepsZoneAndSource)
{
    auto doc = Project(keypadTypeDLVP);
    CJyPZone* z = doc->FindZone(0);
    // Key 0x09 of the DLVP-1.1 at (231, 51).
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 240, 60), 0x09);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, 0x09);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nSource, 0);
    // A source key makes its source current.
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 100, 20), 0x01);
    EXPECT_EQ(z->GetCurrentSource(), 2);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nSource, 2);
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 2, 2), -1);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    EXPECT_EQ(z->GetCurrentSource(), 2);
    // Other modes hit nothing.
    doc->m_nEditMode = 2;
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 240, 60), -1);
}

TEST_F(KeypadPicture, VexaPanelRowsAreTheAssignedListsForDrawingAndHits)
{
    auto doc = Project(keypadTypeVEXA3);
    CJyPZone* z = doc->FindZone(0);
    const auto rows = MultiZoneKeypadKeys(*doc).VexaPanelRows(*z);
    ASSERT_EQ(rows.size(), 3u);   // list 1 has no assigned source
    EXPECT_EQ(rows[0].rect, (RECT{20, 9, 157, 27}));
    EXPECT_EQ(rows[2].rect, (RECT{20, 45, 157, 63}));
    EXPECT_EQ(rows[2].sourceId, 3);
    // (30, 50) lies in the third row: its source and select key.
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 30, 50), 0x30 + 3);
    EXPECT_EQ(z->GetCurrentSource(), 3);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nSource, 3);

    // The current source's row: blue when its select key is current, red otherwise.
    CArgbBitmap bmp(360, 270, 0xFF969696);
    {
        CPainter g(bmp);
        doc->DrawKeypad(&g, nullptr);
    }
    EXPECT_EQ(bmp.GetPixel(150, 60), 0xFF0000FFu);
    doc->HitTestKeypad(nullptr, 240, 110);   // key 0x4B
    CArgbBitmap red(360, 270, 0xFF969696);
    {
        CPainter g(red);
        doc->DrawKeypad(&g, nullptr);
    }
    EXPECT_EQ(red.GetPixel(150, 60), 0xFFFF0000u);
    EXPECT_EQ(red.GetPixel(150, 15), 0xFF969696u);   // other rows are not filled
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 30, 70), -1);

    // Rows reorder in the zone's list order.
    ASSERT_TRUE(MoveVirtualButtonListTo(*z, 3, 0));
    EXPECT_EQ(z->GetVirtualButtonLists()[0]->m_nSourceId, 3);
    EXPECT_EQ(z->GetVirtualButtonLists()[1]->m_nSourceId, 0);
    EXPECT_EQ(z->GetVirtualButtonLists()[3]->m_nSourceId, 2);
    EXPECT_FALSE(MoveVirtualButtonListTo(*z, 1, 1));
    EXPECT_FALSE(MoveVirtualButtonListTo(*z, 1, 9));
}

TEST_F(KeypadPicture, DrawingMarksKeysAndCreatesNoKeyData)
{
    auto doc = Project(keypadTypeDLVP);
    CJyPZone* z = doc->FindZone(0);
    const size_t records = doc->m_buttonBag.Records().size();
    auto pixel = [&](int x, int y) {
        CArgbBitmap bmp(300, 260, 0xFF969696);
        CPainter g(bmp);
        doc->DrawKeypad(&g, nullptr);
        return bmp.GetPixel(x, y);
    };
    // Key 0x09 without commands is dimmed; the current source's key red.
    EXPECT_EQ(pixel(233, 53), MakeARGB(255, 120, 120, 120));
    EXPECT_EQ(pixel(23, 12), MakeARGB(255, 191, 150, 150));
    EXPECT_EQ(doc->m_buttonBag.Records().size(), records);
    // With a command it is drawn plainly; current, it is blue, also when it is the mute key.
    std::unique_ptr<CJyCommand> cmd = Delay();
    doc->GetKeyMacro(0, 0, 0, 0x09, true)->Add(std::move(cmd));
    EXPECT_EQ(pixel(233, 53), MakeARGB(255, 200, 200, 200));
    z->SetMuteKey(keypadTypeDLVP, 0x09);
    EXPECT_EQ(pixel(233, 53), MakeARGB(255, 190, 242, 190));
    doc->HitTestKeypad(nullptr, 240, 60);
    EXPECT_EQ(pixel(233, 53), MakeARGB(255, 140, 140, 255));
}

TEST_F(KeypadPicture, JyPadPlatesStandAtTheirPositionsAndMarksDrawOverEachOther)
{
    auto doc = Project(keypadTypeJyPad);
    CJyPZone* z = doc->FindZone(0);
    auto picture = [&] {
        CArgbBitmap bmp(415, 262, 0xFF969696);
        CPainter g(bmp);
        doc->DrawKeypad(&g, nullptr);
        return bmp;
    };
    // Without the plate image only the keys are drawn; key 9 at (18, 192), dimmed.
    CArgbBitmap bare = picture();
    EXPECT_EQ(bare.GetPixel(2, 2), 0xFF969696u);
    EXPECT_EQ(bare.GetPixel(20, 194), MakeARGB(255, 120, 120, 120));

    auto plate = std::make_unique<CBtnGalleryImage>();
    plate->m_dwId = 0;
    plate->SetFromGdiplusBitmap(CArgbBitmap(135, 262, MakeARGB(255, 10, 20, 30)), MakeARGB(255, 0, 0, 0));
    g_keypadGallery.Add(std::move(plate));
    CArgbBitmap one = picture();
    EXPECT_EQ(one.GetPixel(2, 2), MakeARGB(255, 10, 20, 30));
    EXPECT_EQ(one.GetPixel(142, 2), 0xFF969696u);
    z->GetJyPad()->SetPlates(0, 2, -1, false);   // function plate on the right, none in the middle
    CArgbBitmap two = picture();
    EXPECT_EQ(two.GetPixel(142, 2), 0xFF969696u);
    EXPECT_EQ(two.GetPixel(282, 2), MakeARGB(255, 10, 20, 30));

    // The mute key that is also current shows blue.
    z->SetMuteKey(keypadTypeJyPad, 9);
    EXPECT_EQ(picture().GetPixel(20, 194), MakeARGB(255, 140, 179, 140));
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 25, 200), 9);
    EXPECT_EQ(picture().GetPixel(20, 194), MakeARGB(255, 140, 140, 255));
}

TEST_F(KeypadPicture, TheGalleryOffersTheIconsOfTheKeysFace)
{
    auto doc = Project(keypadTypeJyPad);
    RecordingGallery gallery;
    // No current key: the list stays as it is.
    doc->FillImageGallery(&gallery);
    EXPECT_EQ(gallery.fills, 0);
    // Jy-Pad key 3 has the source face but selects no source: group 2's icons.
    doc->SelectButtonData(0, 0, 0, 3);
    doc->FillImageGallery(&gallery);
    EXPECT_EQ(gallery.GetShownGroup(), 0x20000);
    EXPECT_EQ(gallery.ids, (std::vector<uint32_t>{0x20010, 0x20011}));
    EXPECT_EQ(gallery.size, (std::pair{24, 24}));
    // The same face again does not refill.
    doc->FillImageGallery(&gallery);
    EXPECT_EQ(gallery.fills, 1);
    // A source key keeps the source face and offers nothing.
    doc->SelectButtonData(0, 0, 0, 0);
    doc->FillImageGallery(&gallery);
    EXPECT_EQ(gallery.GetShownGroup(), 0x10000);
    EXPECT_TRUE(gallery.ids.empty());
    // On a DLVP a source key empties the list.
    doc->m_nEditMode = keypadTypeDLVP;
    doc->FillImageGallery(&gallery);
    EXPECT_EQ(gallery.GetShownGroup(), -1);
    EXPECT_TRUE(gallery.ids.empty());
    doc->SelectButtonData(0, 0, 0, 0x09);
    doc->FillImageGallery(&gallery);
    EXPECT_EQ(gallery.ids, (std::vector<uint32_t>{0x20010, 0x20011}));

    // Chosen: the key's icon, modified.
    doc->SetModifiedFlag(false);
    doc->ApplyGalleryImage(0x20011);
    EXPECT_EQ(doc->FindZone(0)->GetKeyValue(0x09, keypadTypeDLVP), 0x20011);
    EXPECT_TRUE(doc->IsModified());
    doc->SelectButtonData(-1, -1, -1, -1);
    doc->SetModifiedFlag(false);
    doc->ApplyGalleryImage(0x20010);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace

// The panel memory image, against images worked out by hand.
#include "PanelFixture.h"

#include "device/Crc16.h"
#include "panel/CPV20Doc.h"
#include "panel/PanelImage.h"
#include "support/Bytes.h"

using namespace panelfixture;

namespace {
// Pointers inside an image are absolute addresses: this base plus the offset in the image.
constexpr uint32_t kBase = 0x10000;

// Reads 16 bits, low byte first. A wrong pointer makes at() throw instead of reading stray memory;
// an address below the base wraps to a huge offset and is caught the same way.
uint32_t Word(const Bytes& b, uint32_t address)
{
    const size_t at = address - kBase;
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8;
}
uint32_t Long(const Bytes& b, uint32_t address) { return Word(b, address) | Word(b, address + 2) << 16; }

// Palette all zero; background 2 x 1 pixels 01 02; tab frame 3 x 1 pixels 03 04 05.
struct ImageFixture : ::testing::Test {
    // Even a panel without sources needs these two images to compile. The frame is added second,
    // and AMissingImageFailsTheCompile erases it by that position.
    ImageFixture()
    {
        gallery.Add(MakeImage(PV20_BACKGROUND, 2, 1, Bytes{1, 2}));
        gallery.Add(MakeImage(PV20_TAB_FRAME, 3, 1, Bytes{3, 4, 5}));
    }
    GalleryScope gallery;
};
} // namespace

TEST(PanelImageCrc, CheckValueIsStoredLowByteFirst)
{
    const std::string check = "123456789";
    // The value is 0xBB3D, so its low byte 3D comes first. Compiled images keep their own CRC in
    // this order in their first two bytes.
    const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size());
    EXPECT_EQ((Bytes{uint8_t(crc), uint8_t(crc >> 8)}), Hex("3D BB"));
}

TEST_F(ImageFixture, EmptyPanelIsHeaderPaletteBackgroundAndTabFrame)
{
    CPV20Panel panel;
    Bytes image;
    ASSERT_TRUE(CompilePanelImage(panel, kBase, image));
    // The parts take 28 + 4 + 768 + 14 + 10 + 16 = 840 bytes, or 0x348, the length that follows
    // the CRC. Each pointer is the base plus the sum of the parts before its target: the frame's
    // image starts at 28 + 4 + 768 + 14 + 10 = 824, or 0x338, hence 0x10338 in its button record.
    // Its three pixels get a pad byte to end on an even length.
    const Bytes expected = Cat({
        Hex("01 D1"),                                       // CRC of bytes 2 to the end
        Hex("48 03 00 00  00 00 00 00  20 00 01 00  20 03 01 00  2E 03 01 00  01 00  1C 00 01 00"),
        Hex("00 00 00 00"),                                 // panel record: no sources
        Bytes(768, 0),                                      // palette at base + 32
        Hex("00 00 00 00 00 00 00 00  02 00 01 00  01 02"),  // background at 0x10320
        Hex("00 00 84 00 8C 00 38 03 01 00"),                // tab frame's button at 0x1032E
        Hex("00 00 00 00 00 00 00 00  03 00 01 00  03 04 05 00"),
    });
    EXPECT_EQ(image.size(), 840u);
    EXPECT_EQ(ToHex(image), ToHex(expected));
}

TEST_F(ImageFixture, SourcesListTheirTabsDenseAndShareLookalikeImages)
{
    gallery.GreyPalette();
    // The pixels come from the id, so a tab button and the image one id below it differ in content
    // and cannot be merged as lookalikes.
    for (uint32_t id : {PV20_SOURCE_BUTTON, PV20_SOURCE_BUTTON_CURRENT, PV20_TAB_BUTTON_0, PV20_TAB_BUTTON_0 - 1,
                        PV20_TAB_BUTTON_1, PV20_TAB_BUTTON_1 - 1, PV20_TAB_BUTTON_2, PV20_TAB_BUTTON_2 - 1})
        gallery.Add(MakeImage(id, 2, 1, Bytes{uint8_t(id), uint8_t(id >> 16)}));
    gallery.Add(MakeImage(0x70001, 1, 1, Bytes{9}));
    CPV20Panel panel;
    CPV20Source* s = panel.AddSource("", 5);
    for (int i = 0; i < 3; ++i) s->AddTab("");
    // Leaves a hole between tabs 0 and 2, which the compiled tab list has to close.
    s->RemoveTab(1);
    // Two common buttons that look the same, one with the id -1.
    for (int x : {300, 310}) {
        auto b = std::make_unique<CPV20Button>();
        b->SetImage(x, 200, 0x70001);
        b->m_nTabIndex = kCommonTab;
        b->m_nButtonId = x == 300 ? -1 : 9;
        s->m_buttons.push_back(std::move(b));
    }
    Bytes image;
    ASSERT_TRUE(CompilePanelImage(panel, kBase, image));
    EXPECT_EQ(Long(image, kBase + 2), image.size());
    // The CRC covers everything behind its own two bytes, the length included.
    EXPECT_EQ(Word(image, kBase), Crc16(image.data() + 2, image.size() - 2));

    const uint32_t panelAt = Long(image, kBase + 24);
    EXPECT_EQ(panelAt, kBase + 28);
    ASSERT_EQ(Word(image, panelAt + 2), 1u);
    const uint32_t sourceAt = Long(image, panelAt + 4);
    // Layout of a source record, as read below: the number given to AddSource at 0, the source
    // button at 2, its current look at 6, the common tab at 10, the tab count at 14 and one 4-byte
    // pointer per tab from 16 on.
    EXPECT_EQ(Word(image, sourceAt), 5u);
    ASSERT_EQ(Word(image, sourceAt + 14), 2u);   // tabs 0 and 2
    const uint32_t firstButton = Long(image, sourceAt + 2);
    EXPECT_EQ(Word(image, firstButton + 2), 52u);   // the source button, at the first place
    const uint32_t currentLook = Long(image, sourceAt + 6);
    // A button record has its id at 0, x at 2, y at 4 and the image pointer at 6, so this compares
    // the images of the two looks.
    EXPECT_NE(Long(image, currentLook + 6), Long(image, firstButton + 6));

    // The common tab: no tab button, so its two fields name the first button record.
    const uint32_t common = Long(image, sourceAt + 10);
    EXPECT_EQ(Long(image, common), firstButton);
    EXPECT_EQ(Long(image, common + 4), firstButton);
    ASSERT_EQ(Word(image, common + 8), 2u);
    const uint32_t a = Long(image, common + 10), b = Long(image, common + 14);
    // The id -1 is stored in 16 bits.
    EXPECT_EQ(Word(image, a), 0xFFFFu);
    EXPECT_EQ(Word(image, a + 2), 300u);
    EXPECT_EQ(Word(image, b + 2), 310u);
    EXPECT_EQ(Long(image, a + 6), Long(image, b + 6));   // one image record for both

    // The second entry of the list is tab 2 and keeps the place of that number; closing the hole
    // does not move the button.
    const int xs[] = {174, 450};
    for (int t = 0; t < 2; ++t) {
        const uint32_t tab = Long(image, sourceAt + 16 + 4 * t);
        EXPECT_EQ(Word(image, Long(image, tab) + 2), uint32_t(xs[t])) << t;
        // The two common buttons are listed in the common tab only, not repeated here.
        EXPECT_EQ(Word(image, tab + 8), 0u) << t;
    }
    // The shared button image: label area, size, one pixel and its pad byte.
    const uint32_t shared = Long(image, a + 6);
    EXPECT_EQ(ToHex(Bytes(image.begin() + (shared - kBase), image.begin() + (shared - kBase) + 14)),
              ToHex(Hex("00 00 00 00 00 00 00 00 01 00 01 00 09 00")));
}

TEST_F(ImageFixture, AMissingImageFailsTheCompile)
{
    CPV20Panel panel;
    // A marker byte: a failed compile must leave the caller's buffer as it was.
    Bytes image{0xAA};
    uint32_t missing = 0;
    panel.AddSource("", 0);   // the gallery has no source button
    EXPECT_FALSE(CompilePanelImage(panel, kBase, image, &missing));
    EXPECT_EQ(missing, PV20_SOURCE_BUTTON);
    EXPECT_EQ(image, Bytes{0xAA});

    CPV20Panel empty;
    g_panelGallery.m_images.erase(g_panelGallery.m_images.begin() + 1);   // the tab frame
    EXPECT_FALSE(CompilePanelImage(empty, kBase, image, &missing));
    EXPECT_EQ(missing, PV20_TAB_FRAME);
}

TEST(PanelImageTheme, TheShippedThemeServesEveryImageOfAPanel)
{
    GalleryScope gallery;
    // Reads the real theme from the source tree, so this test fails if that file is absent or
    // cannot be loaded.
    ASSERT_TRUE(LoadPanelGallery(g_panelGallery, std::string(JY_SOURCE_DIR) + "/resources/Original.thm"));
    for (uint32_t id : {PV20_SOURCE_BUTTON, PV20_SOURCE_BUTTON_CURRENT, PV20_TAB_BUTTON_0, PV20_TAB_BUTTON_0 - 1,
                        PV20_TAB_BUTTON_1, PV20_TAB_BUTTON_1 - 1, PV20_TAB_BUTTON_2, PV20_TAB_BUTTON_2 - 1,
                        PV20_TAB_FRAME, PV20_BACKGROUND})
        EXPECT_NE(g_panelGallery.FindImage(id), nullptr) << std::hex << id;
    // A designer's button of the theme moves inside the frame and compiles with a label.
    uint32_t designer = 0;
    // The loop does not stop at a match, so the last image outside these four groups is taken; 0
    // means that none was found.
    for (const auto& i : g_panelGallery.m_images)
        if (i->GetGroup() != 2 && i->GetGroup() != 3 && i->GetGroup() != 5 && i->GetGroup() != 6) designer = i->GetId();
    ASSERT_NE(designer, 0u);
    CPV20Panel panel;
    CPV20Source* s = panel.AddSource("DVD", 0);
    s->AddTab("Main");
    auto b = std::make_unique<CPV20Button>();
    ASSERT_TRUE(b->SetImage(368, 296, designer));
    b->SetLabel("Play");
    b->m_nTabIndex = 0;
    const POINT rest = b->MoveBy(-10, -10);
    // Only a change of position is required, not an exact place; the returned point just appears
    // in the failure message. This must come before the button is handed to the source, which
    // leaves b empty.
    EXPECT_NE(b->m_position, (POINT{368, 296})) << rest.x << "," << rest.y;
    s->InsertButtonAtFront(std::move(b));
    Bytes image;
    ASSERT_TRUE(CompilePanelImage(panel, 0x10000, image));
    EXPECT_EQ(Word(image, 0x10000), Crc16(image.data() + 2, image.size() - 2));
}

// Also tests CPV20Button and CPV20Source.
// The stored records of a touch-panel design, against bytes written out by
// hand, and their readers on damaged input.
#include "PanelFixture.h"

#include "support/Bytes.h"

using namespace panelfixture;

namespace {
// A string as the archive writes it: one length byte, then the text.
Bytes Lp(const std::string& s)
{
    // The length is narrowed to one byte, so a text given here must stay within 255 characters.
    // "Go" becomes 02 47 6F.
    return Cat({Bytes(1, uint8_t(s.size())), Str(s)});
}
Bytes Zeros(size_t n) { return Bytes(n, 0); }

// The default button: version 2, image 0, tab 0, id -1, reserved FF,
// "Arial" 12 pt bold, black, no label, centre and position (0, 0).
const Bytes kDefaultButton = Cat({{0x02}, Zeros(4), Zeros(4), {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF}, Lp("Arial"),
                                  {0x0C, 0, 0, 0}, {0x01, 0, 0, 0}, Zeros(4), {0x00}, Zeros(8), Zeros(8)});

// Image 0x30002 on tab 255, id 7, label "Go" centred at (10, 5), at (200, 300).
Bytes TabButton(uint8_t version)
{
    // The braces make a single byte holding the version; parentheses would make that many zero
    // bytes.
    Bytes head{version};
    if (version == 1) head = Cat({head, {0x00, 0x00}, {0x00, 0x00}});   // two empty image slots
    // Numbers are stored low byte first: 02 00 03 00 is 0x30002, and 2C 01 is 0x2C + 256 = 300.
    // Version 1 differs by four bytes after the version and eight zero bytes at the very end.
    return Cat({head, {0x02, 0x00, 0x03, 0x00}, {0xFF, 0, 0, 0}, {0x07, 0, 0, 0}, {0xFF}, Lp("Arial"),
                {0x0C, 0, 0, 0}, {0x01, 0, 0, 0}, {0x11, 0x22, 0x33, 0x00}, Lp("Go"), {10, 0, 0, 0, 5, 0, 0, 0},
                {0xC8, 0, 0, 0, 0x2C, 0x01, 0, 0}, version == 1 ? Zeros(8) : Bytes{}});
}
} // namespace

TEST(PanelRecords, NewRecordsAreWrittenFieldByField)
{
    CPV20Button button;
    EXPECT_EQ(Store(button), kDefaultButton);
    // 1 version, 3 x 4 for image, tab and id, 1 reserved, 6 font name, 3 x 4 for size, style and
    // colour, 1 empty label, 2 x 8 for the points: 49.
    EXPECT_EQ(kDefaultButton.size(), 49u);

    CPV20Panel panel;
    panel.m_strName = "Pelvanta 1";
    panel.m_strThemeName = "Original";
    // 2 + 4 + 11 + 1 + 9 + 1 + 4 + 4 = 36, each text costing one byte more than its length. The
    // last four bytes are the source count, zero in a new panel.
    const Bytes newPanel = Cat({{0x01, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, Lp("Pelvanta 1"), {0x00}, Lp("Original"),
                                {0x00}, Zeros(4), Zeros(4)});
    EXPECT_EQ(Store(panel), newPanel);
    EXPECT_EQ(newPanel.size(), 36u);
}

TEST(PanelRecords, ButtonVersionsTwoAndOneLoad)
{
    for (uint8_t version : {uint8_t(2), uint8_t(1)}) {
        CPV20Button b;
        // Load reports whether the record was in the old layout, which is true for version 1
        // alone.
        const bool oldFormat = Load(b, TabButton(version));
        EXPECT_EQ(oldFormat, version == 1);
        EXPECT_EQ(b.m_nImageId, 0x30002u);
        EXPECT_EQ(b.m_nTabIndex, 255u);
        EXPECT_EQ(b.m_nButtonId, 7);
        EXPECT_EQ(b.m_crTextColour, 0x332211u);
        EXPECT_EQ(b.m_strLabel, "Go");
        EXPECT_GT(b.LabelSize().cx, 0);   // measured again: it is never stored
        EXPECT_EQ(b.m_labelCentre, (POINT{10, 5}));
        EXPECT_EQ(b.m_position, (POINT{200, 300}));
        // Written again, it is the version-2 record.
        EXPECT_EQ(Store(b), TabButton(2));
    }
}

TEST(PanelRecords, SourceAndPanelRoundTripInArrayOrder)
{
    // After the source id comes the button count, then whole button records one after another.
    // Storing them in another order would fail the byte comparison below.
    const Bytes source = Cat({{0x01, 0x04}, Lp("DVD"), {0x03, 0, 0, 0}, {0x02, 0, 0, 0}, kDefaultButton, TabButton(2)});
    CPV20Source s;
    Load(s, source);
    EXPECT_EQ(s.m_nComponentType, 4);
    EXPECT_EQ(s.m_strName, "DVD");
    EXPECT_EQ(s.m_nSourceId, 3);
    ASSERT_EQ(s.m_buttons.size(), 2u);
    EXPECT_EQ(s.m_nCurrentTab, 0);   // it has a tab button
    EXPECT_EQ(Store(s), source);

    const Bytes panel = Cat({{0x01, 0x09}, {0x02, 0, 0, 0}, Lp("Hall"), {0x03}, Lp("Blue"), {0x7E},
                             {0x01, 0x02, 0x03, 0x04}, {0x01, 0, 0, 0}, source});
    CPV20Panel p;
    Load(p, panel);
    EXPECT_EQ(p.m_nAddress, 9);
    EXPECT_EQ(p.m_nPanelId, 2);
    EXPECT_EQ(p.m_nSleepIndex, 3);
    EXPECT_EQ(p.m_nReservedByte, 0x7E);
    EXPECT_EQ(p.m_nReservedWord, 0x04030201u);
    // The current source is not part of the record, so none is current after loading, even though
    // this panel holds one.
    EXPECT_EQ(p.m_nCurrentSource, -1);
    EXPECT_EQ(Store(p), panel);
}

TEST(PanelRecords, LongTextsAreCutToWhatMeasuringHolds)
{
    Bytes record = kDefaultButton;
    // Both texts are longer than their limits, which differ: 31 characters for the font name and
    // 30 for the label.
    const std::string font(40, 'F'), label(40, 'L');
    // Font name at offset 14, label after font size, style and colour.
    Bytes withTexts = Cat({Bytes(record.begin(), record.begin() + 14), Lp(font), Bytes(record.begin() + 20, record.begin() + 32),
                           Lp(label), Bytes(record.begin() + 33, record.end())});
    CPV20Button b;
    Load(b, withTexts);
    EXPECT_EQ(b.m_strFontName, std::string(31, 'F'));
    EXPECT_EQ(b.m_strLabel, std::string(30, 'L'));
}

TEST(PanelRecords, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int kind;   // 0 button, 1 source, 2 panel
    };
    const Bytes old = TabButton(1);
    Bytes version3 = kDefaultButton;
    version3[0] = 3;
    // Both heads stop just before their four-byte count, so that each case can append the count it
    // needs.
    const Bytes sourceHead = Cat({{0x01, 0xFF}, Lp("S"), {0, 0, 0, 0}});
    const Bytes panelHead = Cat({{0x01, 0x00}, {0, 0, 0, 0}, Lp("P"), {0}, Lp("T"), {0}, Zeros(4)});
    // A source count of 5 is followed by only one button. The counts of FF FF FF FF must end in
    // the archive's own exception; a failed allocation would be another type and fail the check.
    const Case cases[] = {
        {"button version 3", version3, 0},
        {"button cut short", Bytes(kDefaultButton.begin(), kDefaultButton.end() - 1), 0},
        {"button version 1 without its trailer", Bytes(old.begin(), old.end() - 8), 0},
        {"source version 2", Cat({{0x02}, Bytes(sourceHead.begin() + 1, sourceHead.end()), Zeros(4)}), 1},
        {"source count past the data", Cat({sourceHead, {0x05, 0, 0, 0}, kDefaultButton}), 1},
        {"source count of four thousand million", Cat({sourceHead, {0xFF, 0xFF, 0xFF, 0xFF}}), 1},
        {"panel version 0", Cat({{0x00}, Bytes(panelHead.begin() + 1, panelHead.end()), Zeros(4)}), 2},
        {"panel count past the data", Cat({panelHead, {0x03, 0, 0, 0}}), 2},
        {"panel count of four thousand million", Cat({panelHead, {0xFF, 0xFF, 0xFF, 0xFF}}), 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CObject> o;
        if (c.kind == 0) o = std::make_unique<CPV20Button>();
        else if (c.kind == 1) o = std::make_unique<CPV20Source>();
        else o = std::make_unique<CPV20Panel>();
        CMemFile f(c.bytes);
        CArchive ar(f, CArchive::load);
        EXPECT_THROW(o->Serialize(ar), CArchiveException) << c.what;
    }
}

TEST(PanelRecords, SourceTemplateFileHoldsTheRecordAlone)
{
    TempDir dir;
    // The failing loads below report to the user, and these fakes catch the messages so they can
    // be counted.
    FakeServices fakes;
    CPV20Source s;
    s.m_strName = "Tuner";
    s.m_nSourceId = 2;
    s.m_buttons.push_back(std::make_unique<CPV20Button>());
    const std::string path = dir.File("tuner.tem");
    ASSERT_TRUE(s.SaveToFile(path));
    EXPECT_EQ(ReadWholeFile(path), Store(s));

    CPV20Source back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.m_strName, "Tuner");
    EXPECT_EQ(back.m_buttons.size(), 1u);

    // Version and component type are there, but the data ends where the length of the name should
    // be.
    WriteFileAtomically(path, Bytes{0x01, 0x00});
    EXPECT_FALSE(back.LoadFromFile(path));
    // Counted before the missing file is tried, so this is the damaged file's message alone.
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(back.m_strName, "Tuner");   // a damaged file changes nothing
    EXPECT_FALSE(back.LoadFromFile(dir.File("missing.tem")));
}

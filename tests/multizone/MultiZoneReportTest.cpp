// The installation report of the multi-zone projects, recorded line by line.
#include "MultiZoneFixture.h"

#include "model/CButtonData.h"
#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "multizone/CQRV88Doc.h"
#include "support/FakePrintDialog.h"
#include "support/ReportProject.h"
#include "support/WidgetTestApp.h"

#include <algorithm>
#include <tuple>

namespace {

// Prints a document into a list of PrintRecord entries through a measuring device, so that texts,
// pictures and slots can be checked one by one.
class Report : public MultiZoneFixture {
protected:
    std::vector<PrintRecord> Print(CQRV66Doc& doc)
    {
        MeasuringPrintDevice device;
        std::vector<PrintRecord> records;
        // A result other than 1 is reported, yet the records made so far still go back to the
        // test.
        EXPECT_EQ(doc.PrintProject(&device, &records), 1);
        return records;
    }
    static std::vector<std::string> Texts(const std::vector<PrintRecord>& records)
    {
        std::vector<std::string> out;
        // Skips records without text but keeps the print order, which the tests that compare
        // positions rely on.
        for (const auto& r : records)
            if (!r.text.empty()) out.push_back(r.text);
        return out;
    }
    static bool Has(const std::vector<PrintRecord>& records, const std::string& text)
    {
        // Only a whole text counts, so looking for "Key 7" does not find a line that goes on after
        // it.
        return std::any_of(records.begin(), records.end(), [&](const PrintRecord& r) { return r.text == text; });
    }
    static const PrintRecord* Find(const std::vector<PrintRecord>& records, const std::string& text)
    {
        // Gives the first match, as a pointer into records that dies with the vector, or null when
        // there is none.
        for (const auto& r : records)
            if (r.text == text) return &r;
        return nullptr;
    }
};

TEST_F(Report, UnitsZonesKeysAndEventsOfATwoUnitProject)
{
    auto doc = New("QRV-66 Project");
    FillReportProject(*doc);
    doc->SetJackDoorbell(1, false);
    doc->SetCurrentZone(0);
    // Keys count from 0 in the bag and from 1 on paper, so key 6 here is printed as "Key 7".
    CButtonData* selected = doc->m_buttonBag.Find(0, 0, 0, 6);
    doc->m_pCurrentButtonData = selected;
    // Taken after the doorbell, zone and selection are set, so any later difference comes from
    // printing.
    const Bytes before = State(*doc);
    const int records = doc->m_buttonBag.GetSize();
    const auto out = Print(*doc);

    for (const char* line : {"QRV-66 - Master Properties", "QRV-66 - Slave 1 Properties", "Installation Information",
                             "Source #2:\t\tSource Not Assigned",
                             "Jy-Code Group:\t00", "Zone 1 (Kitchen)", "Zone 2 (NOT SETUP)", "Whole House: Enabled",
                             "NVP Keypad Count: 2 [Addresses: 3, 5]", "     Backlight Timeout: 1:30 (min:sec)",
                             "Jy-Pad Layout / Key Number Positions", "Jy-Pad Keys", "Key 6 (Mute Relay Key)",
                             "Key 7", "General System Commands", "Party Mode Start-Up"})
        EXPECT_TRUE(Has(out, line)) << line;
    // Slot 0 prints as source 1; its id name is asked from the document instead of being written
    // out here.
    const std::string source1 = "Source #1:\t\t" + doc->GetSourceIdName(0) + " (CD Player)";
    EXPECT_TRUE(Has(out, source1));
    // Command lines: position, name and source description.
    const auto texts = Texts(out);
    // rfind with position 0 is a test for the beginning of the text, which leaves the source
    // description after the dashes open.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("1: Amp On -- ", 0) == 0; }));
    // Commands only on tier 1 are not listed; the pictures are a plate wide.
    EXPECT_FALSE(Has(out, "Key 8"));
    EXPECT_FALSE(Has(out, "Doorbell Trigger #1")) << "jack 1 is no doorbell";
    EXPECT_TRUE(Has(out, "Doorbell Trigger #2"));
    const auto pictures = std::count_if(out.begin(), out.end(), [](const PrintRecord& r) {
        return r.picture == "Jy-Pad 135x262" || r.picture == "Jy-Pad key numbers 135x262";
    });
    EXPECT_EQ(pictures, 4) << "two pictures in each unit's zone";
    EXPECT_EQ(Find(out, "Key 6 (Mute Relay Key)")->slot, 7);
    EXPECT_EQ(Find(out, source1)->slot, 2);

    // The report reads the units where they live: nothing changes.
    EXPECT_EQ(State(*doc), before);
    EXPECT_EQ(doc->m_buttonBag.GetSize(), records);
    // The report covers two units, so the current unit, zone and key must be the same as before
    // once it ends.
    EXPECT_EQ(doc->GetCurrentUnit(), 0);
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    EXPECT_EQ(doc->m_pCurrentButtonData, selected) << "the key being edited stays selected";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Report, MasterHeadingAndBacklightTexts)
{
    auto doc = New("QRV-66 Project");
    FillReportProject(*doc, false);
    CJyPZone* zone = doc->FindZone(0);
    // Leaves one keypad, at address 3, so the heading below uses the singular "Address" and a
    // count of 1.
    zone->RemoveKeypad(5);
    // The value is split into minutes and seconds: 254 is 4 * 60 + 14 and prints as 4:14, and 5 is
    // padded to 0:05. The ends of the range, 0 and 255, print as words instead.
    static const struct { uint8_t value; const char* text; } kCases[] = {
        {5, "0:05 (min:sec)"}, {0, "Never On"}, {255, "Never Off"}, {90, "1:30 (min:sec)"}, {254, "4:14 (min:sec)"},
    };
    for (const auto& c : kCases) {
        zone->m_nBacklight = c.value;
        const auto out = Print(*doc);
        EXPECT_TRUE(Has(out, std::string("     Backlight Timeout: ") + c.text)) << int(c.value);
        EXPECT_TRUE(Has(out, "QRV-66 - Master Properties"));
        EXPECT_TRUE(Has(out, "NVP Keypad Count: 1 [Address: 3]"));
    }
}

TEST_F(Report, VexaSourceButtonAndVirtualButtons)
{
    auto doc = New("QRV-66 Project");
    FillReportProject(*doc, false);
    doc->GetSources()[2]->m_nKind = kSourceNormal;
    doc->GetSources()[2]->m_strSourceName = "Tuner";
    doc->GetSources()[2]->m_strDescription = "Den";
    CJyPZone* zone = doc->FindZone(0);
    zone->SetVEXA3(std::make_unique<CVEXA3>());
    zone->AddKeypad(7, 4);
    doc->AssignSourceKey(zone, 2, 3);
    // Numbers print one higher than they are stored: 0x52 is 82 and becomes key 83, 0x53 becomes
    // key 84. Only the first gets a command below, and a virtual button without one is left out of
    // the report.
    zone->AddVirtualButton(2, 0x52, "NAME");
    zone->AddVirtualButton(2, 0x53, "EMPTY");
    // 0x32 is 50, printed as key 51, the source button looked for below.
    doc->m_buttonBag.FindOrAdd(0, 2, 0, 0x32)->m_macro.Add(Named(Delay(), "Select"));
    doc->m_buttonBag.FindOrAdd(0, 2, 0, 0x52)->m_macro.Add(Named(Delay(), "Preset"));
    const Bytes before = State(*doc);
    const auto out = Print(*doc);

    const std::string button = "Key 51 ('" + doc->GetSourceIdName(2) + "' Source Button)";
    // Must stop here on failure: with the button missing, its position further down would be the
    // end of the list and the order check would pass by itself.
    ASSERT_TRUE(Has(out, button)) << button;
    EXPECT_TRUE(Has(out, "VEXA 3.1/Free Virtual Function Buttons"));
    EXPECT_TRUE(Has(out, "Key 83 \"NAME\""));
    EXPECT_FALSE(Has(out, "Key 84 \"EMPTY\""));
    EXPECT_TRUE(Has(out, "VEXA 3.1/Free Keypad Count: 1 [Address: 7]"));
    EXPECT_TRUE(Has(out, doc->GetSourceIdName(2) + " (Tuner, Den)"));
    // Its own column, after the family heading.
    const auto texts = Texts(out);
    const auto family = std::find(texts.begin(), texts.end(), "VEXA 3.1/Free Keys");
    EXPECT_LT(family - texts.begin(), std::find(texts.begin(), texts.end(), button) - texts.begin());
    EXPECT_EQ(State(*doc), before);
}

// Plates stand at their positions: the picture reaches the highest one,
// whatever the number of plates.
TEST_F(Report, KeypadPictureSizes)
{
    auto doc = New("QRV-66 Project");
    FillReportProject(*doc, false);
    CJyPZone* zone = doc->FindZone(0);
    // Positions count from 0 and -1 stands for no plate. The width is 135 plus 140 for each
    // position up to the highest: {0, -1, 2} has two plates but reaches position 2, so it is 135 +
    // 2 * 140 = 415.
    static const struct { int master, function, numeric; const char* picture; } kPads[] = {
        {0, -1, -1, "Jy-Pad 135x262"}, {0, 1, -1, "Jy-Pad 275x262"}, {0, -1, 2, "Jy-Pad 415x262"},
        {1, -1, -1, "Jy-Pad 275x262"}, {0, 1, 2, "Jy-Pad 415x262"},
    };
    for (const auto& c : kPads) {
        zone->GetJyPad()->SetPlates(c.master, c.function, c.numeric, false);
        const auto out = Print(*doc);
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const PrintRecord& r) { return r.picture == c.picture; }))
            << c.picture;
    }
    for (auto [variant, picture, keys] : {std::tuple{3, "DLVP 440x260", "DLVP 2.1 Keys"},
                                          std::tuple{2, "DLVP 300x260", "DLVP 1.1 Keys"}}) {
        // A new object for each pass, because the zone takes ownership of it.
        auto dlvp = std::make_unique<CDLVP>();
        dlvp->SetVariant(variant);
        zone->SetDLVP(std::move(dlvp));
        const auto out = Print(*doc);
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const PrintRecord& r) { return r.picture == picture; }))
            << picture;
        EXPECT_TRUE(Has(out, keys)) << keys;
    }
}

TEST_F(Report, QRV88SkipsItsTunersInTheSystemEvents)
{
    auto doc = New<CQRV88Doc>("QRV-88 Project");
    // The same command goes to three sources, so only the slot can make the difference: 0 and 1
    // stay out, 2 prints as source 3.
    for (int s : {0, 1, 2}) doc->m_buttonBag.FindOrAdd(0, s, kEventTier, 2)->m_macro.Add(Named(Delay(), "IR"));
    const auto out = Print(*doc);
    EXPECT_FALSE(Has(out, "Source 1 IR Output"));
    EXPECT_FALSE(Has(out, "Source 2 IR Output"));
    EXPECT_TRUE(Has(out, "Source 3 IR Output"));
    EXPECT_TRUE(Has(out, "QRV-88 - Master Properties"));
}

// In a source's bank the key that selects that source shows the source's
// select commands; another source's key shows only its own.
TEST_F(Report, SourceKeysShowTheirOwnSourcesCommands)
{
    auto doc = New("QRV-66 Project");
    FillReportProject(*doc, false);   // slot 0 "CD Player" on key 2
    doc->GetSources()[1]->m_nKind = kSourceNormal;
    doc->GetSources()[1]->m_strSourceName = "DVD Player";
    CJyPZone* zone = doc->FindZone(0);
    doc->AssignSourceKey(zone, 1, 7);
    // The commands land on one key in this order, so "DVD Play" is expected at position 4.
    for (const char* name : {"Screen Down", "Projector On", "Lights Off", "DVD Play"}) {
        std::unique_ptr<CJyCommand> cmd = Named(Delay(), name);
        ASSERT_TRUE(doc->PlaceCommandOnKey(0, 1, 0, 7, cmd));
    }
    const auto texts = Texts(Print(*doc));
    const std::string cd = doc->GetSourceIdName(0) + " (CD Player)";
    const std::string dvd = doc->GetSourceIdName(1) + " (DVD Player)";
    // The key entries of each source's block.
    auto block = [&](const std::string& heading) {
        std::vector<std::string> keys;
        // Looks for the first line equal to the heading, which has to be in the report for the
        // walk below.
        auto it = std::find(texts.begin(), texts.end(), heading);
        EXPECT_NE(it, texts.end()) << heading;
        // Steps past the heading, then stops at the next source heading, a zone line or the end.
        // An entry counts as a command when ": " stands at index 1, so "4: DVD Play" is kept while
        // a position of two digits would not be.
        for (++it; it != texts.end() && *it != cd && *it != dvd && it->rfind("Zone ", 0) != 0; ++it)
            if (it->rfind("Key ", 0) == 0 || it->find(": ") == 1) keys.push_back(*it);
        return keys;
    };
    const auto dvdKeys = block(dvd);
    EXPECT_EQ(std::count(dvdKeys.begin(), dvdKeys.end(), "Key 8"), 1);   // the DVD key
    EXPECT_EQ(std::count(dvdKeys.begin(), dvdKeys.end(), "Key 3"), 0);   // the CD key
    EXPECT_EQ(std::count_if(dvdKeys.begin(), dvdKeys.end(), [](const std::string& t) { return t.rfind("4: DVD Play", 0) == 0; }), 1);
    const auto cdKeys = block(cd);
    EXPECT_EQ(std::count(cdKeys.begin(), cdKeys.end(), "Key 8"), 0);
    EXPECT_EQ(std::count(cdKeys.begin(), cdKeys.end(), "Key 3"), 0);   // no CD commands
    EXPECT_EQ(std::count(cdKeys.begin(), cdKeys.end(), "Key 7"), 1);   // its own "Lights Down"
}

// File > Print keeps the wait cursor on while the report prints.
TEST_F(Report, WaitCursorWhilePrinting)
{
    WidgetTestApp();   // the printed pages need fonts
    auto doc = New("QRV-66 Project");
    FillReportProject(*doc, false);
    FakePrintDialogService dialog;
    dialog.choices = {profile.dir.File("report.pdf")};
    doc->OnFilePrint();
    EXPECT_FALSE(dialog.records.empty());
    EXPECT_EQ(services.waitCursor.begins, 1);
    // Back at 0, so the begin was paired with an end.
    EXPECT_EQ(services.waitCursor.depth, 0);

    dialog.choices = {""};   // cancelled: no wait
    doc->OnFilePrint();
    EXPECT_EQ(services.waitCursor.begins, 1);
}

} // namespace

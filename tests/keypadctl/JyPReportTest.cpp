// The installation report of a keypad-controller project: its lines as the
// print helper recorded them, its pictures, and that printing changes nothing.
#include "KeypadApp.h"
#include "KeypadFixture.h"

#include "model/CPrintHelper.h"
#include "platform/doc/CommandIds.h"
#include "support/FakePrintDialog.h"
#include "support/ReportProject.h"

#include <algorithm>
#include <ctime>

namespace {

// Prints projects to a measuring device and compares the records that the print run leaves behind.
// Print() runs the report and returns the records, and Texts() flattens them into one list in
// which pictures stand in brackets among the text lines, so a single comparison covers wording,
// order and pictures. Positions are checked on the records themselves. The last test goes through
// the File Print command and a fake dialog instead of calling the report directly.
class Report : public KeypadFixture {
protected:
    void SetUp() override
    {
        KeypadApp();
        KeypadFixture::SetUp();
    }
    // The check is an EXPECT because gtest's fatal ASSERT macros cannot be used in a function that
    // returns a value.
    std::vector<PrintRecord> Print(CJyPDoc& doc)
    {
        MeasuringPrintDevice device;
        std::vector<PrintRecord> records;
        EXPECT_EQ(doc.PrintProject(&device, &records), 1);
        return records;
    }
    static std::vector<std::string> Texts(const std::vector<PrintRecord>& records)
    {
        std::vector<std::string> t;
        for (const PrintRecord& r : records) t.push_back(r.picture.empty() ? r.text : "[" + r.picture + "]");
        return t;
    }
};

TEST_F(Report, NewProjectPrintsHeaderSourcesCodeGroupAndSixEmptyZones)
{
    // The report prints the current date, so the clock is fixed to get "Monday, March 04, 2024".
    services.clock.now = MondayNoon();
    auto doc = New();
    // The percent sign would be garbled if the name were ever used as a printf format; the
    // expected line holds it unchanged.
    doc->m_strClientName = "100% Smith";
    std::vector<std::string> want = {
        "Page 1", "Corvalen Jy Tools", "JYC-1.0 Project", "Installation Information",
        "Client:\t\t100% Smith\nClient's Phone #:\t\nCompany:\t\t" + doc->m_strCompanyName + "\nContact:\t\t" +
            doc->m_strContactName + "\nPhone #:\t\t" + doc->m_strPhoneNumber +
            "\nDate:\t\tMonday, March 04, 2024\nFilename:\t\t" + doc->GetPathName(),
        "JYC-1.0 Properties"};
    for (int s = 1; s <= 8; ++s) want.push_back(Format("Source #%d:\t\tSource Not Assigned", s));
    want.push_back("Jy-Code Group:\t00");
    for (int z = 1; z <= 6; ++z) want.push_back(Format("Zone %d (NOT SETUP)", z));
    EXPECT_EQ(Texts(Print(*doc)), want);
    // The full path, not the title.
    EXPECT_EQ(doc->GetPathName().front(), '/');
}

// Zones and keys are printed one above their index: zone 2 is "Zone 3", and keys 4, 9 and 11 are
// "Key 5", "Key 10" and "Key 12".
TEST_F(Report, ZoneWithItsPropertiesPicturesAndKeys)
{
    auto doc = New();
    SourceRecord& cd = doc->m_sources[1];
    cd.m_strSourceName = "CD";
    cd.m_strExtra1 = "CD Player";
    cd.m_strDescription = "Den";
    doc->m_nCodeGroup = 0x3C;
    CJyPZone& zone = PadZone(*doc, 2);
    zone.GetJyPad()->SetPlates(0, -1, 1, false);   // master and numeric: 275 x 262
    zone.RemoveKeypad(1);
    // Address 10 shows that the report prints addresses in hex, as "A".
    zone.AddKeypad(0xA, keypadModelJyPad);
    zone.m_strName = "Den";
    // Seconds: 90 is printed as 1:30.
    zone.m_nBacklight = 90;
    zone.m_bInitiatesWholeHouse = false;
    // Key 0 gets no commands and is neither mute nor power-off key, so the expected key list
    // leaves it out.
    zone.SetSourceKey(1, 0);
    zone.SetMuteKey(keypadTypeJyPad, 9);
    zone.SetPowerOffKey(keypadTypeJyPad, 11);
    doc->RemoveOrphanButtons();
    doc->m_buttonBag.Find(2, 1, 0, 4)->m_macro.Add(Delay(5));
    doc->m_buttonBag.Find(2, 1, 0, 4)->m_macro.Add(Delay(7));
    // Cleared after the last edit, so that a set flag at the end could come from printing alone.
    doc->SetModifiedFlag(false);
    const Bytes before = Store(*doc);
    const int records = doc->m_buttonBag.GetSize();

    const std::vector<std::string> texts = Texts(Print(*doc));
    auto from = std::find(texts.begin(), texts.end(), "Zone 3 (Den)");
    ASSERT_NE(from, texts.end());
    // Names are read from the commands, which keeps their wording out of this test. Both are
    // delays, so one source description serves for both lines.
    const std::string delay5 = doc->m_buttonBag.Find(2, 1, 0, 4)->m_macro.GetAt(0)->GetName();
    const std::string where = doc->m_buttonBag.Find(2, 1, 0, 4)->m_macro.GetAt(0)->GetSourceDescription();
    const std::string delay7 = doc->m_buttonBag.Find(2, 1, 0, 4)->m_macro.GetAt(1)->GetName();
    const std::vector<std::string> want = {
        "Zone 3 (Den)", "Zone Properties", "Whole House:\t\tDisabled", "Jy-Pad Count:\t1 [Address: A]",
        "Jy-Pad Backlight Timeout:\t1:30 (min:sec)", "Jy-Pad Layout / Key Number Positions",
        "[Jy-Pad 275x262]", "[Jy-Pad key numbers 275x262]", "CD (CD Player, Den)", "Jy-Pad Keys",
        "[key 5]", "Key 5", "1: " + delay5 + " -- " + where, "2: " + delay7 + " -- " + where,
        "[key 10]", "Key 10 (Mute Relay Key)", "[key 12]", "Key 12 (Zone Power Off Key)",
        "Zone 4 (NOT SETUP)", "Zone 5 (NOT SETUP)", "Zone 6 (NOT SETUP)"};
    EXPECT_EQ(std::vector<std::string>(from, texts.end()), want);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Source #2:\t\tCD (CD Player, Den)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Jy-Code Group:\t3C"), texts.end());

    EXPECT_EQ(Store(*doc), before);
    EXPECT_EQ(doc->m_buttonBag.GetSize(), records);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Report, PicturesArePrintedTwoInchesHighSideBySide)
{
    auto doc = New();
    CJyPZone& zone = PadZone(*doc, 0);
    zone.GetJyPad()->SetPlates(0, -1, 1, false);
    MeasuringPrintDevice device;   // 600 dpi
    std::vector<PrintRecord> records;
    doc->PrintProject(&device, &records);
    std::vector<PrintRecord> pictures;
    // rfind with position 0 tests for a prefix. It takes the layout picture and its key-number
    // copy but skips the pictures of single keys, such as "key 5".
    for (const PrintRecord& r : records)
        if (r.picture.rfind("Jy-Pad", 0) == 0) pictures.push_back(r);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].x, 240);   // 0.4 in
    EXPECT_EQ(pictures[0].y, pictures[1].y);
    // 275 / 262 x 2 in = 1259 px wide; the copy 1.05 widths to the right.
    EXPECT_EQ(pictures[1].x, 240 + 1259 * 105 / 100);
}

TEST_F(Report, APadWithoutPlatesHasNoPicture)
{
    auto doc = New();
    CJyPZone& zone = PadZone(*doc, 0);
    zone.GetJyPad()->SetPlates(-1, -1, -1, false);   // as a damaged file may hold it
    const std::vector<std::string> texts = Texts(Print(*doc));
    // The zone is still printed as set up; the brackets are empty because it has no name.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Zone 1 ()"), texts.end());
    for (const std::string& t : texts) EXPECT_EQ(t.find("[Jy-Pad"), std::string::npos) << t;
}

TEST_F(Report, FilePrintStartsTestPrintAndCancelPrintsNothing)
{
    auto doc = New();
    FakePrintDialogService dialog;
    // An empty choice stands for Cancel in the fake dialog.
    dialog.choices = {""};
    // The command counts as handled even when the user cancels.
    ASSERT_TRUE(doc->OnCmdMsg(ID_FILE_PRINT, nullptr));
    EXPECT_EQ(dialog.titles, std::vector<std::string>{"Test Print"});
    EXPECT_TRUE(dialog.records.empty());
    const std::string pdf = profile.dir.File("report.pdf");
    dialog.choices = {pdf};
    doc->OnCmdMsg(ID_FILE_PRINT, nullptr);
    EXPECT_FALSE(dialog.records.empty());
    EXPECT_EQ(ReadWholeFile(pdf).size() > 5, true);
}

} // namespace

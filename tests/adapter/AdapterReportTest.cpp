// The adapter's printed report: its lines as the print helper recorded them,
// and that printing leaves the project as it was.
#include "adapter/AdapterFixture.h"

#include "model/CPrintHelper.h"
#include "support/FakePrintDialog.h"
#include "support/ReportProject.h"

#include <ctime>

namespace {

class AdapterReport : public AdapterFixture {
protected:
    // The clock is set before the project is made, so the date line of the report is the same on
    // every run.
    std::unique_ptr<CIRRS232Doc> NewOnMonday()
    {
        services.clock.now = MondayNoon();
        return New();
    }
};

TEST_F(AdapterReport, HeaderAndInstallationInformationOnly)
{
    auto doc = NewOnMonday();
    doc->m_strClientName = "100% Smith";   // a '%' is text, not a format
    doc->m_strClientPhone = "555-0101";
    doc->m_strCompanyName = "Acme AV";
    doc->m_strContactName = "Jo";
    doc->m_strPhoneNumber = "555-0199";
    // A named command must not add a line: the expected records below hold the header and the
    // installation information only.
    doc->SetCommandName(0x35, 0x12, "Power");
    // Cleared after the edits above, so a modified flag found at the end was set later than this
    // point.
    doc->SetModifiedFlag(false);
    // The stored bytes and the button count are taken before printing; comparing them afterwards
    // shows whether the report created buttons or changed a field.
    const Bytes before = Store(*doc);
    const int buttons = doc->m_buttonBag.GetSize();

    MeasuringPrintDevice device;
    std::vector<PrintRecord> records;
    EXPECT_EQ(doc->PrintProject(&device, &records), 1);

    std::vector<std::pair<int, std::string>> got;
    for (const PrintRecord& r : records) got.emplace_back(r.slot, r.text);
    const std::vector<std::pair<int, std::string>> want = {
        {0, "Page 1"},
        {0, "Corvalen Jy Tools"},
        {0, "KDA-1.0 (ZI-DE232) Project"},
        {1, "Installation Information"},
        {2, "Client:\t\t100% Smith\nClient's Phone #:\t555-0101\nCompany:\t\tAcme AV\nContact:\t\tJo\n"
            "Phone #:\t\t555-0199\nDate:\t\tMonday, March 04, 2024\nFilename:\t\t" + doc->GetTitle()},
    };
    EXPECT_EQ(got, want);
    // The title is the project's file name.
    const std::string path = doc->GetPathName();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path would be
    // compared.
    EXPECT_EQ(doc->GetTitle(), path.substr(path.rfind('/') + 1));
    EXPECT_EQ(device.pages, 1);

    EXPECT_EQ(Store(*doc), before);
    EXPECT_EQ(doc->m_buttonBag.GetSize(), buttons);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(AdapterReport, CancelledDialogPrintsNothing)
{
    auto doc = NewOnMonday();
    FakePrintDialogService dialog;
    // The empty choice plays the cancelled dialog. The recorded title shows that the dialog did
    // open, so the empty records are not due to an early return.
    dialog.choices = {""};
    doc->OnFilePrint();
    EXPECT_EQ(dialog.titles, std::vector<std::string>{"Test Print"});
    EXPECT_TRUE(dialog.records.empty());
    EXPECT_TRUE(services.messages.shown.empty());
}

} // namespace

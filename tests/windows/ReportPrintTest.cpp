// File > Print of a multi-zone project in the running main window: the
// printer dialog answers with a PDF file, the report's lines are recorded.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/archive/CArchive.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "support/Bytes.h"
#include "support/FakePrintDialog.h"
#include "support/FakeServices.h"
#include "support/ReportProject.h"

#include <QAction>
#include <QFile>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

// Drives File > Print through the running main window with a fake printer dialog that answers with
// a PDF path or an empty choice, then checks both the pieces the report drew and the file it left.
// The fixture shows the program with the multi-zone templates registered; the test fills a
// two-unit project, triggers the print action twice and searches the recorded pieces by text and
// page. The serialized document, its key record count and its modified flag are compared across
// the prints, so a print that alters the project fails here.
class ReportPrint : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }

    CQRV66Doc* NewProject()
    {
        // The clock must be set before the document exists: the Date line checked below has to
        // read Monday, March 04, 2024.
        fakes.clock.now = MondayNoon();   // created then
        return FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
    }
    static Bytes State(CQRV66Doc& doc)
    {
        // Comparing the serialized bytes covers whatever Serialize writes, not just a few chosen
        // fields.
        return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
    }

    FakePrintDialogService printDialog;
};

TEST_F(ReportPrint, TwoUnitProjectThroughFilePrintToPdf)
{
    CQRV66Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    FillReportProject(*doc);
    ASSERT_EQ(doc->GetUnitCount(), 2);
    // Cleared after the filling, so that the check at the end speaks of printing alone.
    doc->SetModifiedFlag(false);
    const Bytes before = State(*doc);
    // Catches a print that adds key records while it looks keys up.
    const int keyRecords = doc->m_buttonBag.GetSize();

    // The menu item and the model's toolbar button are one action.
    QAction* print = frame()->Router().Action(ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(frame()->Router().UpdateAction(ID_FILE_PRINT));
    bool onToolBar = false;
    for (QToolBar* bar : frame()->findChildren<QToolBar*>())
        if (bar->actions().contains(print)) onToolBar = true;
    EXPECT_TRUE(onToolBar);

    // Cancel prints nothing.
    printDialog.choices = {""};
    print->trigger();
    EXPECT_TRUE(printDialog.records.empty());

    const std::string pdf = profile.dir.File("report.pdf");
    printDialog.choices = {pdf};
    print->trigger();
    // The cancelled dialog counts too: one title from each trigger.
    ASSERT_EQ(printDialog.titles.size(), 2u);
    EXPECT_EQ(printDialog.titles.back(), doc->GetTitle());

    std::vector<std::string> texts;
    for (const auto& r : printDialog.records) texts.push_back(r.text);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (const char* line : {"Corvalen Jy Tools", "QRV-66 Project", "QRV-66 - Master Properties",
                             "QRV-66 - Slave 1 Properties", "NVP Keypad Count: 2 [Addresses: 3, 5]",
                             "Key 6 (Mute Relay Key)", "     Backlight Timeout: 1:30 (min:sec)", "Page 1", "Page 2"})
        EXPECT_TRUE(has(line)) << line;
    // The prefix test finds the one piece that starts with "Client:"; the date and file name are
    // further lines inside it, so they are searched there and not in the list.
    const auto info = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Client:", 0) == 0; });
    ASSERT_NE(info, texts.end());
    EXPECT_NE(info->find("Date:\t\t\tMonday, March 04, 2024\n"), std::string::npos) << *info;
    EXPECT_NE(info->find("Filename:\t\t" + doc->GetTitle()), std::string::npos);

    // After the first page break the report goes on at the top of page 2.
    const auto second = std::find_if(printDialog.records.begin(), printDialog.records.end(),
                                     [](const PrintRecord& r) { return r.page == 2 && r.text != "Page 2"; });
    // The "Page 2" label is passed over, as its position does not tell where the body resumes.
    ASSERT_NE(second, printDialog.records.end());
    EXPECT_EQ(second->y, 0);

    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_GT(file.size(), 1000);

    EXPECT_EQ(State(*doc), before);
    EXPECT_EQ(doc->m_buttonBag.GetSize(), keyRecords);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace

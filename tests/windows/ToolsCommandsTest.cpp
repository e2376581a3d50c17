// The Tools commands chosen in the real main window: the library merge, whose
// report is read over the progress window that closes after it, and the
// product and firmware report of the simulated device.
#include "WindowsTestSupport.h"

#include "app/ProgramHooks.h"
#include "library/CommandLibrary.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryPassword.h"
#include "model/AppGlobals.h"
#include "platform/db/CDatabase.h"
#include "platform/doc/CommandIds.h"
#include "platform/services/CProgressDlg.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProgressWnd.h"
#include "support/Bytes.h"
#include "support/LibraryRows.h"
#include "support/SimulatedPort.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The fakes' message service, noting whether the progress window was up
// under each box.
class MessagesOverProgress : public MessageService {
public:
    explicit MessagesOverProgress(FakeMessageService& fake) : m_fake(fake) {}
    int Show(const std::string& text, unsigned type, const std::string& caption) override
    {
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CProgressWnd*>(w) && w->isVisible()) shown = true;
        progressShown.push_back(shown && g_progressDlg.WindowExists());
        return m_fake.Show(text, type, caption);
    }
    std::vector<bool> progressShown;

private:
    FakeMessageService& m_fake;
};

class ToolsCommands : public ShownProgram {
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        InstallProgramHooks(*app);
        Services::Install(&messages);
    }
    void TearDown() override
    {
        Services::Install(static_cast<MessageService*>(&fakes.messages));
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }
    std::string MergeFile(const char* name, const char* model)
    {
        const std::string folder = g_strLibraryDir + "Library Merge/";
        std::filesystem::create_directories(folder);
        const std::string path = folder + name;
        CreateLibraryDatabase(path, GetLibraryPassword(), false);
        CDatabase f;
        f.Open(path, GetLibraryPassword());
        const int32_t id = AddBcmRow(f, BCM_MODEL, "SONY", "TV", model);
        AddBcmRow(f, BCM_COMPONENT, "SONY", "TV", "");
        AddCmdRow(f, id, "POWER", 'F', 1, Hex("46 00 00 00 10 01 02 03"));
        f.Close();
        return path;
    }
    // The item of the Tools menu, as the user chooses it.
    void ChooseFromToolsMenu(unsigned id)
    {
        QAction* action = router().Action(id);
        QMenu* tools = nullptr;
        for (QAction* a : frame()->menuBar()->actions())
            if (a->menu() && a->menu()->actions().contains(action)) tools = a->menu();
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->title().remove('&'), "Tools");
        ASSERT_TRUE(router().UpdateAction(id));
        action->trigger();
    }

    MessagesOverProgress messages{fakes.messages};
};

TEST_F(ToolsCommands, TheReportIsShownBeforeTheProgressWindowCloses)
{
    const std::string a = MergeFile("a.lib", "KV-1");
    const std::string b = MergeFile("b.lib", "KV-2");
    fakes.messages.answers = {IDYES, IDNO};
    ChooseFromToolsMenu(ID_COMMAND_LIBRARY_MERGE);
    ASSERT_EQ(fakes.messages.Texts().size(), 3u) << fakes.messages.Last();
    EXPECT_EQ(fakes.messages.Last(), "1 out of 2 Library files were successfully merged.");
    // The questions and the report over the merge's window, which is gone after.
    EXPECT_EQ(messages.progressShown, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(g_progressDlg.WindowExists());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CProgressWnd*>(w)) {
            EXPECT_FALSE(w->isVisible());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
}

// The touch panel answers as product code 1: it is named like every other
// product, not called unknown; a code the table lacks still is.
TEST_F(ToolsCommands, ProductAndFirmwareVersionNamesTheTouchPanel)
{
    DeviceSimulator sim;
    ASSERT_TRUE(OpenSimulatedPort(sim));
    struct Case {
        uint8_t product;
        uint16_t version;
        const char* text;
        std::string shown;
    };
    const Case cases[] = {
        {1, 0x0103, "PV-2.0 V1.03",
         "Product Name:\t PV-2.0\t\nFirmware Version:\t PV-2.0 V1.03\t\n\nThis version is supported!"},
        {1, 0x0200, "PV-2.0 V2.00",
         "Product Name:\t PV-2.0\t\nFirmware Version:\t PV-2.0 V2.00\t\n\nThis version is not supported!"},
        {3, 0x0100, "X V1.00", "Invalid or unknown product!\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sim.SetIdentity(c.product, c.version, c.text);
        fakes.messages.shown.clear();
        ChooseFromToolsMenu(ID_GET_PRODUCT_FIRMWARE_VERSION);
        ASSERT_EQ(fakes.messages.Texts().size(), 1u) << fakes.messages.Last();
        EXPECT_EQ(fakes.messages.Last(), c.shown);
        EXPECT_EQ(fakes.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    }
}

} // namespace

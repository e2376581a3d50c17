// The adapter pulled out in the middle of a download, through the model
// menu's Download and the binary image download, against the simulated
// controller: one box says the connection was lost, which step failed, and
// how much of the project reached the controller.
#include "WindowsTestSupport.h"

#include "device/CMyComm.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneTransfer.h"
#include "platform/text/Text.h"
#include "support/DeviceSimulator.h"
#include "support/SimulatedPort.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* kLost = "Failed COM ReadFile()\n\nThe connection to the device on Port 3 was lost: the device "
                              "was unplugged or switched off.\n\n";

class DownloadUnplugged : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        ASSERT_NO_FATAL_FAILURE(PlugIn());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        uint32_t limit = 0;
        ASSERT_TRUE(doc->ReadStorageInfo(&start, &limit, false));
        int unique = 0;
        ASSERT_TRUE(doc->CompileProject(image, start, true, &unique));
        // Enough for the line to go after the first block.
        ASSERT_GT(image.size(), 128u);
        fakes.messages.shown.clear();
    }
    // A controller behind a new adapter on COM3, the port opened on it.
    void PlugIn()
    {
        sim = std::make_unique<DeviceSimulator>();
        ASSERT_TRUE(OpenSimulatedPort(*sim));
    }
    // Download, as the user chooses it from the model menu.
    void DownloadFromTheMenu()
    {
        QMenu* modelMenu = nullptr;
        for (QAction* a : frame()->menuBar()->actions())
            if (a->text() == "QRV-66") modelMenu = a->menu();
        ASSERT_NE(modelMenu, nullptr);
        QAction* download = router().Action(ID_MZ_DOWNLOAD);
        ASSERT_TRUE(modelMenu->actions().contains(download));
        ASSERT_TRUE(router().UpdateAction(ID_MZ_DOWNLOAD));
        download->trigger();
    }
    void ExpectOneStopBox(const std::string& text)
    {
        ASSERT_EQ(fakes.messages.Texts(), std::vector<std::string>{text});
        EXPECT_EQ(fakes.messages.shown[0].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
    }

    std::unique_ptr<DeviceSimulator> sim;
    CQRV66Doc* doc = nullptr;
    uint32_t start = 0;
    Bytes image;
};

} // namespace

TEST_F(DownloadUnplugged, OneBoxSaysTheConnectionWasLostAndWhatWasNotWritten)
{
    const std::string size = std::to_string(image.size());
    const std::string checked = "The whole project was written, but the QRV-66 could not be read back to check it.";
    const struct {
        uint8_t command;
        int skip;           // requests of that command that pass first
        std::string said;   // the failed step's own text, then what did not reach the controller
    } cases[] = {
        {'N', 0, "Failed to Erase QRV-66's Memory\n\nNothing of the project was written; the QRV-66's project memory "
                 "may already be erased."},
        {'O', 0, "Failed to Program Memory\n\nNothing of the project was written, and the QRV-66's project memory is "
                 "erased."},
        {'O', 1, "Failed to Program Memory\n\n128 of the project's " + size +
                     " bytes were written; the rest was not, so the QRV-66 holds no complete project."},
        // The check after the writing: its identify, then its read-back.
        {'A', 1, checked},
        {'P', 0, "The QRV-66's project data could not be read!\n\n" + checked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.command)) + std::to_string(c.skip));
        SimFaultRule vanish = FaultRule(SimFault::Vanish, c.command);
        vanish.skip = c.skip;
        sim->Inject(vanish);
        DownloadFromTheMenu();
        ExpectOneStopBox(std::string(kLost) + c.said +
                         "\n\nConnect the QRV-66 again, then download the project once more.");
        EXPECT_FALSE(g_comm.IsOpen());
        // Plugged back in: the same port takes the next download whole.
        ASSERT_NO_FATAL_FAILURE(PlugIn());
        fakes.messages.shown.clear();
    }
    DownloadFromTheMenu();
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    EXPECT_EQ(sim->Memory(start, image.size()), image);
}

// The stored image read back into a file and written again: the line goes
// while its blocks go out.
TEST_F(DownloadUnplugged, TheBinaryImageDownloadSaysTheSameInOneBox)
{
    DownloadFromTheMenu();
    ASSERT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    const std::string file = dir.File("House.jyb");
    fakes.files.choices.push_back(file);
    ASSERT_TRUE(router().Execute(ID_MZ_UPLOAD_BINARY));
    ASSERT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    SimFaultRule vanish = FaultRule(SimFault::Vanish, 'O');
    vanish.skip = 1;   // the controller takes the second block; the line goes before it says so
    sim->Inject(vanish);
    fakes.files.choices.push_back(file);
    ASSERT_TRUE(router().Execute(ID_MZ_DOWNLOAD_BINARY));
    ExpectOneStopBox(std::string(kLost) + "Failed to Program Memory\n\n128 of the image's " +
                     std::to_string(image.size()) +
                     " bytes were written; the rest was not, so the QRV-66 holds no complete project.\n\nConnect the "
                     "QRV-66 again, then download the file once more.");
}

// The firmware wizard's pages and flows without windows, against the
// simulated device behind COM3.
#include "device/FirmwareUpgrader.h"
#include "model/AppGlobals.h"
#include "platform/services/CProgressDlg.h"
#include "support/DeviceFixture.h"
#include "support/FirmwareReleases.h"
#include "support/IspSimulator.h"
#include "support/PanelLoader.h"

#include <atomic>
#include <filesystem>
#include <map>

namespace {

// Drives the wizard by calling its page methods directly, in the order the dialog pages would. A
// test writes release files into the temporary folder, gets an upgrader from Make(), then either
// walks through ModeNext and ManualNext or jumps ahead with ChooseRelease, and finally calls
// Upgrade. Results are read from three places: the upgrader's public fields, the recorded
// messages, beeps and progress notes, and the state the simulated device is left in. The progress
// dialog, the port and the clock are globals, so SetUp and TearDown must stay in step.
class FirmwareUpgraderTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so what this fixture installs lies
        // inside the base's lifetime.
        DeviceFixture::SetUp();
        Services::Install(&clock);
        g_progressDlg.AttachView(&progress);
        // Port 3 is the COM3 behind which the simulator sits; the Mode page starts from this
        // remembered port.
        g_nLastPort = 3;
        g_bBeeps = true;
    }
    void TearDown() override
    {
        // The dialog is global and outlives the test, while the recorder is a member of the
        // fixture. Without this call the dialog would keep a pointer to a destroyed object.
        g_progressDlg.AttachView(nullptr);
        // The cast says which service is being removed, since a bare nullptr carries no type.
        Services::Install(static_cast<Clock*>(nullptr));
        DeviceFixture::TearDown();
    }
    // The release files must be in the folder before this call: m_releases is filled by the time
    // it returns, and damaged files have been reported by then.
    std::unique_ptr<FirmwareUpgrader> Make()
    {
        auto up = std::make_unique<FirmwareUpgrader>(&g_comm, folder.Path());
        up->ModeInit();
        up->ModeSetActive();
        return up;
    }
    // Straight to the Flash page with the release of that file chosen.
    void ChooseRelease(FirmwareUpgrader& up, const std::string& fileName)
    {
        // m_pChosen only borrows the release; m_releases keeps owning it. The pointer is therefore
        // valid no longer than that list.
        for (auto& r : up.m_releases)
            if (r->m_strFileName == fileName) up.m_pChosen = r.get();
        // A fatal assertion in a helper leaves just the helper, not the test that called it. After
        // a wrong file name the test would run on with no release chosen.
        ASSERT_NE(up.m_pChosen, nullptr) << fileName;
    }
    // Comparing the whole list checks the number and order of the messages as well as their
    // wording.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& m : messages.shown) t.push_back(m.text);
        return t;
    }
    bool Shown(const std::string& text) const
    {
        for (const auto& m : messages.shown)
            if (m.text.find(text) != std::string::npos) return true;
        return false;
    }

    FakeClock clock;
    NoteRecorder progress;
    TempDir folder;
};

TEST(FirmwareFlows, FlowBaudAndConfirmationByProductType)
{
    // In this table 9600 baud goes with the Isp and Unknown flows and 57600 with the other three.
    // An unknown type still yields a baud rate, so the rate alone does not tell whether a type can
    // be flashed.
    struct Case {
        int type;
        FirmFlow flow;
        uint32_t baud;
    } cases[] = {
        {1, FirmFlow::BankErase, 57600},          {2, FirmFlow::Isp, 9600},   {4, FirmFlow::Isp, 9600},
        {7, FirmFlow::Isp, 9600},                 {10, FirmFlow::Isp, 9600},  {14, FirmFlow::Isp, 9600},
        {27, FirmFlow::Isp, 9600},                {31, FirmFlow::Isp, 9600},  {38, FirmFlow::Isp, 9600},
        {37, FirmFlow::Bootloader, 57600},        {8, FirmFlow::ThroughController, 57600},
        {9, FirmFlow::ThroughController, 57600},  {40, FirmFlow::ThroughController, 57600},
        {3, FirmFlow::Unknown, 9600},             {15, FirmFlow::Unknown, 9600}, {39, FirmFlow::Unknown, 9600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FlowOfProductType(c.type), c.flow) << c.type;
        EXPECT_EQ(FlashBaudOfProductType(c.type), c.baud) << c.type;
    }

    EXPECT_EQ(ConfirmationOfProductType(13),
              "You have selected the firmware for the KDA-1.0. There are multiple firmwares for this device.\n\n"
              "The selected firmware will allow the KDA-1.0 to become an interface between a NRT 2.0 and the QRV "
              "sysytem.\n\nIMPORTANT: Verify that this is your intention, and that the same device is currently "
              "connected to the computer.");
    EXPECT_NE(ConfirmationOfProductType(10).find("become an Jy Tools' programmable standalone controller."),
              std::string::npos);
    EXPECT_NE(ConfirmationOfProductType(30).find("an Onkyo t-4555 and the QRV sysytem."), std::string::npos);
    EXPECT_EQ(ConfirmationOfProductType(9),
              "You have selected the firmware for a(n) VEXA Base.\n\nIMPORTANT: Verify that this is your intention "
              "and that the same device is currently connected to the computer");
    // Type 1 has a flow and type 3 has none, yet both give an empty text. Empty therefore means
    // that there is nothing to confirm, not that the product is unsupported.
    EXPECT_EQ(ConfirmationOfProductType(1), "");
    EXPECT_EQ(ConfirmationOfProductType(3), "");
}

TEST_F(FirmwareUpgraderTest, ManualListsOneEntryPerTypeAndPreselectsTheNewest)
{
    // The number orders the releases and the text is what is displayed: 0x0203 goes with "2.03".
    // Files a and b carry the same number on purpose, to test the tie, and c is older.
    WriteRelease(folder.File("a.jyf"), 5, 0x0203, "2.03", kLowRecords, "first 2.03");
    WriteRelease(folder.File("b.jyf"), 5, 0x0203, "2.03b", kLowRecords, "second 2.03");
    WriteRelease(folder.File("c.jyf"), 5, 0x0105, "1.05");
    WriteRelease(folder.File("d.jyf"), 1, 0x0100, "1.00");
    WriteRelease(folder.File("e.jyf"), 3, 0x0100, "x");
    WriteRelease(folder.File("f.jyf"), 12, 0x0201, "2.01");
    // A release cut short is reported once and left out.
    WriteRelease(folder.File("g.jyf"), 6, 0x0201, "2.01");
    // Cutting three bytes off the end makes g.jyf unreadable as a whole. Of the seven files
    // written, six are loaded and one message appears.
    std::filesystem::resize_file(folder.File("g.jyf"), std::filesystem::file_size(folder.File("g.jyf")) - 3);
    auto up = Make();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(up->m_releases.size(), 6u);
    // Cleared so that the check after ModeNext sees only what detection itself reports.
    messages.shown.clear();

    // The simulator is a QRV-66: detected, and its newest release offered
    // (the first loaded of two equal ones).
    EXPECT_EQ(up->ModeNext(), kFirmPageManual);
    EXPECT_EQ(up->m_nDetectedProduct, 5);
    EXPECT_EQ(up->m_strDetectedVersion, "QRV-66 V2.01");
    EXPECT_TRUE(messages.shown.empty());
    up->ManualSetActive();
    std::vector<std::pair<std::string, int>> products;
    for (const auto& e : up->m_products) products.emplace_back(e.name, e.productType);
    // Six releases give four entries, in the order in which the types first occur in files a to f:
    // 5, 1, 3, 12. Type 3 has no product name and appears as UNKNOWN.
    EXPECT_EQ(products, (std::vector<std::pair<std::string, int>>{
                            {"QRV-66", 5}, {"PV-2.0", 1}, {"UNKNOWN", 3}, {"QRV-64", 12}}));
    EXPECT_EQ(up->m_nProductSel, 0);
    // The three versions are a, b and c, the releases of type 5. Index 0 is a.jyf, which wins over
    // b.jyf with the same number.
    ASSERT_EQ(up->m_versions.size(), 3u);
    EXPECT_EQ(up->m_nVersionSel, 0);
    EXPECT_EQ(up->m_pChosen->m_strFileName, "a.jyf");
    EXPECT_EQ(up->m_strNotes, "first 2.03");
    EXPECT_EQ(up->m_buttons, kFirmBack | kFirmNext);

    // Each nameless type keeps its own releases.
    up->ManualSelectProduct(2);
    ASSERT_EQ(up->m_versions.size(), 1u);
    EXPECT_EQ(up->m_pChosen->m_strFileName, "e.jyf");

    // A choice survives a trip to a later page and back; Back forgets it.
    up->ManualSelectProduct(0);
    up->ManualSelectVersion(2);
    // Type 5 is flashed directly, so Next skips the Location page. The confirmation text is shown
    // on the way.
    EXPECT_EQ(up->ManualNext(), kFirmPageFlash);
    EXPECT_NE(messages.Last().find("a(n) QRV-66."), std::string::npos);
    // Entering the page again must not preselect the newest release: that would put a.jyf in place
    // of the c.jyf picked by hand.
    up->ManualSetActive();
    EXPECT_EQ(up->m_pChosen->m_strFileName, "c.jyf");
    EXPECT_EQ(up->ManualBack(), kFirmPageMode);
    // Back drops the borrowed pointer together with the lists, so the next visit starts from a
    // fresh detection.
    EXPECT_EQ(up->m_pChosen, nullptr);
    EXPECT_TRUE(up->m_products.empty());
}

TEST_F(FirmwareUpgraderTest, WithoutADeviceOrAPortTheUserPicksByHand)
{
    WriteRelease(folder.File("a.jyf"), 5, 0x0203, "2.03");
    WriteRelease(folder.File("z.jyf"), 2, 0, "0.00");
    // Only the beginning of the message is given here; rfind with position 0 below returns 0
    // exactly when the text starts with it.
    const char* warning = "Failed to detect a device. \t\t\t\n\nIf you are sure";
    struct Case {
        const char* name;
        bool noPort;
    } cases[] = {{"silent device", false}, {"no port selected", true}};
    for (const auto& c : cases) {
        messages.shown.clear();
        auto up = Make();
        SimFaultRule silent;
        silent.kind = SimFault::Silence;
        // With -1 the silence does not run out after a number of requests. It lasts until
        // ClearFaults at the end of the pass, which is needed because both cases share one
        // simulator.
        silent.times = -1;
        sim.Inject(silent);
        if (c.noPort) up->ModeSelectPort(-1);
        // The simulator's counter runs on through both cases, so the check needs the value from
        // just before ModeNext, not zero.
        const uint64_t before = sim.BytesReceived();
        EXPECT_EQ(up->ModeNext(), kFirmPageManual) << c.name;
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].text.rfind(warning, 0), 0u) << c.name;
        EXPECT_EQ(messages.shown[0].type, MB_OK | MB_ICONEXCLAMATION) << c.name;
        if (c.noPort) {
            EXPECT_EQ(up->m_nPort, -1);
            EXPECT_EQ(sim.BytesReceived(), before);   // nothing was asked
        }
        up->ManualSetActive();
        EXPECT_EQ(up->m_nProductSel, -1) << c.name;
        EXPECT_EQ(up->m_buttons, unsigned(kFirmBack)) << c.name;
        // Version 0 is never the newest: nothing picked, Next stays off.
        up->ManualSelectProduct(1);
        EXPECT_EQ(up->m_nVersionSel, -1) << c.name;
        EXPECT_EQ(up->ManualNext(), kFirmPageStay) << c.name;
        // The argument is an index in the version list, not a version number. A release numbered 0
        // can still be chosen by hand, and that turns Next on.
        up->ManualSelectVersion(0);
        EXPECT_EQ(up->m_buttons, kFirmBack | kFirmNext) << c.name;
        sim.ClearFaults();
    }
}

TEST_F(FirmwareUpgraderTest, LocationStoresTheBusAddress)
{
    WriteRelease(folder.File("base.jyf"), 9, 0x0101, "1.01");
    WriteRelease(folder.File("pad.jyf"), 40, 0x0101, "1.01");
    // The same picked address 5 is stored differently by product type: type 9 adds 0x30 and gets
    // 0x35, type 40 keeps 0x05.
    struct Case {
        const char* file;
        int stored;
    } cases[] = {{"base.jyf", 0x35}, {"pad.jyf", 0x05}};
    for (const auto& c : cases) {
        auto up = Make();
        ChooseRelease(*up, c.file);
        // Types 9 and 40 are flashed through a controller, so the address and port have to be
        // asked before the Flash page.
        EXPECT_EQ(up->ManualNext(), kFirmPageLocation);
        up->LocationSetActive();
        EXPECT_EQ(up->m_buttons, unsigned(kFirmBack));
        // An address alone is not enough: Next stays off and LocationNext refuses until a port is
        // chosen too.
        up->LocationSelectAddress(5);
        EXPECT_EQ(up->LocationNext(), kFirmPageStay);   // no port yet
        up->LocationSelectPort(2);
        EXPECT_EQ(up->m_buttons, kFirmBack | kFirmNext);
        EXPECT_EQ(up->LocationNext(), kFirmPageFlash);
        EXPECT_EQ(up->m_nBusAddress, c.stored) << c.file;
        EXPECT_EQ(up->m_nControllerPort, 2);
        // Coming back shows what was stored.
        up->LocationSetActive();
        EXPECT_EQ(up->m_nAddressSel, 5);
        EXPECT_EQ(up->m_nLocationPortSel, 2);
        // For these types Back from the Flash page leads to Location, not to the release list.
        EXPECT_EQ(up->FlashBack(), kFirmPageLocation);
    }
}

TEST_F(FirmwareUpgraderTest, IspUpgradeAndItsFailures)
{
    WriteRelease(folder.File("qrv.jyf"), 5, 0x0203, "2.03");
    // The first record sets the upper address half to 0001, so the four data bytes belong at
    // 0x10000, just past the first 64 KB.
    WriteRelease(folder.File("far.jyf"), 5, 0x0204, "2.04",
                 {":020000040001F9", ":0400000001020304F2", ":00000001FF"});
    // Declared before the table because the fault lambdas hold a reference to it.
    IspSimulator isp;
    sim.SetMode(&isp);

    // The cases share one simulator and one port, with a new upgrader for each. Success comes
    // last, so it also shows that the failures before it leave nothing behind that would stop
    // another attempt.
    struct Case {
        const char* name;
        const char* file;
        std::function<void()> fault;
        const char* failure;   // null: success
    } cases[] = {
        {"ids unreadable", "qrv.jyf", [&] { isp.SetReadEchoFault(true); }, "Failed to Initialize!\n\nBe sure"},
        {"beyond the erasable blocks", "far.jyf", [] {}, "Failed to Erase the Flash!\n\nPlease restart at Step 1."},
        {"records refused", "qrv.jyf", [&] { isp.RejectDataRecords(3); },
         "Failed to Program the Flash!\n\nPlease restart at Step 1."},
        {"upgrade", "qrv.jyf", [] {}, nullptr},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        beeps.beeps.clear();
        progress.notes.clear();
        // Undoes the echo fault of the first case, which would otherwise make the later ones fail
        // at initialization.
        isp.SetReadEchoFault(false);
        auto up = Make();
        ChooseRelease(*up, c.file);
        up->FlashSetActive();
        EXPECT_TRUE(up->m_bUpgradeEnabled) << c.name;
        EXPECT_EQ(up->m_steps[1], "Step 2:\tNow set the 'Programming' switch on the device to 'EN' or 'ON'");
        // Emptied so that the text found after a failure can only have been written again by
        // Upgrade.
        up->m_steps[0].clear();
        // The fault starts after the page has been set up, so it affects the upgrade and not the
        // page's own preparation.
        c.fault();
        int next = up->Upgrade();
        if (c.failure) {
            EXPECT_EQ(next, kFirmPageStay) << c.name;
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].text.rfind(c.failure, 0), 0u) << c.name << ": " << messages.shown[0].text;
            EXPECT_EQ(messages.shown[0].type, MB_OK | MB_ICONEXCLAMATION) << c.name;
            // A failure in this flow beeps with the same icon type its message box uses; the
            // bootloader flow fails without a beep.
            EXPECT_EQ(beeps.beeps, std::vector<unsigned>{MB_ICONEXCLAMATION}) << c.name;
            // Back to Step 1: the steps shown anew, the port open again at 9600.
            EXPECT_EQ(up->m_steps[0].rfind("Step 1:\tMake sure that the 'Programming' switch", 0), 0u) << c.name;
            EXPECT_TRUE(g_comm.IsOpen()) << c.name;
            EXPECT_TRUE(up->m_bUpgradeEnabled) << c.name;
            for (const auto& n : progress.notes) EXPECT_NE(n, "Firmware Upgrade Successful!") << c.name;
        } else {
            EXPECT_EQ(next, kFirmPageDone);
            EXPECT_EQ(Texts(), std::vector<std::string>{"Firmware Upgrade Successful!\n\nDevice:\tQRV-66\nVersion:\t2.03"});
            ASSERT_FALSE(progress.notes.empty());
            EXPECT_EQ(progress.notes.back(), "Firmware Upgrade Successful!");
            // qrv.jyf was written without a record list, so the default records of WriteRelease
            // are expected: four bytes at 0 and four at 0x10.
            EXPECT_EQ(ToHex(isp.Flash(0, 4)), "01 02 03 04");
            EXPECT_EQ(ToHex(isp.Flash(0x10, 4)), "AA BB CC DD");
            EXPECT_EQ(isp.Status(), 0);
            up->DoneSetActive();
            // The port, still open after a failure, is closed once the Done page has been entered.
            EXPECT_FALSE(g_comm.IsOpen());
            EXPECT_EQ(up->m_strReminder, "Set the 'Programming' switch back to 'DIS' or 'OFF'");
            EXPECT_EQ(up->m_buttons, kFirmBack | kFirmFinish);
        }
    }
}

TEST_F(FirmwareUpgraderTest, FlashPageSummaryOfABusUnit)
{
    WriteRelease(folder.File("pad.jyf"), 8, 0x0105, "1.05");
    SimBusUnit pad;
    pad.address = 5;
    pad.text = "VX1.02";
    sim.AddBusUnit(3, pad);
    auto up = Make();
    ChooseRelease(*up, "pad.jyf");
    // ChooseRelease bypasses the Location page, so port and address have to be set by hand. The
    // port must match the 3 the unit was added under.
    up->m_nControllerPort = 3;

    // A unit answers at address 5 and none at 9. The missing unit costs a message and shows as
    // unknown, but UPGRADE stays enabled.
    struct Case {
        int address;
        const char* product;
        const char* version;
        bool message;
    } cases[] = {{5, "VEXA 3.1", "VX1.02", false}, {9, "UNKNOWN", "Unknown", true}};
    for (const auto& c : cases) {
        messages.shown.clear();
        up->m_nBusAddress = c.address;
        up->FlashSetActive();
        // The upper half of the summary comes from the connected unit and the lower half from the
        // chosen release, so a failed query leaves the lower half intact.
        EXPECT_EQ(up->m_strSummary,
                  std::string("Connected Product:\t") + c.product + "\nConnected Version:\t" + c.version +
                      "\n\nFirmware Product:\tVEXA 3.1\nFirmware Version:\t1.05\nFirmware Filename:\t'pad.jyf'");
        EXPECT_EQ(up->m_steps[0], "Step 1:\tMake sure that the Keypad is connected to the QRV correctly.");
        EXPECT_TRUE(up->m_bUpgradeEnabled);
        if (c.message) {
            EXPECT_EQ(Texts(), std::vector<std::string>{"Could not establish proper communication with the device. "
                                                        "Please ensure that everything is connected correctly."});
            EXPECT_EQ(messages.shown[0].type, unsigned(MB_OK));
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

TEST_F(FirmwareUpgraderTest, LcdGuardRefusesBeforeAnythingIsErased)
{
    // Release 1.04 meets a unit that reports 0x0201, the pairing that Upgrade has to refuse.
    WriteRelease(folder.File("pad.jyf"), 8, 0x0104, "1.04");
    SimBusUnit pad;
    pad.address = 5;
    pad.version = 0x0201;
    sim.AddBusUnit(1, pad);
    auto up = Make();
    ChooseRelease(*up, "pad.jyf");
    up->m_nBusAddress = 5;
    up->m_nControllerPort = 1;
    up->FlashSetActive();
    EXPECT_EQ(up->Upgrade(), kFirmPageStay);
    EXPECT_EQ(messages.Last(), "There is a possibility that the keypad you are wishing to reflash may have a newer LCD "
                               "module. The firmware you are trying to use will not support newer LCD modules.\n\n"
                               "Action aborted!");
    // Read from the simulator after the attempt: no jump to the boot loader and no erase means the
    // unit still has its old firmware.
    SimBusUnit after = sim.BusUnit(1, 5);
    EXPECT_FALSE(after.inBootloader);
    EXPECT_EQ(after.erases, 0);
    EXPECT_TRUE(beeps.beeps.empty());
}

TEST_F(FirmwareUpgraderTest, UnitAnsweringOnlyItsBootLoaderQueryGetsShortFrames)
{
    WriteRelease(folder.File("pad.jyf"), 40, 0x0105, "1.05");
    SimBusUnit pad;
    pad.product = 40;
    pad.address = 5;
    pad.longFrames = false;
    sim.AddBusUnit(1, pad);
    auto up = Make();
    ChooseRelease(*up, "pad.jyf");
    up->m_nBusAddress = 5;
    up->m_nControllerPort = 1;
    SimFaultRule silent;
    silent.kind = SimFault::Silence;
    silent.command = 0xE0;
    // The count matters because the jump request also begins with E0. A fault that lasted longer
    // could swallow requests the unit has to answer.
    silent.times = 2;   // both "A" queries
    sim.Inject(silent);
    up->FlashSetActive();
    // The product name is still found although both queries went unanswered, but the version stays
    // unknown.
    EXPECT_NE(up->m_strSummary.find("Connected Product:\tVEXA FREE\nConnected Version:\tUnknown\n"), std::string::npos)
        << up->m_strSummary;

    silent.times = 1;   // the first "A" query of the flow
    sim.Inject(silent);
    // Starts the log at the flow's first request, so that index 2 below is its third.
    sim.ClearLog();
    EXPECT_EQ(up->Upgrade(), kFirmPageDone) << messages.Last();
    const auto requests = sim.Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(ToHex(requests[2]), "E0 10 01 04 06 05 AA 55 C3 02 3C");   // the jump, in a short frame
    // For a unit behind a controller the success message also names the address and the port; the
    // directly flashed products get neither line.
    EXPECT_EQ(messages.Last(), "Firmware Upgrade Successful!\n\nDevice:\tVEXA FREE\nVersion:\t1.05\nAddress:\t5\n"
                               "Port:\tZone 1");
}

TEST_F(FirmwareUpgraderTest, BankEraseUpgradeOfProductType1)
{
    // The two data records touch: bytes 1 to 4 at address 0 and 5 to 8 at address 4.
    WriteRelease(folder.File("one.jyf"), 1, 0x0102, "1.02",
                 {":0400000001020304F2", ":0400040005060708DE", ":00000001FF"});
    PanelLoader loader;
    sim.SetMode(&loader);
    auto up = Make();
    ChooseRelease(*up, "one.jyf");
    up->FlashSetActive();
    // The number in the text is not the index. Here the Step 1 text is in m_steps[1], where the
    // switch-operated devices have their Step 2.
    EXPECT_EQ(up->m_steps[1], "Step 1:\tMake sure that the device is plugged into the computer");
    EXPECT_EQ(up->Upgrade(), kFirmPageDone) << messages.Last();
    EXPECT_EQ(loader.baud, 57600u);
    EXPECT_TRUE(messages.shown.empty()) << messages.Last();   // only the progress note
    ASSERT_FALSE(progress.notes.empty());
    EXPECT_EQ(progress.notes.back(), "Firmware Upgrade Successful!");
    // The whole 64 KB range is erased in one go, although the release fills just eight bytes.
    EXPECT_EQ(loader.isp.Erased(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x0000, 0xFFFF}}));
    sim.SetMode(nullptr);
    EXPECT_EQ(loader.flash.size(), 8u);
    for (uint32_t a = 0; a < 8; ++a) EXPECT_EQ(loader.flash[a], a + 1) << a;
    // The two adjacent records were re-blocked into one.
    EXPECT_EQ(up->m_pChosen->m_textRecords.size(), 2u);
}

TEST_F(FirmwareUpgraderTest, DirectBootloaderUpgrade)
{
    WriteRelease(folder.File("rf.jyf"), 37, 0x0102, "1.02",
                 {":020000040001F9", ":0400000001020304F2", ":00000001FF"});
    sim.SetIdentity(37, 0x0100, "RF 1.00");
    auto up = Make();
    ChooseRelease(*up, "rf.jyf");
    up->FlashSetActive();
    g_comm.m_bIdleInput = true;   // the flow itself must stop waiting for XON
    EXPECT_EQ(up->Upgrade(), kFirmPageDone);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Firmware Upgrade Successful!\n\nDevice:\tVEXA RF - Coordinator\n"
                                                "Version:\t1.02"});
    EXPECT_EQ(sim.BootloaderErases(), 1);
    auto writes = sim.BootloaderWrites();
    // The address record supplies the upper half 0001 and the data record the offset 0, so the
    // write goes to 0x10000.
    ASSERT_EQ(writes.count(0x10000), 1u);
    EXPECT_EQ(ToHex(writes.at(0x10000)), "01 02 03 04");
    EXPECT_FALSE(sim.InBootloader());
    EXPECT_FALSE(g_comm.m_bIdleInput);

    // A record longer than one packet carries goes out in two writes.
    Bytes big(250);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
    // MakeRecord and BinaryToTextRecord change their argument in place, so a copy is converted and
    // big stays as the data to compare with.
    Bytes record = big;
    ASSERT_TRUE(CJyFirmware::MakeRecord(0x0100, CJyFirmware::kData, record));
    ASSERT_TRUE(CJyFirmware::BinaryToTextRecord(record));
    // Replaces the records in memory only. This works because Upgrade takes them from m_pChosen
    // and does not read the file again.
    up->m_pChosen->ClearRecords();
    ASSERT_TRUE(up->m_pChosen->AddTextRecord(std::string(record.begin(), record.end())));
    messages.shown.clear();
    EXPECT_EQ(up->Upgrade(), kFirmPageDone) << messages.Last();
    writes = sim.BootloaderWrites();
    ASSERT_EQ(writes.count(0x0100), 1u);
    ASSERT_EQ(writes.count(0x0100 + 247), 1u);
    EXPECT_EQ(writes.at(0x0100), Bytes(big.begin(), big.begin() + 247));
    EXPECT_EQ(writes.at(0x0100 + 247), Bytes(big.begin() + 247, big.end()));

    // A failure shows a plain box, no beep, and stays with UPGRADE on.
    messages.shown.clear();
    beeps.beeps.clear();
    SimFaultRule lost;
    lost.kind = SimFault::LoseReply;
    lost.command = 0xC2;
    sim.Inject(lost);
    EXPECT_EQ(up->Upgrade(), kFirmPageStay);
    EXPECT_EQ(Texts(), std::vector<std::string>{"The firmware upgrade was unsuccesful due to an unknown reason. Please "
                                                "ensure that everything is connected correctly and try the procedure "
                                                "again."});
    EXPECT_EQ(messages.shown[0].type, unsigned(MB_OK));
    EXPECT_TRUE(up->m_bUpgradeEnabled);
    EXPECT_TRUE(beeps.beeps.empty());

    // Esc while the records are written is the user's cancel, not a device fault.
    sim.ClearFaults();
    messages.shown.clear();
    input.escapeAfter = 0;
    EXPECT_EQ(up->Upgrade(), kFirmPageStay);
    // Set back to -1 straight away so that the simulated Esc does not reach beyond this one
    // upgrade.
    input.escapeAfter = -1;
    EXPECT_EQ(Texts(), std::vector<std::string>{"Programming of the Flash was cancelled.\n\nThe device holds no "
                                                "complete firmware until the procedure is run again."});
    EXPECT_EQ(messages.shown[0].type, unsigned(MB_OK));
    EXPECT_TRUE(up->m_bUpgradeEnabled);
}

} // namespace

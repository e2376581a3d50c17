// The firmware upgrade wizard run from Tools / "Update Product's Firmware..."
// in the real main window, page by page, against the simulated device.
// Also tests CJyFirmSheet and CWizardSheet.
#include "WindowsTestSupport.h"

#include "app/ProgramHooks.h"
#include "device/CMyComm.h"
#include "device/ui/CJyFirmSheet.h"
#include "model/AppGlobals.h"
#include "platform/text/Text.h"
#include "platform/doc/CommandIds.h"
#include "platform/serial/SerialLine.h"
#include "platform/serial/SerialPorts.h"
#include "platform/settings/Profile.h"
#include "platform/ui/QtServices.h"
#include "shell/ui/CMainFrame.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/FakeSerialDevices.h"
#include "support/FirmwareReleases.h"
#include "support/PanelLoader.h"
#include "support/PlainHolder.h"
#include "support/PtyPair.h"
#include "support/IspSimulator.h"
#include "support/SimulatedPort.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include <unistd.h>

namespace {

// Compared character for character with the box the wizard shows, so the tabs and the blanks
// before each line break are part of the expected text. The port test expects it as the second of
// two boxes.
const char* const kDetectionWarning =
    "Failed to detect a device. \t\t\t\n\nIf you are sure that the device is correctly connected to the computer, "
    "manually select the correct product and firmware version. \t\t\t\n\nNOTE:\tPlease be sure to select the "
    "correct product. \t\t\t\n\tSelecting a differnet product than the connected device, may damage the connected "
    "device.";

// The ISP loader, remembering the baud rate the program set.
class IspAtBaud : public SimMode {
public:
    // The rate is sampled on each delivery before the bytes are passed on, so after an upgrade
    // `baud` holds the rate in force when the loader last received something.
    void OnBytes(const uint8_t* data, size_t n, SimLink& link) override
    {
        baud = link.Baud();
        isp.OnBytes(data, n, link);
    }
    IspSimulator isp;
    // Stays 0 until bytes arrive, so an upgrade that never reached the loader fails the rate check
    // too. Atomic, so OnBytes may write it on another thread than the one the test reads it from.
    std::atomic<uint32_t> baud{0};
};

// Tests put release files in `folder`, run the wizard through RunFromToolsMenu with a callback
// that presses its buttons, and after it has closed look at what the simulated device or loader
// received.
class FirmwareWizard : public ShownProgram {
protected:
    void SetUp() override
    {
        // Each test has its own temporary folder, so the wizard lists just the releases that test
        // wrote. Tests add files after this point, before the wizard runs.
        g_strFirmwareDir = folder.Path() + "/";
        // The same port the simulator is opened on: the wizard preselects it on its first page,
        // and the program must be back on it when the wizard closes.
        g_nLastPort = 3;
        g_bBeeps = true;
        // A fatal failure inside the base SetUp would only return from that function; the macro
        // stops this one as well, before `app` is used.
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        InstallProgramHooks(*app);
        app->hooks.updateFirmware = RunFirmwareWizard;   // as the program sets it
        ASSERT_TRUE(OpenSimulatedPort(sim));
    }
    void TearDown() override
    {
        // Tests hand SetMode the address of a loader that lives in the test body and is gone by
        // now, so the mode is taken off before the rest of the teardown runs.
        sim.SetMode(nullptr);
        ShownProgram::TearDown();
    }

    // Runs the command from the Tools menu; `drive` acts on the wizard while it is up.
    void RunFromToolsMenu(const std::function<void(CJyFirmSheet&)>& drive)
    {
        CCommandRouter& router = frame()->Router();
        QAction* action = router.Action(ID_UPDATE_FIRMWARE);
        QMenu* tools = nullptr;
        // The menu is found by the action it contains, not by its title, so a command moved to
        // another menu shows up in the title check below as a wrong name.
        for (QAction* a : frame()->menuBar()->actions())
            if (a->menu() && a->menu()->actions().contains(action)) tools = a->menu();
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->title().remove('&'), "Tools");
        // Triggering a disabled action does nothing in Qt, so the command has to be updated and
        // found enabled first.
        ASSERT_TRUE(router.UpdateAction(ID_UPDATE_FIRMWARE));
        bool ran = false;
        // Events may flow while the wizard is being made (its progress
        // window): wait for the wizard itself to be up.
        std::function<void()> attempt = [&] {
            auto* sheet = qobject_cast<CJyFirmSheet*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible()) {
                // `attempt` captures itself by reference and must outlive each pending timer. It
                // does while trigger() below stays inside the modal wizard.
                QTimer::singleShot(10, attempt);
                return;
            }
            ran = true;
            drive(*sheet);
            // A failed ASSERT in `drive` returns only from the callback and leaves the wizard up.
            // Rejecting it here lets trigger() return, so the test fails instead of hanging.
            if (sheet->isVisible()) sheet->reject();
        };
        // Has to be scheduled before the trigger, which does not return until the wizard is
        // closed.
        WhenShown(attempt);
        action->trigger();
        // The expectations about the pages live in `drive`; without this check a wizard that never
        // appeared would pass unnoticed.
        EXPECT_TRUE(ran);
        // The program's port is back on the last used port at 57600.
        EXPECT_TRUE(g_comm.IsOpen());
        EXPECT_EQ(g_comm.m_nPort, 3);
    }

    // Controls are found by object name, "id" plus their number, within one page. The page matters
    // because numbers repeat: 107 is the product list on the manual page and the address list on
    // the location page.
    static QComboBox* Combo(CJyFirmSheet& sheet, int page, int id)
    {
        return sheet.Page(page)->findChild<QComboBox*>(QString("id%1").arg(id));
    }
    // A page without such a label gives an empty string, the same as a label with no text.
    static QString Label(CJyFirmSheet& sheet, int page, int id)
    {
        auto* l = sheet.Page(page)->findChild<QLabel*>(QString("id%1").arg(id));
        return l ? l->text() : QString();
    }
    // The click runs the whole upgrade before it returns, so the callers check boxes, page and
    // loader on the very next line.
    static void Upgrade(CJyFirmSheet& sheet)
    {
        sheet.Page(kFirmPageFlash)->findChild<QPushButton*>("id101")->click();
    }
    // In the order shown, so comparing with a list checks the wording, the number and the order of
    // the boxes at once.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& m : fakes.messages.shown) t.push_back(m.text);
        return t;
    }
    // Looks for the first line only, so it matches both the direct upgrade's box and the routed
    // one, which adds address and port.
    bool SuccessShown() const
    {
        for (const auto& m : fakes.messages.shown)
            if (m.text.find("Firmware Upgrade Successful!") != std::string::npos) return true;
        return false;
    }

    TempDir folder;
    DeviceSimulator sim;
};

// The upgrade over the direct line: the device is detected in its normal mode, the newer of two
// releases is offered and confirmed, then the loader takes the program at 9600 baud.
TEST_F(FirmwareWizard, IspUpgradeOfAQrv66At9600)
{
    WriteRelease(folder.File("qrv66-203.jyf"), 5, 0x0203, "2.03", kLowRecords, "Faster zones");
    WriteRelease(folder.File("qrv66-105.jyf"), 5, 0x0105, "1.05");
    IspAtBaud loader;
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Firmware Upgrade Wizard");
        EXPECT_EQ(sheet.CurrentPage(), kFirmPageMode);
        // The wizard gives up the program's port while it is up; RunFromToolsMenu checks that it
        // is open again afterwards.
        EXPECT_FALSE(g_comm.IsOpen());
        EXPECT_FALSE(sheet.BackButton()->isEnabled());
        EXPECT_EQ(Combo(sheet, kFirmPageMode, 109)->currentData().toInt(), 3);

        sheet.NextButton()->click();   // detects the QRV-66
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageManual);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        EXPECT_EQ(Combo(sheet, kFirmPageManual, 107)->currentText(), "QRV-66");
        EXPECT_EQ(Combo(sheet, kFirmPageManual, 108)->currentText(), "2.03");
        EXPECT_EQ(sheet.Page(kFirmPageManual)->findChild<QPlainTextEdit*>("id165")->toPlainText(), "Faster zones");

        sheet.NextButton()->click();
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageFlash);
        // The list holds one text, so leaving the manual page asks exactly once.
        EXPECT_EQ(Texts(), std::vector<std::string>{"You have selected the firmware for a(n) QRV-66.\n\nIMPORTANT: "
                                                    "Verify that this is your intention and that the same device is "
                                                    "currently connected to the computer"});
        EXPECT_EQ(Label(sheet, kFirmPageFlash, 231),
                  "Connected Product:\tQRV-66\nConnected Version:\tQRV-66 V2.01\n\nFirmware Product:\tQRV-66\n"
                  "Firmware Version:\t2.03\nFirmware Filename:\t'qrv66-203.jyf'");
        EXPECT_FALSE(sheet.NextButton()->isEnabled());

        // The user turns the programming switch on.
        sim.SetMode(&loader);
        // Drops the confirmation seen above, so the next check covers only what the upgrade itself
        // shows.
        fakes.messages.shown.clear();
        Upgrade(sheet);
        EXPECT_EQ(loader.baud, 9600u);
        EXPECT_EQ(Texts(), std::vector<std::string>{"Firmware Upgrade Successful!\n\nDevice:\tQRV-66\nVersion:\t2.03"});
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageDone);
        EXPECT_EQ(Label(sheet, kFirmPageDone, 231), "Set the 'Programming' switch back to 'DIS' or 'OFF'");
        EXPECT_FALSE(g_comm.IsOpen());
        EXPECT_TRUE(sheet.FinishButton()->isVisible());
        sheet.FinishButton()->click();
    });
    std::vector<std::string> records = loader.isp.Records();
    EXPECT_NE(std::find(records.begin(), records.end(), ":020000050000F9"), records.end());   // manufacturer id
    // An Intel HEX record: 4 bytes at address 0000, type 00, data 01 02 03 04. The bytes add up to
    // 0E, and the checksum F2 brings the sum to 00 in its low byte.
    EXPECT_NE(std::find(records.begin(), records.end(), ":0400000001020304F2"), records.end());
    EXPECT_EQ(ToHex(loader.isp.Flash(0, 4)), "01 02 03 04");
    EXPECT_EQ(ToHex(loader.isp.Flash(0x10, 4)), "AA BB CC DD");
    EXPECT_EQ(loader.isp.Status(), 0);
}

// The touch panel identifies as product code 1: detected, listed and shown
// by its name, and upgraded by its own flow (banks erased, program written
// in packets) without a confirmation or a closing box.
TEST_F(FirmwareWizard, ATouchPanelIsListedByNameAndUpgradedEndToEnd)
{
    // Version 1.03 lies between the two releases written for product 1, so the offered 1.04 is
    // chosen for being the newest, not for matching the device.
    sim.SetIdentity(1, 0x0103, "PV-2.0 V1.03");
    WriteRelease(folder.File("qrv66-203.jyf"), 5, 0x0203, "2.03");
    WriteRelease(folder.File("pv20-102.jyf"), 1, 0x0102, "1.02");
    // Two data records that join up: 01 to 04 at address 0 and 05 to 08 at address 4, eight bytes
    // in all.
    WriteRelease(folder.File("pv20-104.jyf"), 1, 0x0104, "1.04",
                 {":0400000001020304F2", ":0400040005060708DE", ":00000001FF"}, "Smoother pages");
    PanelLoader loader;
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        sheet.NextButton()->click();
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageManual);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        QComboBox* products = Combo(sheet, kFirmPageManual, 107);
        // Three files but two entries: releases of one product share an entry, and the version
        // list then holds only that product's two.
        ASSERT_EQ(products->count(), 2);
        EXPECT_GE(products->findText("QRV-66"), 0);
        EXPECT_EQ(products->currentText(), "PV-2.0");
        EXPECT_EQ(products->currentData().toInt(), 1);
        QComboBox* versions = Combo(sheet, kFirmPageManual, 108);
        EXPECT_EQ(versions->count(), 2);
        EXPECT_EQ(versions->currentText(), "1.04");   // the newest
        EXPECT_EQ(sheet.Page(kFirmPageManual)->findChild<QPlainTextEdit*>("id165")->toPlainText(), "Smoother pages");

        sheet.NextButton()->click();
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageFlash);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        EXPECT_EQ(Label(sheet, kFirmPageFlash, 233), "Step 1:\tMake sure that the device is plugged into the computer");
        EXPECT_EQ(Label(sheet, kFirmPageFlash, 234), "Step 2:\tClick 'UPGRADE' -->");
        EXPECT_EQ(Label(sheet, kFirmPageFlash, 231),
                  "Connected Product:\tPV-2.0\nConnected Version:\tPV-2.0 V1.03\n\nFirmware Product:\tPV-2.0\n"
                  "Firmware Version:\t1.04\nFirmware Filename:\t'pv20-104.jyf'");
        EXPECT_TRUE(sheet.Page(kFirmPageFlash)->findChild<QPushButton*>("id101")->isEnabled());

        // Switched only after detection, which needs the simulator's normal answers; from here the
        // bytes go to the panel's loader.
        sim.SetMode(&loader);
        Upgrade(sheet);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageDone);
        EXPECT_EQ(Label(sheet, kFirmPageDone, 231), "Set the 'Programming' switch back to 'DIS' or 'OFF'");
        sheet.FinishButton()->click();
    });
    EXPECT_EQ(loader.baud, 57600u);
    // One erase that covers 0000 to FFFF, though the release fills only eight bytes.
    EXPECT_EQ(loader.isp.Erased(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x0000, 0xFFFF}}));
    ASSERT_EQ(loader.flash.size(), 8u);
    // The release puts value a + 1 at address a, so a lost, repeated or shifted packet shows as a
    // wrong byte at its address.
    for (uint32_t a = 0; a < 8; ++a) EXPECT_EQ(loader.flash[a], a + 1) << a;
}

// Picks the base's release and puts it at address 5 on zone 2.
void ToFlashForTheBase(CJyFirmSheet& sheet)
{
    sheet.NextButton()->click();
    QComboBox* product = sheet.Page(kFirmPageManual)->findChild<QComboBox*>("id107");
    // Detection finds the controller on the line, not the base behind it, so the base has to be
    // picked by hand. That choice is what leads Next to the location page instead of the flash
    // page.
    product->setCurrentIndex(product->findText("VEXA Base"));
    sheet.NextButton()->click();
    ASSERT_EQ(sheet.CurrentPage(), kFirmPageLocation);
    // Next stays disabled until an address and a port have been chosen.
    EXPECT_FALSE(sheet.NextButton()->isEnabled());
    QComboBox* address = sheet.Page(kFirmPageLocation)->findChild<QComboBox*>("id107");
    QComboBox* port = sheet.Page(kFirmPageLocation)->findChild<QComboBox*>("id108");
    ASSERT_EQ(address->count(), 16);
    EXPECT_EQ(address->itemText(15), "F");
    EXPECT_EQ(port->itemText(0), "Expansion Port");
    // The sixteen entries run from 0 to F, so index 5 is address 5.
    address->setCurrentIndex(5);
    port->setCurrentIndex(port->findText("Zone 2"));
    sheet.NextButton()->click();
    ASSERT_EQ(sheet.CurrentPage(), kFirmPageFlash);
}

// Adds a base on the controller's zone 2 and a release for it, so the upgrade travels through the
// controller instead of going straight to the device on the line.
class RoutedWizard : public FirmwareWizard {
protected:
    void SetUp() override
    {
        FirmwareWizard::SetUp();
        // The second record sets the upper half of the address to 0001, so the third one's 0010
        // means 0x10010. The image therefore has two blocks far apart, at 0x00000 and 0x10010.
        WriteRelease(folder.File("base.jyf"), 9, 0x0101, "1.01",
                     {":0400000001020304F2", ":020000040001F9", ":04001000AABBCCDDDE", ":00000001FF"});
        WriteRelease(folder.File("qrv66.jyf"), 5, 0x0203, "2.03");
        SimBusUnit base;
        base.product = 9;
        base.version = 0x0100;
        base.text = "B1.00";
        // Must equal the bus address the wizard works out when address 5 is picked, or the unit
        // would not be the one addressed; the first routed test checks that value.
        base.address = 0x35;
        sim.AddBusUnit(2, base);
    }
};

TEST_F(RoutedWizard, BaseAtAddress5UpgradedThroughTheController)
{
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        ToFlashForTheBase(sheet);
        EXPECT_EQ(sheet.Upgrader().m_nBusAddress, 0x35);
        EXPECT_EQ(Label(sheet, kFirmPageFlash, 232), "Step 1:\tMake sure that the Base is connected to the QRV correctly.");
        EXPECT_TRUE(Label(sheet, kFirmPageFlash, 231).startsWith("Connected Product:\tVEXA Base\nConnected Version:\tB1.00"));
        fakes.messages.shown.clear();
        Upgrade(sheet);
        EXPECT_EQ(Texts(), std::vector<std::string>{"Firmware Upgrade Successful!\n\nDevice:\tVEXA Base\nVersion:\t1.01\n"
                                                    "Address:\t5\nPort:\tZone 2"});
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageDone);
        // Unlike after a direct upgrade, there is no programming switch to set back.
        EXPECT_EQ(Label(sheet, kFirmPageDone, 231), "");
        sheet.FinishButton()->click();
    });
    bool erased = false;
    // The complete erase frame may stand anywhere among the requests, as detection and the query
    // come before it.
    for (const Bytes& r : sim.Requests()) erased |= ToHex(r) == "E0 10 02 32 06 FE AA 55 C1 02 3E";
    EXPECT_TRUE(erased);
    SimBusUnit base = sim.BusUnit(2, 0x35);
    // One erase serves both blocks, and the unit has left its bootloader by the end.
    EXPECT_EQ(base.erases, 1);
    EXPECT_FALSE(base.inBootloader);
    ASSERT_EQ(base.flashWrites.size(), 2u);
    EXPECT_EQ(ToHex(base.flashWrites.at(0x00000)), "01 02 03 04");
    EXPECT_EQ(ToHex(base.flashWrites.at(0x10010)), "AA BB CC DD");
}

TEST_F(RoutedWizard, LostAcknowledgementEndsWithTheStepsOwnMessage)
{
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        ToFlashForTheBase(sheet);
        fakes.messages.shown.clear();
        // Query, jump and erase pass; every answer to the first block's writes is lost.
        SimFaultRule lost;
        lost.kind = SimFault::LoseReply;
        lost.command = 0xE0;
        lost.skip = 3;
        // Three lost answers must be enough to end the step: a fourth request would be answered
        // and the upgrade would go on.
        lost.times = 3;
        sim.Inject(lost);
        Upgrade(sheet);
        EXPECT_EQ(Texts(), std::vector<std::string>{"A block of Flash was unable to be programmed. Please ensure that "
                                                    "everything is connected correctly and try the procedure again."});
        // MB_OK is zero, so the equality also says that the box carries no icon.
        EXPECT_EQ(fakes.messages.shown.at(0).type, unsigned(MB_OK));
        EXPECT_EQ(sheet.CurrentPage(), kFirmPageFlash);
        // The wizard stays where it was with the button enabled, so the user can try again without
        // starting over.
        EXPECT_TRUE(sheet.Page(kFirmPageFlash)->findChild<QPushButton*>("id101")->isEnabled());
        EXPECT_FALSE(SuccessShown());
        sheet.CancelButton()->click();
    });
    EXPECT_FALSE(SuccessShown());
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // Returning false passes each event on, so the wizard still paints itself while being counted.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// Esc is pressed while the erase waits for its late answer. The wizard has to repaint during the
// wait and take the key as a request to stop, not to close.
TEST_F(RoutedWizard, SlowStepKeepsTheWizardPaintedAndEscStopsTheWriting)
{
    // The real input guard: events go through while the flow waits on the line.
    QtInputGuard guard;
    Services::Install(&guard);
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        ToFlashForTheBase(sheet);
        fakes.messages.shown.clear();
        SimFaultRule slow;   // the erase answers late
        slow.kind = SimFault::Slow;
        slow.command = 0xE0;
        // The query and the jump pass; the third request, the erase, is the slow one.
        slow.skip = 2;
        slow.keep = 800;
        sim.Inject(slow);
        PaintCounter counter;
        sheet.installEventFilter(&counter);
        bool wasBusy = false;
        // Runs only if events are handled inside Upgrade, and has to fire while the erase is still
        // waiting; `wasBusy` records that it did. The update() asks for the repaint that the
        // counter looks for.
        QTimer::singleShot(300, &sheet, [&] {
            wasBusy = QtInputGuard::Busy();
            sheet.update();
            QTest::keyClick(&sheet, Qt::Key_Escape);
        });
        Upgrade(sheet);
        sheet.removeEventFilter(&counter);
        EXPECT_TRUE(wasBusy);
        EXPECT_GT(counter.paints, 0);
        // Esc did not close the wizard; it ended the writing, saying it was cancelled.
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.CurrentPage(), kFirmPageFlash);
        EXPECT_EQ(Texts(), std::vector<std::string>{"Programming of the Flash was cancelled.\n\nThe device holds no "
                                                    "complete firmware until the procedure is run again."});
        sheet.CancelButton()->click();
    });
    // `guard` is local to this test, so the fixture's own guard goes back in before it is
    // destroyed.
    Services::Install(&fakes.input);
    // The erase under way was still carried out, which is why the box says the device holds no
    // complete firmware.
    EXPECT_EQ(sim.BusUnit(2, 0x35).erases, 1);
}

} // namespace

// The device is still detected here, but with no release in the folder there is no product to list
// and no way on.
TEST_F(FirmwareWizard, WithNoFirmwareFilesTheManualPageSaysWhereTheyGo)
{
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        sheet.NextButton()->click();
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageManual);
        EXPECT_EQ(Combo(sheet, kFirmPageManual, 107)->count(), 0);
        EXPECT_FALSE(sheet.NextButton()->isEnabled());
        auto* note = sheet.Page(kFirmPageManual)->findChild<QLabel*>("noFirmware");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains(ToQString(g_strFirmwareDir))) << note->text().toStdString();
    });

    // With a release in the folder the page has nothing to explain.
    WriteRelease(folder.File("qrv66-203.jyf"), 5, 0x0203, "2.03");
    // A second wizard in the same test: the file written in between must appear, so the folder has
    // to be read again for each run.
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        sheet.NextButton()->click();
        ASSERT_EQ(sheet.CurrentPage(), kFirmPageManual);
        auto* note = sheet.Page(kFirmPageManual)->findChild<QLabel*>("noFirmware");
        // The note is present on the page either way; only its visibility changes.
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(sheet.NextButton()->isEnabled());
    });
}

// A port another program holds is listed with who holds it, and choosing
// it says so once: the open's own reason, then the detection warning, and
// no second, vaguer box of the wizard's between them. A port that went
// away after the listing fails silently at the open, so the wizard says it.
TEST_F(FirmwareWizard, APortTheUserMayNotOpenSaysWhyOnceThenWarnsOfTheDetection)
{
    FakeSerialDevices tree;
    // One pseudo-terminal per case: held through the program's own line class, held by
    // PlainHolder, and unplugged once listed.
    PtyPair exclusive, plain, gone;
    tree.Plug("ttyUSB0", exclusive.SlavePath());
    tree.Plug("ttyUSB1", plain.SlavePath());
    tree.Plug("ttyUSB2", gone.SlavePath());
    // Beside the simulator's COM3.
    WriteProfileString(kSerialPortsSection, "COM1", tree.Dev("ttyUSB0"));
    WriteProfileString(kSerialPortsSection, "COM2", tree.Dev("ttyUSB1"));
    WriteProfileString(kSerialPortsSection, "COM4", tree.Dev("ttyUSB2"));
    std::unique_ptr<SerialLine> mine = MakeTermiosLine();
    // The test itself holds this port, so the holder expected in the text is its own process.
    ASSERT_EQ(mine->Open(tree.Dev("ttyUSB0"), 57600), SerialOpenStep::Done);
    PlainHolder other(tree.Dev("ttyUSB1"));
    ASSERT_TRUE(other.Holds(tree.Dev("ttyUSB1")));
    const std::string self = "test_windows (process " + std::to_string(::getpid()) + ")";
    // Builds the two boxes expected for a held port: the reason with device path and holder, then
    // the detection warning.
    auto held = [&](int port, const std::string& dev, const std::string& holder) {
        return std::vector<std::string>{Format("Failed to open COM Port #%d\n\n", port) + tree.Dev(dev) +
                                            " is in use by " + holder + ".\n\nClose that program, then try again.",
                                        kDetectionWarning};
    };
    struct Case {
        int port;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {1, held(1, "ttyUSB0", self)},
        {2, held(2, "ttyUSB1", other.Name())},
        {4, {"Failed to Open Port 4", kDetectionWarning}},
    };
    RunFromToolsMenu([&](CJyFirmSheet& sheet) {
        QComboBox* ports = Combo(sheet, kFirmPageMode, 109);
        ASSERT_NE(ports, nullptr);
        // Compared as the program's single-byte text, where \x97 is the long dash in Windows-1252.
        EXPECT_EQ(FromQString(ports->itemText(ports->findData(1))), "1 \x97 ttyUSB0, in use by " + self);
        EXPECT_GE(ports->findData(3), 0);   // the simulated device's port
        // Pulled after the wizard has filled its list, so port 4 can still be chosen but no longer
        // opened.
        tree.Unplug("ttyUSB2");
        // The last case leaves port 4 chosen, yet RunFromToolsMenu then expects the program back
        // on port 3.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.port);
            ASSERT_EQ(sheet.CurrentPage(), kFirmPageMode);
            const int at = ports->findData(c.port);
            ASSERT_GE(at, 0);
            ports->setCurrentIndex(at);
            // Each case starts from an empty list, so a box left from the previous port cannot be
            // counted for this one.
            fakes.messages.shown.clear();
            sheet.NextButton()->click();
            EXPECT_EQ(Texts(), c.boxes);
            // A failed detection still leads to the manual page, where product and version can be
            // chosen by hand; Back then returns to the port list for the next case.
            EXPECT_EQ(sheet.CurrentPage(), kFirmPageManual);
            sheet.BackButton()->click();
        }
    });
    // Held until here because port 1 must be in use both when the wizard lists it and when it is
    // chosen.
    mine->Close();
}


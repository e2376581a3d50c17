// A serial device this user may not take is listed in Settings with the
// reason, and choosing it says what is wrong and what to do: another program
// holds it, or the user is outside the device's group.
#include "WindowsTestSupport.h"

#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "platform/doc/CommandIds.h"
#include "platform/serial/SerialLine.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Text.h"
#include "platform/ui/CHelperDialog.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/COptionsDlg.h"
#include "support/FakeSerialDevices.h"
#include "support/PtyPair.h"
#include "support/SpareUser.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SerialAccessWindows : public ShownProgram {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        app->hooks.openPort = [](int port) { return g_comm.Open(port, 57600); };
        app->hooks.closePort = [] { g_comm.Close(); };
        tree.Plug("ttyUSB0", pty.SlavePath());
        g_nLastPort = 1;
    }
    // Tools > Settings: the port list as shown, then the port chosen in the
    // box as a user does; the messages shown, one a line.
    std::string ListAndChoosePort()
    {
        std::string seen;
        WhenShown([&] {
            auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            auto* box = dlg->findChild<QComboBox*>("port");
            for (int i = 0; i < box->count(); ++i) seen += FromQString(box->itemText(i)) + "\n";
            fakes.messages.shown.clear();
            emit box->activated(box->findData(1));
            for (const std::string& m : fakes.messages.Texts()) seen += "message: " + m + "\n";
            dlg->reject();
        });
        router().Execute(ID_TOOLS_OPTIONS);
        return seen;
    }

    FakeSerialDevices tree;
    PtyPair pty;
};

} // namespace

TEST_F(SerialAccessWindows, APortHeldByAnotherProgramSaysWhoHoldsIt)
{
    std::unique_ptr<SerialLine> other = MakeTermiosLine();   // a second open holds the device
    ASSERT_EQ(other->Open(tree.Dev("ttyUSB0"), 57600), SerialOpenStep::Done);
    const std::string holder = "test_windows (process " + std::to_string(::getpid()) + ")";
    EXPECT_EQ(ListAndChoosePort(), "1 \x97 ttyUSB0, in use by " + holder +
                                       "\n"
                                       "message: Failed to open COM Port #1\n\n" +
                                       tree.Dev("ttyUSB0") + " is in use by " + holder +
                                       ".\n\nClose that program, then try again.\n");
    other->Close();
    const std::string free = ListAndChoosePort();
    EXPECT_EQ(free.substr(0, free.find('\n')), "1 \x97 ttyUSB0");
    EXPECT_EQ(free.find("in use"), std::string::npos) << free;
}

// The port list sets the dialog's width; whatever it holds, the caption shows whole.
TEST_F(SerialAccessWindows, TheSettingsCaptionStaysWholeWhateverThePortListHolds)
{
    for (bool adapter : {false, true}) {
        if (adapter) {
            tree.ById("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "ttyUSB0");
            tree.Hardware("ttyUSB0", "FTDI", "FT232R USB UART");
        } else {
            tree.Unplug("ttyUSB0");
        }
        int width = 0, need = 0;
        WhenShown([&] {
            auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            QApplication::processEvents();
            width = dlg->width();
            need = CaptionWidth(dlg);
            dlg->reject();
        });
        router().Execute(ID_TOOLS_OPTIONS);
        EXPECT_GT(need, 0) << adapter;
        EXPECT_GE(width, need) << adapter;
        if (!adapter) tree.Plug("ttyUSB0", pty.SlavePath());
    }
}

TEST_F(SerialAccessWindows, AUserOutsideTheDevicesGroupIsToldWhatToDo)
{
    if (!CanDropToSpareUser() && !InSpareUserRun()) GTEST_SKIP() << "needs root to drop to a spare user";
    if (!InSpareUserRun()) {
        // The rerun's device tree and profile lie where the spare user can reach them.
        std::string why;
        const std::string base = BaseOtherUsersCanReach(&why);
        if (base.empty()) GTEST_SKIP() << why;
        EXPECT_EQ(RerunCurrentTestAsSpareUser("SerialAccessWindows.AUserOutsideTheDevicesGroupIsToldWhatToDo", base), 0);
        return;
    }
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    const std::string group = dialout->gr_name;
    ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);
    // The device tree itself is open to everyone, as /dev is.
    const std::string root = std::filesystem::path(tree.Dev("")).parent_path().parent_path().string();
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_TRUE(DropToSpareUser());
    EXPECT_EQ(ListAndChoosePort(), "1 \x97 ttyUSB0, not permitted\n"
                                   "message: Failed to open COM Port #1\n\n" +
                                       tree.Dev("ttyUSB0") + ": Permission denied.\n\nTo use it, add your user to the '" +
                                       group + "' group (sudo usermod -aG " + group +
                                       " $USER), then log out and back in.\n");
}

// Every entry of the port box reads whole in the box: an absent port's, and
// one that Auto-Detect adds to the list while the dialog is open.
TEST_F(SerialAccessWindows, ThePortBoxShowsEveryEntryWhole)
{
    ASSERT_TRUE(BindSerialPort(1));
    tree.Unplug("ttyUSB0");
    PtyPair second;
    struct Seen {
        QString text;
        int room = 0, need = 0;
    };
    std::vector<Seen> seen;
    WhenShown([&] {
        auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        auto* box = dlg->findChild<QComboBox*>("port");
        const auto look = [&] {
            QApplication::processEvents();
            QStyleOptionComboBox opt;
            opt.initFrom(box);
            opt.rect = box->rect();
            const int field =
                box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
            for (int i = 0; i < box->count(); ++i)
                seen.push_back({box->itemText(i), field, box->fontMetrics().horizontalAdvance(box->itemText(i))});
        };
        look();
        tree.Plug("ttyUSB1", second.SlavePath());
        tree.Hardware("ttyUSB1", "Future Technology Devices International", "FT232R USB UART Serial Converter");
        dlg->findChild<QPushButton*>("autoDetect")->click();
        look();
        dlg->reject();
    });
    router().Execute(ID_TOOLS_OPTIONS);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().text, QString::fromUtf8("1 \u2014 absent"));
    for (const Seen& s : seen) EXPECT_GE(s.room, s.need) << s.text.toStdString();
}

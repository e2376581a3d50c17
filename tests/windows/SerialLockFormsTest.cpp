// Lock files of other serial programs, written as they write them (ten
// columns, minicom's "pid program user", three lines of pid, program and
// host), naming a process of this user, of another user, or process 1:
// the port list of Tools > Settings and of the firmware wizard names the
// holder, and choosing the port, a download and the wizard's Next are
// refused with whose lock it is and what clears it. The lock stays.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProgramHooks.h"
#include "device/CMyComm.h"
#include "device/ui/CJyFirmSheet.h"
#include "model/AppGlobals.h"
#include "platform/doc/CommandIds.h"
#include "platform/serial/SerialLine.h"
#include "platform/serial/SerialLock.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Text.h"
#include "shell/ui/COptionsDlg.h"
#include "support/ChildWait.h"
#include "support/FakeSerialDevices.h"
#include "support/PtyPair.h"
#include "support/SpareUser.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Starts sleeping processes, writes lock files that name them, and compares what each way to the
// port then says. The test first opens the line directly and turns its failure report into a note
// and a problem text; Settings, Wizard and Download must then repeat them. The fixture plugs the
// pseudo-terminal in as ttyUSB0 and has port 1 chosen, and the fake messages are cleared before
// each attempt. Processes started by Sleeper belong to the caller, which has to put them in
// sleepers for TearDown to end them.
std::string Read(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program that sleeps, as this user or as the spare user.
pid_t Sleeper(bool spare)
{
    const unsigned id = SpareId();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Groups and gid go first, because once setuid has given up root they could no longer be
        // changed. _exit keeps a failed child from running the test program's exit handlers.
        if (spare && (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0)) ::_exit(3);
        ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(2);
    }
    // Right after the fork the child still bears the test program's name, and the notes checked
    // later expect sleep. The wait ends after 500 tries of 10 ms, about 5 seconds, and the pid is
    // returned either way.
    for (int i = 0; i < 500 && SerialProcessName(pid) != "sleep (process " + std::to_string(pid) + ")"; ++i) ::usleep(10000);
    return pid;
}

class SerialLockForms : public ShownProgram {
protected:
    void RegisterFamily() override { InstallAdapterWindows(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        InstallProgramHooks(*app);
        app->hooks.updateFirmware = RunFirmwareWizard;
        g_strFirmwareDir = firmware.Path() + "/";
        tree.Plug("ttyUSB0", pty.SlavePath());
        g_nLastPort = 1;
    }
    void TearDown() override
    {
        // Killing alone would leave zombies, so each child is also waited for. Process 1, though
        // used as a holder, is not in this list and must not be.
        for (pid_t pid : sleepers) {
            ::kill(pid, SIGKILL);
            WaitForChild(pid, std::chrono::seconds(10));
        }
        // The refusals leave the lock in place, so it is removed here; remove does nothing if no
        // lock was written.
        std::filesystem::remove(Lock());
        ShownProgram::TearDown();
    }
    // Named after the pseudo-terminal itself, although the port is opened through its ttyUSB0
    // entry.
    std::string Lock() const { return SerialLockFile(pty.SlavePath()); }
    static std::string Items(QComboBox* box)
    {
        std::string t;
        for (int i = 0; i < box->count(); ++i) t += FromQString(box->itemText(i)) + "\n";
        return t;
    }
    // Tools > Settings: the list, then the port chosen as the user does.
    std::string Settings()
    {
        std::string seen;
        WhenShown([&] {
            auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            auto* box = dlg->findChild<QComboBox*>("port");
            seen = Items(box);
            fakes.messages.shown.clear();
            // Selecting an index from code does not emit activated, which stands for a user's
            // choice, so it is emitted by hand.
            emit box->activated(box->findData(1));
            for (const std::string& m : fakes.messages.Texts()) seen += "message: " + m + "\n";
            dlg->reject();
        });
        router().Execute(ID_TOOLS_OPTIONS);
        return seen;
    }
    // Tools > Update Product's Firmware: the list, then Next on port 1.
    std::string Wizard()
    {
        std::string seen;
        // A std::function, so that the handler can schedule itself again every 10 ms until the
        // sheet is visible.
        std::function<void()> attempt = [&] {
            auto* sheet = qobject_cast<CJyFirmSheet*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible()) {
                QTimer::singleShot(10, attempt);
                return;
            }
            auto* box = sheet->Page(kFirmPageMode)->findChild<QComboBox*>("id109");
            if (box) {
                seen = Items(box);
                box->setCurrentIndex(box->findData(1));
                fakes.messages.shown.clear();
                sheet->NextButton()->click();
                if (!fakes.messages.shown.empty()) seen += "message: " + fakes.messages.shown.front().text + "\n";
            }
            // A sheet still open after the refusal has to be rejected, or the modal command below
            // would not return.
            if (sheet->isVisible()) sheet->reject();
        };
        WhenShown(attempt);
        router().Execute(ID_UPDATE_FIRMWARE);
        return seen;
    }
    // Download of the open project: the first message shown.
    std::string Download()
    {
        fakes.messages.shown.clear();
        frame()->IdlePass();
        router().Execute(ID_ADAPTER_DOWNLOAD);
        return fakes.messages.shown.empty() ? std::string() : fakes.messages.shown.front().text;
    }

    FakeSerialDevices tree;
    PtyPair pty;
    TempDir firmware;
    std::vector<pid_t> sleepers;
};

} // namespace

TEST_F(SerialLockForms, EveryFormOfALiveLockKeepsThePortAndSaysWhoseItIs)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "Office.jtp"), nullptr);
    const std::string path = tree.Dev("ttyUSB0");
    struct Holder {
        const char* what;
        pid_t pid;
    };
    // The process of this user has to stay first: the checks below tell it from the others by
    // holders.front().
    std::vector<Holder> holders{{"a program of this user", Sleeper(false)}};
    sleepers.push_back(holders.back().pid);
    if (CanDropToSpareUser()) {
        holders.push_back({"a program of another user", Sleeper(true)});
        sleepers.push_back(holders.back().pid);
    }
    holders.push_back({"process 1", 1});
    for (const Holder& h : holders) {
        const std::string d = std::to_string(h.pid);
        // The pid is padded to ten columns: 4321 gets six spaces. The program name in the file is
        // not the real holder's, so the "sleep" expected below has to come from the live process.
        for (const std::string& content : {std::string(10 - d.size(), ' ') + d + "\n",
                                           std::string(10 - d.size(), ' ') + d + " minicom other\n",
                                           d + "\nminicom\nworkshop\n"}) {
            SCOPED_TRACE(std::string(h.what) + ": " + content);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the port is tried.
            std::ofstream(Lock(), std::ios::binary | std::ios::trunc) << content;
            SerialAccessReport report;
            {
                std::unique_ptr<SerialLine> line = MakeTermiosLine();
                ASSERT_EQ(line->Open(path, 57600), SerialOpenStep::Open);
                report = line->LastOpenFailure();
            }
            const std::string note = SerialAccessNote(report), problem = SerialAccessProblem(path, report);
            if (h.pid == 1) {
                EXPECT_EQ(note, "locked by a lock file that names process 1");
            } else {
                // For pid 4321 of this user the note is "in use by sleep (process 4321)"; another
                // user's also ends in that user's number.
                EXPECT_EQ(note, "in use by sleep (process " + d + ")" +
                                    (h.pid == holders.front().pid ? "" : " of user " + std::to_string(SpareId())));
            }
            if (h.pid != holders.front().pid) {
                EXPECT_NE(problem.find("sudo rm '" + Lock() + "'"), std::string::npos) << problem;
            }
            const std::string listed = "1 \x97 ttyUSB0, " + note + "\n";
            const std::string refused = "Failed to open COM Port #1\n\n" + problem;
            EXPECT_EQ(Settings(), listed + "message: " + refused + "\n");
            const std::string wizard = Wizard();
            // Only the first line is compared here, as the text goes on with further list entries
            // or the message.
            EXPECT_EQ(wizard.substr(0, wizard.find('\n') + 1), listed);
            EXPECT_NE(wizard.find("message: " + refused), std::string::npos) << wizard;
            EXPECT_EQ(Download(), "Serial Port is not Open!\n\nAction Terminated.\n\nPort 1 could not be opened: " + problem);
            EXPECT_EQ(Read(Lock()), content);
        }
    }
}

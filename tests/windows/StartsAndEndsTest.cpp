// Starts of the real executable against what an earlier run left at the
// single-instance lock (an empty or cut lock of a start killed as it wrote
// it, a FIFO in its place), a file handed over while the program asks its
// exit's "Save changes?", and a recent file of a deleted project. Also
// tests HandOverQueue's end and its bound.
#include "WindowsTestSupport.h"

#include "app/RunJyTools.h"

#include "platform/doc/CommandIds.h"
#include "platform/services/Services.h"
#include "platform/ui/CInstanceLock.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/HandOverQueue.h"
#include "support/ShellFixture.h"
#include "support/TempDir.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

const char kResources[] = JY_SOURCE_DIR "/resources";

bool PumpUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// `jytools [FILE]` as the desktop starts it, on a profile of its own and the
// runtime folder given; it answers its start's questions with their
// defaults, says what they were, and ends once its main window is up.
struct Start {
    Start(const std::string& runtime, const std::string& home, const std::string& file = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"})
            env.insert(name, QString::fromStdString(home + "/" + name));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        env.insert("JY_RESOURCES_DIR", kResources);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("JY_START_CHECK", "1");
        process.setProcessEnvironment(env);
        QStringList args;
        if (!file.empty()) args << QString::fromStdString(file);
        process.start(JY_PROGRAM, args);
    }
    ~Start()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Ended within the time, events pumped meanwhile.
    bool Ended() { return PumpUntil([&] { return process.state() == QProcess::NotRunning; }, 60000); }
    std::string Out() { return process.readAllStandardOutput().toStdString(); }
    QProcess process;
};

class LockLeftBehind : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        ::chmod(runtime.Path().c_str(), 0700);
    }
    std::string Lock() const { return runtime.File("jytools.lock"); }
    TempDir runtime, home;
};
} // namespace

// A lock that no running start holds is taken over whatever it says (no
// owner, a live program of another host, 200 MB that are never read): the
// start runs as the running instance and its end removes it.
TEST_F(LockLeftBehind, ALockNamingNoOwnerIsTakenOver)
{
    const std::string live = std::to_string(::getpid()) + "\njytools\nanother-host\n";
    for (const std::string& content : {std::string(), std::string("12"), std::string("not a lock at all\n"), live,
                                       std::string("200 MB")}) {
        SCOPED_TRACE("lock holding '" + content + "'");
        std::ofstream(Lock(), std::ios::binary) << content;
        if (content == "200 MB") fs::resize_file(Lock(), std::uintmax_t(200) << 20);
        Start start(runtime.Path(), home.Path());
        ASSERT_TRUE(start.Ended());
        EXPECT_EQ(start.process.exitCode(), 0) << start.process.readAllStandardError().toStdString();
        EXPECT_NE(start.Out().find("jytools: main window up"), std::string::npos);
        EXPECT_FALSE(fs::exists(fs::symlink_status(Lock()))) << "the lock outlived the run that took it";
    }
}

// An empty lock that a start still holds (it is writing it) is not taken.
TEST_F(LockLeftBehind, AnEmptyLockHeldByALiveStartIsLeftToIt)
{
    std::ofstream(Lock(), std::ios::binary) << "";
    const int fd = ::open(Lock().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    Start start(runtime.Path(), home.Path());
    ASSERT_TRUE(start.Ended());
    EXPECT_EQ(start.process.exitCode(), 0);
    struct stat st {};
    EXPECT_EQ(::stat(Lock().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    ::close(fd);
}

// A program holds the lock but takes no files (it has no socket): a start
// given a file says so, instead of starting beside it and finding the
// library in use.
TEST_F(LockLeftBehind, AFileThatCannotBeHandedOverIsSaidSo)
{
    std::ofstream(Lock(), std::ios::binary) << "";
    const int fd = ::open(Lock().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string file = home.File("House_401.jtp");
    Start start(runtime.Path(), home.Path(), file);
    ASSERT_TRUE(start.Ended());
    EXPECT_EQ(start.process.exitCode(), 1);
    const std::string said = QString::fromStdString(HandOverFailedText(file, runtime.File("jytools.sock"))).simplified().toStdString();
    EXPECT_NE(start.Out().find(said), std::string::npos) << start.Out();
    ::close(fd);
}

// Anything but a file at the lock's name is refused with a message and
// never opened: the start ends at once instead of waiting on a FIFO.
TEST_F(LockLeftBehind, AFifoInPlaceOfTheLockIsRefusedWithAMessage)
{
    ASSERT_EQ(::mkfifo(Lock().c_str(), 0600), 0);
    Start start(runtime.Path(), home.Path());
    ASSERT_TRUE(start.Ended()) << "the start hangs on the FIFO";
    EXPECT_EQ(start.process.exitCode(), 1);
    EXPECT_NE(start.Out().find("Jy Tools cannot use its single-instance lock '" + Lock() +
                               "': it is not a file. Remove it, then start Jy Tools again."),
              std::string::npos);
    struct stat st {};
    ASSERT_EQ(::lstat(Lock().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

namespace {
// The message boxes of the fakes, with a step run as one is shown.
class MessagesWithAStep : public FakeMessageService {
public:
    explicit MessagesWithAStep(FakeServices& fakes) : m_fakes(fakes) { Services::Install(this); }
    ~MessagesWithAStep() override { Services::Install(&m_fakes.messages); }
    int Show(const std::string& text, unsigned type, const std::string& caption) override
    {
        if (onShow) onShow(text);
        return FakeMessageService::Show(text, type, caption);
    }
    std::function<void(const std::string&)> onShow;

private:
    FakeServices& m_fakes;
};

// The program with its instance lock in a runtime folder of its own and the
// queue of what later starts hand over.
class EndingProgram : public ShownProgramOfEveryFamily {
protected:
    void SetUp() override
    {
        ShownProgramOfEveryFamily::SetUp();
        ::chmod(runtime.Path().c_str(), 0700);
        lock = std::make_unique<CInstanceLock>(QString::fromStdString(runtime.Path()));
        ASSERT_TRUE(lock->Acquire());
        queue = std::make_unique<HandOverQueue>(*app, *windows);
        queue->Attach(*lock);
        queue->StartUpDone();
    }
    void TearDown() override
    {
        queue.reset();
        lock.reset();
        ShownProgramOfEveryFamily::TearDown();
    }
    std::string OpenPath() const { return app->GetOpenDocument() ? app->GetOpenDocument()->GetPathName() : ""; }
    TempDir runtime, home;
    std::unique_ptr<CInstanceLock> lock;
    std::unique_ptr<HandOverQueue> queue;
};
} // namespace

// A later start hands its file over while the exit asks "Save changes?":
// the exit is cancelled once the open project is closed, and the file opens.
TEST_F(EndingProgram, AFileHandedOverDuringTheExitsQuestionIsOpened)
{
    CJyDocument* a = FileNew(ID_FILE_NEW_KDA10, "A_401.jtp");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    const std::string b = dir.File("B_401.jtp");
    fs::copy_file(a->GetPathName(), b);
    a->SetModifiedFlag(true);

    MessagesWithAStep messages(fakes);
    std::unique_ptr<Start> later;
    messages.onShow = [&](const std::string& text) {
        if (text.rfind("Save changes to", 0) != 0 || later) return;
        // The question is modal, as the real box is, while the file comes.
        QDialog question(frame());
        question.setModal(true);
        question.show();
        later = std::make_unique<Start>(runtime.Path(), home.Path(), b);
        EXPECT_TRUE(later->Ended());
        EXPECT_EQ(later->process.exitCode(), 0);
        EXPECT_TRUE(PumpUntil([&] { return queue->PendingFiles() == 1; }));
    };
    messages.answers = {IDNO};
    ASSERT_TRUE(router().Execute(ID_APP_EXIT));
    ASSERT_TRUE(later) << "the exit did not ask about the modified project";
    ASSERT_TRUE(PumpUntil([&] { return OpenPath() == b; })) << testing::PrintToString(messages.Texts());
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(queue->PendingFiles(), 0u);
}

// Thousands of files handed over at once: the first kMaxFiles wait to be
// opened, the rest are counted and the user told how many in one box.
TEST_F(EndingProgram, FilesBeyondTheQueuesBoundAreCountedAndTold)
{
    const size_t handed = HandOverQueue::kMaxFiles + 1968;
    queue->Ending();   // nothing runs while they come
    for (size_t i = 0; i < handed; ++i) lock->onOpenFile(dir.File("Gone" + std::to_string(i) + "_401.jtp"));
    EXPECT_EQ(queue->PendingFiles(), HandOverQueue::kMaxFiles);
    fakes.messages.shown.clear();
    queue->StartUpDone();
    ASSERT_TRUE(PumpUntil([&] { return queue->PendingFiles() == 0 && !fakes.messages.shown.empty() &&
                                       fakes.messages.Last() == HandOverQueue::NotOpenedText(1968); }))
        << fakes.messages.Last();
    EXPECT_EQ(HandOverQueue::NotOpenedText(1968),
              "1968 files handed to Jy Tools at once were not opened: no more than 32 can wait to be opened.");
    // One box per file opened (each one is missing) and the one count.
    EXPECT_EQ(fakes.messages.shown.size(), HandOverQueue::kMaxFiles + 1);
}

// The recent-file entry of a deleted project says why in one box, and the
// entry leaves the list.
TEST_F(EndingProgram, ARecentFileOfADeletedProjectSaysWhyInOneBox)
{
    CJyDocument* a = FileNew(ID_FILE_NEW_KDA10, "A_401.jtp");
    ASSERT_NE(a, nullptr);
    const std::string gone = dir.File("Gone_401.jtp");
    fs::copy_file(a->GetPathName(), gone);
    app->AddToRecentFileList(gone);
    fs::remove(gone);
    fakes.messages.shown.clear();
    ASSERT_TRUE(router().Execute(ID_FILE_MRU_FILE1));
    ASSERT_EQ(fakes.messages.shown.size(), 1u) << fakes.messages.Last();
    EXPECT_EQ(fakes.messages.Last(), "Unable to open the file '" + gone + "'.\n\nThe file does not exist.");
    EXPECT_EQ(OpenPath(), a->GetPathName());
    EXPECT_NE(app->RecentFiles()[0], gone);
}

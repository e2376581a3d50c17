// The command line is read before anything needs a display: --help and
// --version print and end with 0, an unknown option says so and ends with 2,
// a file is the project to open. A second start with a file hands it to the
// running program through the single-instance lock.
#include "app/RunJyTools.h"
#include "platform/ui/CInstanceLock.h"
#include "support/TempDir.h"
#include "support/WidgetTestApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the program's entry point inside the test process and checks what a start prints, returns
// and hands on. Start builds the argument array, captures both output streams around RunJyTools
// and gives back its exit code. The table test calls ParseCommandLine directly, so it sees the
// action, file and problem behind those codes. The last test skips the command line and lets
// several CInstanceLock objects on one directory play the running program and the later starts.
int Start(std::vector<std::string> words, std::string* out = nullptr, std::string* err = nullptr)
{
    words.insert(words.begin(), "jytools");
    // The pointers refer into the strings of words, so words must not change from here until
    // RunJyTools has returned.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    // C programs expect a null pointer after the last argument; the count passed below leaves it
    // out.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = RunJyTools(static_cast<int>(words.size()), argv.data());
    // Both captures are ended even if the caller wants neither text, because a capture left open
    // would break the next Start.
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return rc;
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutADisplay)
{
    // No application object is made for them: they return before one would be.
    std::string out, err;
    EXPECT_EQ(Start({"--help"}, &out, &err), 0);
    EXPECT_EQ(out, UsageText());
    EXPECT_NE(out.find("Usage: jytools [FILE.jtp]"), std::string::npos);
    EXPECT_EQ(err, "");
    EXPECT_EQ(Start({"-h"}, &out), 0);
    EXPECT_EQ(out, UsageText());
    EXPECT_EQ(Start({"--version"}, &out, &err), 0);
    EXPECT_EQ(out, VersionText());
    EXPECT_EQ(out.rfind("jytools ", 0), 0u);
    // A line longer than the bare name, space and newline proves that the version itself is not
    // empty.
    EXPECT_GT(out.size(), std::string("jytools \n").size());
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(err, "");
}

TEST(CommandLine, AnUnknownOptionIsNamedAndEndsWith2)
{
    std::string out, err;
    EXPECT_EQ(Start({"--frobnicate", "House.jtp"}, &out, &err), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "jytools: unknown option '--frobnicate'\nTry 'jytools --help' for more information.\n");
}

TEST(CommandLine, WordsAreReadAsTheirKind)
{
    struct Case {
        std::vector<std::string> words;
        CommandLine::Action action;
        std::string file;
    };
    // A double dash ends the options, so a name with a leading dash can follow, while a single
    // dash counts as a file. With two options the first decides, and a file read before an option
    // or a refusal is kept.
    const Case cases[] = {
        {{}, CommandLine::Run, ""},
        {{"House_401.jtp"}, CommandLine::Run, "House_401.jtp"},
        {{"--", "-odd name.jtp"}, CommandLine::Run, "-odd name.jtp"},
        {{"-"}, CommandLine::Run, "-"},
        {{"House.jtp", "--version"}, CommandLine::Version, "House.jtp"},
        {{"--help", "--version"}, CommandLine::Help, ""},
        {{"-x"}, CommandLine::Refused, ""},
        {{"a.jtp", "b.jtp"}, CommandLine::Refused, "a.jtp"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.words);
        EXPECT_EQ(cl.action, c.action) << testing::PrintToString(c.words);
        EXPECT_EQ(cl.file, c.file) << testing::PrintToString(c.words);
        EXPECT_EQ(cl.problem.empty(), c.action != CommandLine::Refused) << testing::PrintToString(c.words);
    }
}

TEST(CommandLine, ASecondStartHandsItsFileToTheRunningOne)
{
    WidgetTestApp();
    TempDir dir;
    CInstanceLock running(QString::fromStdString(dir.Path()));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> opened;
    int activated = 0;
    running.onOpenFile = [&](const std::string& path) { opened.push_back(path); };
    running.onActivate = [&] { ++activated; };

    // The space, percent sign and line break show that the path crosses between the locks
    // unchanged.
    const std::string file = dir.File("Brown 100% House\nWing_401.jtp");
    CInstanceLock later(QString::fromStdString(dir.Path()));
    // The file is set before the lock looks for another instance; the lock without one below leads
    // to an activation instead.
    later.HandOver(file);
    EXPECT_TRUE(later.AnotherInstanceRuns());
    EXPECT_FALSE(later.Acquire());
    // The callbacks arrive while this thread processes events, so the loop pumps them for up to
    // five seconds; a lost message then fails the size check instead of hanging.
    QElapsedTimer t;
    t.start();
    while (opened.empty() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], file);
    EXPECT_EQ(activated, 0);

    // Without a file the running one only comes forward.
    CInstanceLock plain(QString::fromStdString(dir.Path()));
    EXPECT_TRUE(plain.AnotherInstanceRuns());
    t.restart();
    while (activated == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace

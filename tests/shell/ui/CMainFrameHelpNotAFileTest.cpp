// Help Topics on a help file that is there but is no file (a FIFO, a link
// to a device) says so, as every reader does, and never waits on it; one
// that cannot be opened says why.
#include "shell/ShellTestSupport.h"

#include "model/AppGlobals.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {
struct WithApp {
    WithApp() { TestApp(); }
};

struct HelpNotAFile : ::testing::Test, WithApp {
    ~HelpNotAFile() override { g_strHelpFile.clear(); }
    FakeServices fakes;
    TempProfile profile;
    CMainFrame frame;
};
} // namespace

TEST_F(HelpNotAFile, AFifoOrALinkToADeviceIsNotAFile)
{
    const std::string fifo = profile.dir.File("fifo.chm"), device = profile.dir.File("zero.chm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", device);
    for (const std::string& path : {fifo, device}) {
        SCOPED_TRACE(path);
        g_strHelpFile = path;
        fakes.messages.shown.clear();
        frame.Router().Action(ID_HELP_FINDER)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(fakes.messages.Last(), path + " is not a file.");
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Jy Tools Help");
    }
}

// A help file that is there but cannot be opened says it cannot be read and
// why, never that it could not be found.
TEST_F(HelpNotAFile, AnUnreadableHelpFileSaysWhy)
{
    const std::string loop = profile.dir.File("loop.chm"), locked = profile.dir.File("locked.chm");
    std::filesystem::create_symlink("loop.chm", loop);
    std::ofstream(locked) << "ITSF";
    ::chmod(locked.c_str(), 0);
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {{loop, "Too many levels of symbolic links"}, {locked, "Permission denied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == locked && ::geteuid() == 0) continue;   // root reads it all the same
        g_strHelpFile = c.path;
        fakes.messages.shown.clear();
        frame.Router().Action(ID_HELP_FINDER)->trigger();
        QApplication::processEvents();
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.Last(), "The help file '" + c.path + "' cannot be read: " + c.why + ".");
    }
}

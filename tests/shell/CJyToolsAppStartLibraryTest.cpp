// Start-up opens the program's library through its real hooks: the work
// files a crashed run left are removed only when this start holds the
// single-instance lock.
#include "ShellTestSupport.h"

#include "library/CommandLibrary.h"
#include "platform/ui/CInstanceLock.h"
#include "app/ProgramHooks.h"
#include "app/ProjectTypes.h"
#include "shell/ui/ShellInstanceLock.h"
#include "support/FakeServices.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
struct StartLibrary : ::testing::Test {
    StartLibrary()
    {
        TestApp();
        app.SetHost(&host);
        InstallProgramHooks(app);
        app.hooks.openPort = nullptr;   // no serial port here
        RegisterProjectTemplates(app);
    }
    ~StartLibrary() override
    {
        app.ExitInstance();
    }
    std::string Library() const { return data.File("Jy Tools/Library/"); }

    FakeServices fakes;
    TempProfile profile;
    TempDir data, lockFolder;
    EnvScope dataHome{"XDG_DATA_HOME", data.Path()};
    EnvScope resourcesDir{"JY_RESOURCES_DIR", data.File("no-resources")};
    HeadlessHost host;
    CJyToolsApp app;
};
} // namespace

TEST_F(StartLibrary, LeftoverWorkFilesGoOnlyWhenThisStartHoldsTheLock)
{
    // A first start lays out the data folder and its empty library.
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    app.ExitInstance();
    const std::string left = Library() + "inuse JyLib.dat.compact-Qw3rTy";
    for (bool withLock : {false, true}) {
        SCOPED_TRACE(withLock);
        std::ofstream(left) << "crashed compaction";
        std::ofstream(left + "-journal") << "its journal";
        CInstanceLock lock(QString::fromStdString(lockFolder.Path()));
        ShellInstanceLock appLock(lock);
        app.SetInstanceLock(withLock ? &appLock : nullptr);
        ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
        EXPECT_EQ(std::filesystem::exists(left), !withLock);
        EXPECT_EQ(std::filesystem::exists(left + "-journal"), !withLock);
        app.ExitInstance();
        app.SetInstanceLock(nullptr);
    }
}

// Without a runtime folder the single-instance lock lives in a folder of the
// user's own, never under the shared temporary folder where another user
// could take its names first.
#include "platform/ui/CInstanceLock.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

TEST(InstanceLock, WithoutRuntimeFolderUsesAFolderUnderTheUsersCache)
{
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    TempDir cache, tmp;
    EnvScope runtime("XDG_RUNTIME_DIR", std::nullopt);
    EnvScope cacheHome("XDG_CACHE_HOME", cache.Path() + "/cache");   // made when missing
    EnvScope tmpDir("TMPDIR", tmp.Path());
    // Another user's names taken first in the temporary folder change nothing.
    for (int i = 0; i < 100; ++i) {
        std::string name = tmp.File("jytools-" + std::to_string(getuid()));
        if (i > 0) name += "-" + std::to_string(i);
        ::mkdir(name.c_str(), 0777);
    }

    CInstanceLock first;
    ASSERT_TRUE(first.Usable()) << first.Problem();
    const std::string folder = cache.Path() + "/cache/jytools-" + std::to_string(getuid());
    EXPECT_EQ(first.Name(), folder + "/jytools.sock");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(first.Acquire());

    // A second start finds the first one there.
    CInstanceLock second;
    EXPECT_FALSE(second.Acquire());
    first.Release();
    EXPECT_TRUE(second.Acquire());
}

/*
 * Gives each library test a folder of its own inside a temporary profile and points the library's
 * globals at it. SetUp prepares the folder and the file names but creates no library; a test gets
 * one through OpenFreshLibrary, which opens it in g_libraryDb. TearDown closes that database
 * again, so a test may end with the library open.
 */
#include "library/LibraryFixture.h"

#include "library/LibraryPaneState.h"
#include "model/AppGlobals.h"
#include "platform/settings/Profile.h"
#include "support/LibraryRows.h"

#include <fstream>
#include <sstream>

void LibraryTest::SetUp()
{
    // The trailing slash is needed: Lib(), Backup() and Work() append their file names directly.
    dir = profile.dir.File("Library/");
    Paths::MakeDirs(dir);
    g_strLibraryDir = dir;
    SetLibraryFileNames(2);
}

void LibraryTest::TearDown()
{
    // Nothing of the panes' writer may still write into the folder that goes.
    LibraryPaneState::Instance().AwaitWriter();
    g_libraryDb.Close();
    g_strLibraryDir.clear();
}

void LibraryTest::OpenFreshLibrary()
{
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    ASSERT_TRUE(OpenCommandLibrary(false));
}

int LibraryTest::AddCommand(CDatabase& db, const std::string& brand, const std::string& comp,
                            const std::string& model, const std::string& name, uint8_t type, const Bytes& data,
                            uint8_t flags)
{
    CBCMSet bcm(&db);
    bcm.OpenSet();
    int id = bcm.AddModel(brand, comp, model);
    CCmdSet cmd(&db);
    cmd.OpenSet();
    return AddRow(cmd, id, name, type, flags, data, 7);
}

std::string LibraryTest::ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::optional<PaneMarks> LibraryTest::Recorded()
{
    LibraryPaneState::Instance().AwaitWriter();
    return LibraryMarksRecord::ReadFor(g_libraryDb.GetName(), g_strLibraryFile);
}

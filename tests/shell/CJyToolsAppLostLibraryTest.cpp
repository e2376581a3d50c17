// A library file that went missing between two runs: start-up offers the
// backup before anything else, and no empty library ever replaces it.
#include "ShellTestSupport.h"

#include "app/ProgramHooks.h"
#include "app/ProjectTypes.h"
#include "library/CBCMSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryPassword.h"
#include "support/EnvScope.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
// Drives complete runs of the application with its real hooks over a temporary data folder, to
// show what becomes of a user's library when its .lib file disappears and the .bak stays.
// TwoRunsWithABrand first leaves a known brand in both files. Each test then removes the library,
// queues answers for the fake message boxes and folder picker, and starts again. The result is
// read either from the open g_libraryDb while the run lasts, or from the files once ExitInstance
// has ended it.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct LostLibrary : ::testing::Test {
    LostLibrary()
    {
        TestApp();
        app.SetHost(&host);
        InstallProgramHooks(app);
        app.hooks.openPort = nullptr;   // no serial port here
        RegisterProjectTemplates(app);
    }
    ~LostLibrary() override { app.ExitInstance(); }

    std::string Lib() const { return data.File("Jy Tools/Library/Jy Library.lib"); }
    std::string Backup() const { return data.File("Jy Tools/Library/Jy Library.bak"); }

    static bool HasBrand(CDatabase& db, const std::string& brand)
    {
        CBCMSet set(&db);
        set.m_filter.Eq("RecordType", BCM_BRAND).Eq("Brand", brand);
        set.Open();
        return set.Query() == 1;
    }
    // Opens the file through a connection of its own, so the answer comes from the disk and not
    // from g_libraryDb. The tests call it after ExitInstance.
    static bool FileHasBrand(const std::string& path, const std::string& brand)
    {
        CDatabase db;
        db.Open(path, GetLibraryPassword());
        return HasBrand(db, brand);
    }

    // Start, add a brand, exit; start and exit once more: the backup holds it too.
    void TwoRunsWithABrand()
    {
        ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
        ASSERT_TRUE(CBCMSet(&g_libraryDb).AddBrand("MY BRAND"));
        app.ExitInstance();
        ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
        app.ExitInstance();
        ASSERT_TRUE(FileHasBrand(Backup(), "MY BRAND"));
        // The tests look at messages from the front of the list, so none of the two preparing runs
        // may remain.
        fakes.messages.shown.clear();
    }

    // The order matters: data comes before the scope that takes its path, and app comes last, so
    // it is destroyed first, while the things it uses still exist.
    FakeServices fakes;
    TempProfile profile;
    TempDir data;
    EnvScope dataHome{"XDG_DATA_HOME", data.Path()};
    EnvScope resourcesDir{"JY_RESOURCES_DIR", data.File("no-resources")};
    HeadlessHost host;
    CJyToolsApp app;
};
} // namespace

TEST_F(LostLibrary, RestoringTheOfferedBackupKeepsTheUsersBrand)
{
    TwoRunsWithABrand();
    fs::remove(Lib());

    fakes.messages.answers = {IDYES};
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    ASSERT_FALSE(fakes.messages.shown.empty());
    const ShownMessage offer = fakes.messages.shown.front();
    EXPECT_NE(offer.text.find("could not be located"), std::string::npos) << offer.text;
    EXPECT_NE(offer.text.find(Backup()), std::string::npos) << offer.text;
    // The low four bits of a message box type hold its button set. The mask drops icon and
    // default-button flags.
    EXPECT_EQ(offer.type & 0xF, unsigned(MB_YESNO));
    EXPECT_TRUE(HasBrand(g_libraryDb, "MY BRAND"));
    app.ExitInstance();
    EXPECT_TRUE(FileHasBrand(Lib(), "MY BRAND"));
    EXPECT_TRUE(FileHasBrand(Backup(), "MY BRAND"));
}

TEST_F(LostLibrary, DecliningTheBackupEndsStartUpAndKeepsIt)
{
    TwoRunsWithABrand();
    fs::remove(Lib());

    fakes.messages.answers = {IDNO};
    fakes.folders.choices = {""};   // the root picker is cancelled
    EXPECT_FALSE(app.StartUp(false));
    const std::vector<std::string> texts = fakes.messages.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(Backup()), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "The 'Library/Jy Library.lib' file could not be located");
    EXPECT_EQ(texts[2], "At least 1 directory, or file, could not be found.\n\nJy Tools will now terminate!");
    // One picker only: cancelling it ends the start instead of asking again.
    EXPECT_EQ(fakes.folders.titles.size(), 1u);
    app.ExitInstance();
    EXPECT_FALSE(fs::exists(Lib()));
    EXPECT_TRUE(FileHasBrand(Backup(), "MY BRAND"));

    // The next start offers it again.
    fakes.messages.shown.clear();
    fakes.messages.answers = {IDYES};
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    EXPECT_TRUE(HasBrand(g_libraryDb, "MY BRAND"));
}

TEST_F(LostLibrary, ALibraryMadeThisRunNeverReplacesABackup)
{
    TwoRunsWithABrand();
    // Whole bytes are kept for comparison, so even a rewrite that preserves the brand is noticed.
    const std::string backup = ReadFileBytes(Backup());
    // The backup appears only after this run made its empty libraries (the
    // folder holds none of either database).
    fs::remove(Lib());
    fs::remove(fs::path(Lib()).parent_path() / "Jy Library 313.lib");
    fs::rename(Backup(), data.File("kept.bak"));
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    // Put back before ExitInstance, so that whatever the exit does at the backup's path meets the
    // user's file.
    fs::rename(data.File("kept.bak"), Backup());
    app.ExitInstance();
    EXPECT_EQ(ReadFileBytes(Backup()), backup);
}

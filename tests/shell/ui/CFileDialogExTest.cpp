// The installed file dialog service on its dialog, driven as its user does:
// every field of a request takes effect (several files, a folder, filters,
// start folder, default name and extension, the replace question, the OK hook).
// Also tests FileDialogFolders.
#include "support/WidgetTestApp.h"

#include "platform/services/FileDialogFolders.h"
#include "shell/ui/CFileDialogEx.h"
#include "support/EnvScope.h"
#include "support/FakeServices.h"
#include "support/FileDialogDriver.h"
#include "support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Installs the service under test before each test and takes it out in TearDown, while the member
// is still alive, since Services is given its address. A test fills in a request, hands Run the
// user's actions, then checks what the request holds and, where it matters, stayedOpen.
class CFileDialogExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv", "notes.txt"}) std::ofstream(dir.File(name)) << "x";
        fs::create_directory(dir.File("remotes"));
        std::ofstream(dir.File("remotes/tv.conf")) << "x";
        Services::Install(&service);
    }
    // The cast names the kind of service to remove; a bare nullptr carries no type to choose by.
    void TearDown() override { Services::Install(static_cast<FileDialogService*>(nullptr)); }

    // Runs the request through the installed service while `user` acts on the
    // dialog; a dialog still open afterwards is cancelled (and reported).
    bool Run(FileDialogRequest& r, std::function<void(CFileDialogEx*)> user)
    {
        bool leftOpen = false;
        // Has to be set up before the request runs, because the service returns only once the
        // dialog has closed. The references to locals stay valid for the same reason.
        WhenFileDialogShows([&](CFileDialogEx* dlg) {
            user(dlg);
            // Only compares pointers, as the user's actions may already have ended the dialog.
            // Cancelling one left open lets the service return, and stayedOpen then tells this
            // apart from a cancel by the user.
            if (RunningFileDialog() == dlg) {
                leftOpen = true;
                PressCancel(dlg);
            }
        });
        const bool ok = Services::FileDialog().Run(r);
        stayedOpen = leftOpen;
        return ok;
    }
    // The order in which the dialog lists chosen files is not checked, so they are sorted to match
    // expectations written in alphabetical order.
    static std::vector<std::string> Sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    FakeServices fakes;   // the messages a dialog asks
    CFileDialogExService service;
    TempProfile profile;
    TempDir dir;
    bool stayedOpen = false;
};

TEST_F(CFileDialogExTest, SeveralFilesByCtrlOrShiftClicksOrTypedNamesWhereSeveralMayBe)
{
    struct Case {
        const char* what;
        bool multiple;
        std::function<void(CFileDialogEx*)> user;
        std::vector<std::string> chosen;
    };
    // The cases only select; the loop below presses accept. Shift from a.csv to c.csv takes in
    // b.csv between them, while with multiple off a Ctrl click on c.csv drops a.csv.
    const Case cases[] = {
        {"Ctrl adds", true,
         [](CFileDialogEx* d) {
             ClickEntry(d, "a.csv");
             ClickEntry(d, "c.csv", Qt::ControlModifier);
         },
         {"a.csv", "c.csv"}},
        {"Shift spans", true,
         [](CFileDialogEx* d) {
             ClickEntry(d, "a.csv");
             ClickEntry(d, "c.csv", Qt::ShiftModifier);
         },
         {"a.csv", "b.csv", "c.csv"}},
        {"typed names", true, [](CFileDialogEx* d) { TypeName(d, "\"b.csv\" \"d.csv\""); }, {"b.csv", "d.csv"}},
        {"one file only: Ctrl replaces", false,
         [](CFileDialogEx* d) {
             ClickEntry(d, "a.csv");
             ClickEntry(d, "c.csv", Qt::ControlModifier);
         },
         {"c.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogRequest r;
        r.title = "Import IR Code List";
        r.multiple = c.multiple;
        r.mustExist = true;
        r.initialDir = dir.Path();
        // Labels and patterns alternate, separated by |, and || ends the list.
        r.filter = "IR Code Lists (*.csv)|*.csv|All Files (*)|*||";
        ASSERT_TRUE(Run(r, [&](CFileDialogEx* d) {
            EXPECT_EQ(d->windowTitle(), "Import IR Code List");
            c.user(d);
            PressAccept(d);
        }));
        std::vector<std::string> expected;
        for (const std::string& name : c.chosen) expected.push_back(dir.File(name));
        EXPECT_EQ(Sorted(r.fileNames), expected);
        // Compared with the unsorted list, as fileName is whichever name the dialog put first.
        EXPECT_EQ(r.fileName, r.fileNames.front());
    }
}

TEST_F(CFileDialogExTest, OpenOnAFolderTakesItOnlyWhereAFolderMayBeChosen)
{
    for (bool orFolder : {true, false}) {
        SCOPED_TRACE(orFolder);
        FileDialogRequest r;
        r.multiple = true;
        r.orFolder = orFolder;
        r.mustExist = true;
        r.initialDir = dir.Path();
        std::string shownAfter;
        const bool ok = Run(r, [&](CFileDialogEx* d) {
            ClickEntry(d, "remotes");
            PressAccept(d);
            // Read here because Run cancels a dialog that is still open once this lambda returns.
            // If the folder was accepted, no dialog is running and d is left alone.
            if (RunningFileDialog()) shownAfter = ShownFolder(d);
        });
        if (orFolder) {
            ASSERT_TRUE(ok);
            EXPECT_EQ(r.fileNames, std::vector<std::string>{dir.File("remotes")});
        } else {
            // The folder is entered, as a file dialog does.
            EXPECT_FALSE(ok);
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(shownAfter, dir.File("remotes"));
        }
    }
    // A double click enters a folder even where a folder may be chosen.
    FileDialogRequest r;
    r.multiple = r.orFolder = r.mustExist = true;
    r.initialDir = dir.Path();
    ASSERT_TRUE(Run(r, [&](CFileDialogEx* d) {
        // A failed ASSERT leaves only this lambda; Run then cancels the dialog, and the outer
        // ASSERT_TRUE ends the test.
        ASSERT_TRUE(DoubleClickEntry(d, "remotes"));
        ASSERT_TRUE(ClickEntry(d, "tv.conf"));
        PressAccept(d);
    }));
    EXPECT_EQ(r.fileNames, std::vector<std::string>{dir.File("remotes/tv.conf")});
}

TEST_F(CFileDialogExTest, StartsInTheGivenFolderElseInTheUsersDocuments)
{
    // The documents folder of a home of the test's own.
    TempDir home;
    // Set before the documents folder is asked for, so the result does not depend on the account
    // running the test.
    EnvScope homeScope("HOME", home.Path());
    const std::string documents = home.Path() + "/Documents";
    fs::create_directories(documents);
    EXPECT_EQ(UserDocumentsFolder(), documents);
    // A given initialDir wins. Without it, a path in fileName opens its own folder, as
    // remotes/tv.conf opens remotes, while a bare name such as tv.lircd.conf falls back to the
    // documents folder.
    struct Case {
        std::string initialDir, fileName, shown;
    } cases[] = {
        {"", "", documents},
        {"", "tv.lircd.conf", documents},
        {dir.Path(), "tv.lircd.conf", dir.Path()},
        {"", dir.File("remotes/tv.conf"), dir.File("remotes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialDir + " " + c.fileName);
        FileDialogRequest r;
        r.open = false;
        r.initialDir = c.initialDir;
        r.fileName = c.fileName;
        std::string shown;
        // The result is ignored: every case ends in a cancel, and only the folder shown at the
        // start matters.
        Run(r, [&](CFileDialogEx* d) {
            shown = ShownFolder(d);
            PressCancel(d);
        });
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(CFileDialogExTest, SaveAddsTheExtensionAsksBeforeReplacingAndHonoursTheHook)
{
    std::ofstream(dir.File("taken.jtp")) << "x";
    std::ofstream(dir.File("old.jtp")) << "x";
    FileDialogRequest r;
    r.open = false;
    r.initialDir = dir.Path();
    r.filter = "Jy Tools Project (*.jtp)|*.jtp||";
    r.defaultExt = "jtp";
    r.overwritePrompt = true;
    std::vector<std::string> asked;
    // Receives the full path with the extension already added, and returning false keeps the
    // dialog open. It never hears of old.jtp, since No to the replace question stops that accept
    // before the hook.
    r.onOk = [&](const std::string& path) {
        asked.push_back(path);
        return path.find("taken") == std::string::npos;
    };
    // "old" exists: No keeps the dialog; the hook refuses "taken" once replacing
    // it was allowed; "House" is new and gets its extension.
    fakes.messages.answers = {IDNO, IDYES};
    std::vector<bool> openAfter;
    ASSERT_TRUE(Run(r, [&](CFileDialogEx* d) {
        EXPECT_EQ(d->nameFilters(), QStringList{"Jy Tools Project (*.jtp)"});
        for (const char* name : {"old", "taken", "House"}) {
            TypeName(d, name);
            PressAccept(d);
            // Compares with d instead of using it, since the third accept closes the dialog.
            openAfter.push_back(RunningFileDialog() == d);
        }
    }));
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(r.fileName, dir.File("House.jtp"));
    // House.jtp does not exist, so it raises no third question.
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0].text, dir.File("old.jtp") + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(asked, (std::vector<std::string>{dir.File("taken.jtp"), dir.File("House.jtp")}));

    EXPECT_EQ(FilterToNameFilters("Jy Tools Project Files (*.jtp)|*.jtp||"),
              QStringList{"Jy Tools Project Files (*.jtp)"});
    // A label without its pattern in brackets gets one, with ; turned into a space: Bitmaps and
    // *.bmp;*.dib give "Bitmaps (*.bmp *.dib)". The label in the check above already shows its
    // pattern and is kept as it is.
    EXPECT_EQ(FilterToNameFilters("Bitmaps|*.bmp;*.dib|All|*.*||"), (QStringList{"Bitmaps (*.bmp *.dib)", "All (*.*)"}));
}

} // namespace

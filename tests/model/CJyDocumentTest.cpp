/*
 * Checks the life of a project document against real files in a test folder, while the user's part
 * is scripted: fakes.files.choices holds the names to be picked, fakes.messages.answers the
 * buttons to be pressed, and both must be filled before the call that asks. Afterwards the tests
 * read back what was requested and shown, the shell's recorded toolbars and the bytes on disk. The
 * binary layout is built by hand in EmptyProjectFile, so a matching error in storing and loading
 * cannot hide. UndoTest adds a loaded starting state from which kept states can be counted out.
 */
#include "model/ProjectFixture.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "support/Bytes.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

Bytes FileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const std::string& path, const Bytes& b)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The file of an empty project: type, version, the header, an empty key
// bag, then the test document's own part (version 1, value 7).
Bytes EmptyProjectFile(const std::string& type = "QRV-66 Project")
{
    // Strings are a one-byte length and then the characters, so "Ann" is 03 41 6E 6E and an empty
    // string is a single 00. Numbers are little-endian. The whole is 50 bytes for the default
    // type; the last ten are five of key bag and five of the document's own part.
    return Cat({Bytes{uint8_t(type.size())}, Str(type), Hex("01"),
                Hex("03"), Str("Ann"),                    // client
                Hex("00"),                                // client phone
                Hex("04"), Str("Acme"),                   // company
                Hex("00"),                                // contact
                Hex("00 F1 53 65"),                       // creation date 0x6553F100
                Hex("08"), Str("555-0100"),               // phone
                Hex("01 00 00 00 00"),                    // key bag: version 1, no records
                Hex("01 07 00 00 00")});
}

TEST_F(ProjectTest, ContainerHeaderOfAnEmptyProject)
{
    CTestDoc* d = NewDoc();
    d->m_strClientName = "Ann";
    d->m_strCompanyName = "Acme";
    d->m_timeCreated = 0x6553F100;
    d->m_strPhoneNumber = "555-0100";
    d->value = 7;
    EXPECT_EQ(ToHex(StoreToBytes([&](CArchive& ar) { d->Serialize(ar); })), ToHex(EmptyProjectFile()));

    WriteBytes(Path("Old.jtp"), EmptyProjectFile("QRV Project"));   // older multi-zone type string
    CTestDoc* e = NewDoc();
    ASSERT_TRUE(e->OnOpenDocument(Path("Old.jtp")));
    EXPECT_EQ(e->m_strClientName, "Ann");
    EXPECT_EQ(e->m_strPhoneNumber, "555-0100");
    EXPECT_EQ(e->m_timeCreated, 0x6553F100);
    EXPECT_EQ(e->value, 7u);
    EXPECT_FALSE(e->IsModified());
    EXPECT_EQ(shell.toolBars, std::vector<unsigned>{84});
}

TEST_F(ProjectTest, DamagedProjectFilesFailWithAMessage)
{
    const Bytes good = EmptyProjectFile();
    std::vector<Bytes> cases;
    // Every proper prefix of the 50-byte file, from nothing at all to one byte short, so the data
    // ends once at each possible byte.
    for (size_t cut = 0; cut < good.size(); ++cut) cases.emplace_back(good.begin(), good.begin() + cut);
    cases.push_back(EmptyProjectFile("Jy Pad Project"));         // another document type
    Bytes v2 = good;
    // One length byte and the 14 characters of "QRV-66 Project" fill offsets 0 to 14, which puts
    // the version at 15.
    v2[15] = 2;                                                  // version byte after the type
    cases.push_back(v2);
    Bytes bag = good;
    // Counted from the end: four bytes of record count and five of document part follow the bag's
    // version byte.
    bag[bag.size() - 10] = 2;                                    // key bag version
    cases.push_back(bag);
    for (const Bytes& b : cases) {
        WriteBytes(Path("Bad.jtp"), b);
        CTestDoc* d = NewDoc();
        // A record from before the load, so the empty bag checked below shows that a failed open
        // leaves no old or half-read keys behind.
        d->m_buttonBag.FindOrAdd(1, 1, 1, 1);
        fakes.messages.shown.clear();
        EXPECT_FALSE(d->OnOpenDocument(Path("Bad.jtp"))) << ToHex(b);
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_NE(fakes.messages.Last().find("Bad.jtp"), std::string::npos) << fakes.messages.Last();
        EXPECT_EQ(d->m_buttonBag.GetSize(), 0);
    }
    CTestDoc* d = NewDoc();
    EXPECT_FALSE(d->OnOpenDocument(Path("Missing.jtp")));
}

TEST_F(ProjectTest, VersionedFileNames)
{
    // Database 2 gives the suffix _401 and 1 gives _313. A known suffix is replaced, while another
    // such as _2011 is part of the name and stays. Names without the lower-case .jtp ending come
    // back unchanged, and an underscore in a folder name, as in /p_1/, is not taken for a suffix.
    const struct { int db; std::string in, out; } cases[] = {
        {2, "/p/Home.jtp", "/p/Home_401.jtp"},
        {2, "/p/Home_313.jtp", "/p/Home_401.jtp"},
        {2, "/p/Home_401.jtp", "/p/Home_401.jtp"},
        {2, "abc.jtp", "abc_401.jtp"},
        {2, "/p/x_2011.jtp", "/p/x_2011_401.jtp"},
        {2, "/p/House.main.jtp", "/p/House.main_401.jtp"},
        {2, "/p/Home.JTP", "/p/Home.JTP"},
        {2, "/p/Home.txt", "/p/Home.txt"},
        {2, "/p/Home", "/p/Home"},
        {1, "/p/Home.jtp", "/p/Home_313.jtp"},
        {1, "/p/House_401.jtp", "/p/House_313.jtp"},
        {1, "/p_1/House.jtp", "/p_1/House_313.jtp"},
    };
    for (const auto& c : cases) {
        g_nIrDatabase = c.db;
        EXPECT_EQ(MakeVersionedFileName(c.in, false), c.out) << c.in;
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
    g_nIrDatabase = 2;
    // The notice depends on the name really changing: this one already has its suffix, so true
    // shows nothing.
    MakeVersionedFileName("/p/Home_401.jtp", true);
    EXPECT_TRUE(fakes.messages.shown.empty());
    MakeVersionedFileName("/p/Home.jtp", true);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_NE(fakes.messages.Last().find("The old filename is 'Home.jtp'\nThe new filename will be 'Home_401.jtp'"),
              std::string::npos);
}

TEST_F(ProjectTest, NewProjectAsksBeforeReplacingTheVersionedFile)
{
    WriteBytes(Path("Home_401.jtp"), Hex("AA BB"));
    WriteProfileString("Settings", "Company Name", "Acme");
    fakes.files.choices = {Path("Home"), Path("Home.jtp"), Path("Flat")};
    // In order: notice and refusal for "Home", notice and refusal for "Home.jtp", then the notice
    // alone for "Flat". A missing or extra box would shift the later answers.
    fakes.messages.answers = {IDOK, IDNO, IDOK, IDNO, IDOK};
    CTestDoc* d = NewDoc();
    d->SetTitle("QRV-661");
    ASSERT_TRUE(d->OnNewDocument());
    // A refused name is asked for again within the same dialog request, so three choices are used
    // up by one entry here.
    ASSERT_EQ(fakes.files.requests.size(), 1u);
    const FileDialogRequest& r = fakes.files.requests[0];
    EXPECT_EQ(r.title, "New Project Filename");
    EXPECT_EQ(r.fileName, "QRV-661");
    EXPECT_EQ(r.defaultExt, "jtp");
    EXPECT_EQ(r.initialDir, profile.dir.Path());
    // "Home" and "Home.jtp" both become Home_401.jtp, which exists: asked
    // twice (after the naming notice), refused twice; "Flat" is free.
    int questions = 0;
    for (const auto& m : fakes.messages.shown)
        if (m.text == Path("Home_401.jtp") + " already exists.\nDo you want to replace it?") ++questions;
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(FileBytes(Path("Home_401.jtp")), Hex("AA BB"));
    EXPECT_EQ(d->GetPathName(), Path("Flat_401.jtp"));
    EXPECT_TRUE(std::filesystem::exists(Path("Flat_401.jtp")));
    // The file is created at once but holds nothing until the first save, which
    // ANewProjectStaysModifiedAfterUndoUntilItsFirstSave builds on.
    EXPECT_EQ(std::filesystem::file_size(Path("Flat_401.jtp")), 0u);
    EXPECT_EQ(d->m_strCompanyName, "Acme");
    EXPECT_EQ(d->m_timeCreated, fakes.clock.now);
    EXPECT_EQ(shell.recentFiles, std::vector<std::string>{Path("Flat_401.jtp")});
    EXPECT_FALSE(d->IsModified());

    // Yes replaces; Cancel creates nothing.
    fakes.files.choices = {Path("Home_401.jtp")};
    fakes.messages.answers = {IDYES};
    ASSERT_TRUE(NewDoc()->OnNewDocument());
    EXPECT_EQ(std::filesystem::file_size(Path("Home_401.jtp")), 0u);
    fakes.files.choices = {""};
    EXPECT_FALSE(NewDoc()->OnNewDocument());
}

// A name that is a FIFO or a device is refused with a message, never waited on.
TEST_F(ProjectTest, NewProjectOverSomethingThatIsNotAFileIsRefused)
{
    // Opening a FIFO can block until another process opens its other end, and /dev/zero reads
    // without end, so neither may be handled like an ordinary file. The second is reached through
    // a link, so the target's kind counts.
    ASSERT_EQ(::mkfifo(Path("Pipe_401.jtp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", Path("Zero_401.jtp"));
    for (const char* name : {"Pipe_401.jtp", "Zero_401.jtp"}) {
        SCOPED_TRACE(name);
        fakes.files.choices = {Path(name)};
        fakes.messages.answers = {IDYES};
        EXPECT_FALSE(NewDoc()->OnNewDocument());
        EXPECT_EQ(fakes.messages.Last(), "Cannot create " + Path(name) + ".");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("Pipe_401.jtp")));
}

TEST_F(ProjectTest, SaveResolvesAConflictWithTheVersionedName)
{
    WriteBytes(Path("Home_401.jtp"), Hex("AA"));
    CTestDoc* d = NewDoc();
    d->SetPathName(Path("Home.jtp"), false);
    d->Change(5);
    fakes.files.choices = {Path("Home_401.jtp")};   // the same name again: overwrite
    ASSERT_TRUE(d->DoFileSave());
    std::vector<std::string> texts;
    for (const auto& m : fakes.messages.shown) texts.push_back(m.text.substr(0, 30));
    ASSERT_EQ(texts.size(), 2u);   // the naming notice, then the conflict
    EXPECT_EQ(texts[1], "The new filename conflicts wit");
    EXPECT_EQ(fakes.files.requests.at(0).fileName, Path("Home_401.jtp"));
    EXPECT_EQ(fakes.files.requests.at(0).title, "Save As");
    EXPECT_EQ(d->GetPathName(), Path("Home_401.jtp"));
    EXPECT_FALSE(d->IsModified());
    CTestDoc* back = NewDoc();
    ASSERT_TRUE(back->OnOpenDocument(Path("Home_401.jtp")));
    EXPECT_EQ(back->value, 5u);

    // Already versioned: nothing asked.
    fakes.messages.shown.clear();
    d->Change(6);
    ASSERT_TRUE(d->DoFileSave());
    EXPECT_TRUE(fakes.messages.shown.empty());

    // Cancel in the conflict dialog saves nothing.
    WriteBytes(Path("Flat_401.jtp"), Hex("AA"));
    d->SetPathName(Path("Flat.jtp"), false);
    fakes.files.choices = {""};
    EXPECT_FALSE(d->DoFileSave());
    EXPECT_EQ(FileBytes(Path("Flat_401.jtp")), Hex("AA"));
}

TEST_F(ProjectTest, FailedSaveLeavesTheTargetAndTheDocumentAsTheyWere)
{
    // A folder stands where the file would go: the write fails.
    std::filesystem::create_directories(Path("Home_401.jtp/inside"));
    CTestDoc* d = NewDoc();
    d->Change(1);
    fakes.files.choices = {Path("Home_401.jtp")};
    // An empty name makes DoSave ask the file dialog. With true the chosen path would become the
    // document's own, which must not happen when writing fails.
    EXPECT_FALSE(d->DoSave("", true));
    EXPECT_TRUE(std::filesystem::is_directory(Path("Home_401.jtp/inside")));
    EXPECT_TRUE(d->IsModified());
    EXPECT_TRUE(d->GetPathName().empty());
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_NE(fakes.messages.Last().find("Home_401.jtp"), std::string::npos);
    // No temporary file is left behind.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(profile.dir.Path())) entries += e.path().filename() != "Jy Tools.ini";
    EXPECT_EQ(entries, 1);
}

TEST_F(ProjectTest, SaveCopyAsKeepsTheDocumentsOwnState)
{
    CTestDoc* d = NewDoc();
    d->SetPathName(Path("Home_401.jtp"), false);
    d->Change(1);
    fakes.files.choices = {Path("Copy_401.jtp")};
    // With false the file is written but the document keeps its path and stays modified, since its
    // own file still lacks the change.
    ASSERT_TRUE(d->DoSave("", false));
    EXPECT_EQ(fakes.files.requests.at(0).title, "Save Copy As");
    EXPECT_EQ(d->GetPathName(), Path("Home_401.jtp"));
    EXPECT_TRUE(d->IsModified());
    EXPECT_TRUE(std::filesystem::exists(Path("Copy_401.jtp")));
}

// The undo count includes the current state, so n states allow n - 1 undo steps. At most five
// states are kept, and the oldest drops out first.
class UndoTest : public ProjectTest {
protected:
    // A project saved with value 100, loaded, and its first checkpoint.
    CTestDoc* Loaded()
    {
        CTestDoc* s = NewDoc();
        s->value = 100;
        EXPECT_TRUE(s->OnSaveDocument(Path("U_401.jtp")));
        CTestDoc* d = NewDoc();
        EXPECT_TRUE(d->OnOpenDocument(Path("U_401.jtp")));
        d->CheckPoint();
        return d;
    }
};

TEST_F(UndoTest, SixChangesAfterLoadLeaveFourUndoSteps)
{
    CTestDoc* d = Loaded();
    EXPECT_FALSE(d->IsUndoEnabled());
    for (uint32_t v = 1; v <= 6; ++v) d->Change(v);
    // States 100, 1, 2, 3, 4, 5, 6 were taken; with five kept, 100 and 1 have dropped out and 2 to
    // 6 remain.
    EXPECT_EQ(d->UndoCount(), 5);
    int steps = 0;
    while (d->IsUndoEnabled()) {
        d->OnEditUndo();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(d->value, 2u);   // the loaded state is out of reach
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(d->RedoCount(), 4);
    while (d->IsRedoEnabled()) d->OnEditRedo();
    EXPECT_EQ(d->value, 6u);
}

TEST_F(UndoTest, FourChangesCanAllBeUndone)
{
    CTestDoc* d = Loaded();
    // Four changes and the loaded state make exactly five, so nothing has dropped out yet.
    for (uint32_t v = 1; v <= 4; ++v) d->Change(v);
    for (int i = 0; i < 4; ++i) d->OnEditUndo();
    EXPECT_EQ(d->value, 100u);
    EXPECT_FALSE(d->IsUndoEnabled());
    EXPECT_FALSE(d->IsModified());   // back at the loaded state
    EXPECT_EQ(d->GetPaneText(ID_INDICATOR_MODIFIED), "Project Unmodified");
    // A change after Undo empties the redo list.
    EXPECT_TRUE(d->IsRedoEnabled());
    d->Change(9);
    EXPECT_FALSE(d->IsRedoEnabled());
    EXPECT_EQ(d->GetPaneText(ID_INDICATOR_MODIFIED), "Project Modified");
}

TEST_F(UndoTest, UndoAfterSaveCountsAsModifiedUntilBackAtTheSavedState)
{
    CTestDoc* d = Loaded();
    d->SetPathName(Path("U_401.jtp"), false);
    d->Change(1);
    d->Change(2);
    ASSERT_TRUE(d->DoFileSave());
    EXPECT_FALSE(d->IsModified());
    // Saving keeps the history. It marks the state with value 2 as the one in the file, so a step
    // back to 1 is a difference and a redo to 2 ends it.
    d->OnEditUndo();
    EXPECT_EQ(d->value, 1u);
    EXPECT_TRUE(d->IsModified());
    // Closing asks; No keeps the file as saved.
    fakes.messages.answers = {IDNO};
    EXPECT_TRUE(d->SaveModified());
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    d->OnEditRedo();
    EXPECT_EQ(d->value, 2u);
    EXPECT_FALSE(d->IsModified());
}

// A new project's file is empty until its first save: going back to the
// state it was created with is still a change the file lacks.
TEST_F(UndoTest, ANewProjectStaysModifiedAfterUndoUntilItsFirstSave)
{
    CTestDoc* d = NewDoc();
    fakes.files.choices = {Path("Fresh")};
    ASSERT_TRUE(d->OnNewDocument());
    d->RestartHistory();   // the device documents' first checkpoint
    fakes.messages.shown.clear();
    EXPECT_FALSE(d->IsModified());
    ASSERT_EQ(std::filesystem::file_size(Path("Fresh_401.jtp")), 0u);
    d->Change(1);
    // Value 0 was unmodified right after creation, but returning to it is not: no state matches
    // the empty file yet.
    d->OnEditUndo();
    EXPECT_EQ(d->value, 0u);
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(d->GetPaneText(ID_INDICATOR_MODIFIED), "Project Modified");
    // Closing asks.
    fakes.messages.answers = {IDNO};
    EXPECT_TRUE(d->SaveModified());
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    d->OnEditRedo();
    EXPECT_TRUE(d->IsModified());

    // A copy leaves its own file empty.
    fakes.files.choices = {Path("Copy_401.jtp")};
    ASSERT_TRUE(d->DoSave("", false));
    d->OnEditUndo();
    EXPECT_TRUE(d->IsModified());

    // Once saved, its saved state is the unmodified one again.
    d->OnEditRedo();
    // From here on the state with value 1 is the one in the file, and undo and redo switch the
    // modified flag as they leave and reach it.
    ASSERT_TRUE(d->DoFileSave());
    EXPECT_FALSE(d->IsModified());
    d->OnEditUndo();
    EXPECT_TRUE(d->IsModified());
    d->OnEditRedo();
    EXPECT_FALSE(d->IsModified());
    CTestDoc* back = NewDoc();
    ASSERT_TRUE(back->OnOpenDocument(Path("Fresh_401.jtp")));
    EXPECT_EQ(back->value, 1u);
}

TEST_F(UndoTest, EveryModificationTakesACheckpointAndViewsHearEverything)
{
    struct Recorder : CView {
        void OnUpdate(CView*, intptr_t, CObject* h) override { flags.push_back(HintFlags(h, 0xDEAD)); }
        std::vector<uint32_t> flags;
    } view;
    CTestDoc* d = Loaded();
    d->AddView(&view);
    d->Change(1);
    d->SetModifiedFlag(true);   // already modified: still a checkpoint
    // One state from Loaded, one from Change(1) and one from setting the flag again make three;
    // clearing the flag takes none.
    EXPECT_EQ(d->UndoCount(), 3);
    d->SetModifiedFlag(false);
    EXPECT_EQ(d->UndoCount(), 3);
    {
        // Suppression lasts as long as the guard lives, hence the inner block: the value changes
        // to 2 but the count stays at three.
        CSuppressCheckPoints quiet(*d);
        d->Change(2);
    }
    EXPECT_EQ(d->UndoCount(), 3);
    d->OnEditUndo();
    // A single entry: the changes themselves sent nothing to the view, and one undo sends one
    // update that covers everything.
    EXPECT_EQ(view.flags, std::vector<uint32_t>{HINT_ALL});
    EXPECT_EQ(g_progressDlg.Level(), 0);
    EXPECT_EQ(g_progressDlg.Caption(), "Undo");
    // The view is a local object and the document holds a pointer to it, so it is detached before
    // it goes out of scope.
    d->RemoveView(&view);
}

TEST_F(ProjectTest, KeySelectionAndTier)
{
    CTestDoc* d = NewDoc();
    CButtonData* k = d->SelectButtonData(1, 2, 0, 5);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(d->GetCurrentMacro(), &k->m_macro);
    EXPECT_EQ(d->FindOrCreateButtonData(1, 2, 1, 5, false), nullptr);
    // Changing the tier keeps the other parts of the selection and creates the tier 1 record,
    // which the look-up above showed was not there.
    EXPECT_TRUE(d->SetCurrentTier(1));
    CButtonData* k1 = d->GetCurrentButtonData();
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(k1->m_nTier, 1);
    EXPECT_EQ(k1->m_nKey, 5);
    // An invalid tier gives null and also clears the selection, so no macro of the former key
    // remains current.
    EXPECT_EQ(d->SelectButtonData(1, 2, -1, 5), nullptr);
    EXPECT_EQ(d->GetCurrentMacro(), nullptr);
    d->SelectButtonData(1, 2, 0, 5);
    // The current record belongs to the bag that is emptied here, so the selection has to go with
    // it or it would dangle.
    d->DeleteContents();
    EXPECT_EQ(d->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(d->m_buttonBag.GetSize(), 0);
}

TEST_F(ProjectTest, ToolbarsAndClosing)
{
    const struct { const char* model; std::vector<unsigned> bars; } cases[] = {
        {"JYC-1.0", {79}}, {"QRV-66", {84}}, {"QRV-88", {85}}, {"QRV-64", {83}},
        {"PV-2.0", {76}}, {"KDA-1.0 (ZI-DE232)", {81}}, {"Other", {}},
    };
    for (const auto& c : cases) {
        shell.Clear();
        CTestDoc* d = NewDoc();
        d->m_strModelName = c.model;
        d->LoadModelToolBar();
        EXPECT_EQ(shell.toolBars, c.bars) << c.model;
    }
    shell.Clear();
    NewDoc()->OnCloseDocument();
    EXPECT_EQ(shell.tabRemovals, 1);
    EXPECT_EQ(shell.toolBars, std::vector<unsigned>{172});
}

TEST_F(ProjectTest, BaseHooksAnswerTheirDefaults)
{
    CTestDoc* d = NewDoc();
    std::unique_ptr<CJyCommand> cmd = TestCmd(1);
    EXPECT_FALSE(d->AddCommand(cmd));
    // AddCommand takes the pointer by reference, so a refusal leaves the command with the caller.
    EXPECT_NE(cmd, nullptr);
    EXPECT_EQ(d->OpenViewInChildFrame(RUNTIME_CLASS(CView), 3), nullptr);   // headless: no views
    EXPECT_EQ(d->HitTestKeypad(nullptr, 1, 1), -1);
    EXPECT_EQ(d->FindFreeCommandId(0, 0, true), -1);
    EXPECT_EQ(d->FindSetupPage(RUNTIME_CLASS(CObject)), nullptr);
    std::string name;
    // The qualified call skips virtual dispatch and reaches the base version even where the test
    // document overrides it.
    EXPECT_FALSE(static_cast<CJyDocument*>(d)->CJyDocument::DoPromptFileName(name, 0, 0, false, nullptr));
}

} // namespace

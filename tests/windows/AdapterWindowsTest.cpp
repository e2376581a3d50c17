// The adapter project in the running program: File > New through the menu
// action, groups through the popups of menu 80, a rename in the list view,
// download and verify through the router against the simulated adapter.
// Also tests CIRRS232View.
#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "platform/settings/Profile.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CInPlaceEdit.h"
#include "shell/ui/CProjectView.h"
#include "support/FakePrintDialog.h"
#include "support/Pictures.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include "adapter/AdapterFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// These tests act on the program from outside, through router actions, popups, mouse and keys,
// then read the result from two sides: the CIRRS232Doc and the CIRRS232View that shows it. Answers
// to dialogs are queued in the fakes before the command that asks for them, because the question
// comes up while the command is still running. An idle pass precedes the checks that an action is
// enabled and the popup choices. The last plain TEST builds the list view alone, without a main
// window or document, to check the stored column widths.
class AdapterInTheProgram : public ShellFixture {
protected:
    void RegisterFamily() override
    {
        InstallAdapterWindows();
        host = std::make_unique<ScriptedAdapterHost>();
    }
    // Runs the popup item of menu 80 as the user's choice would.
    bool ChoosePopupItem(const char* popup, unsigned id)
    {
        return ShellFixture::ChoosePopupItem(IDR_IRRS232_POPUPS, popup, id);
    }

    // Stands in for the user where the adapter project asks for a choice; a test sets its choice
    // before running the command.
    std::unique_ptr<ScriptedAdapterHost> host;
    // Collects progress notes once a test attaches it; the last note tells how a transfer ended.
    NoteRecorder notes;
};

// The tests check the result for null right after File > New or a reopen, so a project that failed
// to open stops the test there with the last message.
CIRRS232Doc* OpenAdapterDocument() { return OpenDocumentOf<CIRRS232Doc>("ZI-DE232 Project"); }

// One long session in which later steps rest on earlier ones: row 5 of group 0x12 is renamed,
// given a command, tested, downloaded, emptied and finally removed with its group. Moving a step
// changes what the following ones find.
TEST_F(AdapterInTheProgram, NewGroupsRenameDownloadVerifyAndDeleteTheGroup)
{
    SimulatedPort port;
    ASSERT_TRUE(port.open);
    DeviceSimulator& sim = port.sim;
    sim.SetIdentity(10, 0x0102, "KDA-1.0 V1.02");
    // The download's image is later read back at this same start, 0x1000.
    sim.SetStorage(0x1000, 0x2000);
    // Stored before the project window exists, since the list reads its widths when it is built.
    // 400 is above the limit for this column, so the list shows 250 and that value is what remains
    // in the profile at the end.
    WriteProfileInt("Settings\\IRRS23View", "W1", 400);
    g_progressDlg.AttachView(&notes);

    // File > New takes this path while it runs, so it must be queued before the action is
    // triggered.
    fakes.files.choices.push_back(dir.File("Office.jtp"));
    QAction* fileNew = frame()->Router().Action(ID_FILE_NEW_KDA10);
    ASSERT_NE(fileNew, nullptr);
    frame()->IdlePass();
    ASSERT_TRUE(fileNew->isEnabled());
    fileNew->trigger();
    CIRRS232Doc* doc = OpenAdapterDocument();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);
    // Lets Qt deliver the events still waiting for the new windows before the views are inspected.
    QApplication::processEvents();

    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(ViewOf<CProjectView>(*doc), nullptr);
    EXPECT_EQ(list->GetItemCount(), 240);
    // Rows are labelled by their number in hex: 240 rows run from 00 to EF, and 0xEF is 239, the
    // last one.
    EXPECT_EQ(list->GetItemText(0xEF, 0), "EF");
    EXPECT_EQ(list->GetColumnWidth(1), 250);
    EXPECT_EQ(list->FrameTitle(), "Code Group: 35");
    EXPECT_EQ(doc->m_buttonBag.GetSize(), 0);   // painting made no buttons
    // The tree pictures the adapter, its groups heading and each group.
    {
        CProjectView* tree = ViewOf<CProjectView>(*doc);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // The && keeps child(0) from being followed when the root has no child.
        ASSERT_TRUE(root->childCount() == 1 && root->child(0)->childCount() == 1);
        std::vector<QImage> kinds;
        for (QTreeWidgetItem* item : {root, root->child(0), root->child(0)->child(0)}) {
            const std::string text = item->text(0).toStdString();
            // The pixel count rules out a blank icon; the loop below compares the picture with
            // those already seen, so the three kinds must differ pairwise.
            EXPECT_GT(PaintedPixels(item->icon(0)), 40) << text;
            for (const QImage& other : kinds) EXPECT_NE(Picture(item->icon(0)), other) << text;
            kinds.push_back(Picture(item->icon(0)));
        }
    }

    // Add group 0x12 from the tree's popup, then make it current.
    host->choice = 0x12 - 1;
    frame()->IdlePass();
    ASSERT_TRUE(ChoosePopupItem("Project - CodeGroups", ID_ADAPTER_ADD_CODE_GROUP));
    ASSERT_EQ(doc->m_groups.size(), 2u);
    ASSERT_EQ(doc->m_groups[1]->code, 0x12);
    // The new group sits at index 1, behind the 0x35 the project started with. The views are told
    // separately, and the title is read only after that.
    doc->SetCurrentGroupIndex(1);
    doc->UpdateViews(HINT_ALL);
    EXPECT_EQ(list->FrameTitle(), "Code Group: 12");

    // Rename command 0x05 in place: a click, then a click on its Name.
    list->ClickRow(5);
    ASSERT_TRUE(list->BeginRename(5));
    list->Editor()->setText("Power");
    // The signal is emitted by hand in place of a key press; false means the edit was not
    // cancelled, so the typed name is taken.
    emit list->Editor()->editEnded(false);
    EXPECT_EQ(doc->FindCodeGroup(0x12)->names[5], "Power");
    // Names belong to a group: slot 5 of the other group keeps its default.
    EXPECT_EQ(doc->FindCodeGroup(0x35)->names[5], "Command 05");
    EXPECT_EQ(list->GetItemText(5, 1), "Power");

    // A library RS-232 command on the button.
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    auto g = std::make_unique<CJyCmd47>();
    g->m_data = {'P', 'W', 'R', '\r'};
    g->m_strName = "Power";
    // AddCommand is given the pointer as a named variable, which a unique_ptr allows only by
    // reference, so it must first be held as the base type.
    std::unique_ptr<CJyCommand> cmd = std::move(g);
    EXPECT_TRUE(list->topLevelItem(5)->icon(0).isNull());
    ASSERT_TRUE(doc->AddCommand(cmd));
    // The test never sets the target address itself, so this value was filled in on the way to the
    // button.
    EXPECT_EQ(doc->GetCurrentButtonData()->m_macro.GetAt(0)->m_nTargetAddress, 0x0A);
    EXPECT_EQ(list->GetItemText(5, 2), "1");
    // The slot with commands is marked at once; the others stay plain.
    EXPECT_GT(PaintedPixels(list->topLevelItem(5)->icon(0)), 40);
    EXPECT_TRUE(list->topLevelItem(4)->icon(0).isNull());

    // In test mode one click on a row runs its macro once.
    sim.ClearLog();
    // The same command switches test mode on here and off again after the click; left on, later
    // clicks on rows would run macros.
    ASSERT_TRUE(frame()->Router().Execute(ID_ADAPTER_TEST_MODE));
    ASSERT_TRUE(doc->m_bTestMode);
    const QRect row = list->visualItemRect(list->topLevelItem(5));
    // The point is in viewport coordinates: 5 pixels into the row, at half its height.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 5, row.center().y()));
    size_t sent = 0;
    // Adds 1 for a request that starts with 'G'. The empty check comes first so that p[0] is read
    // only where a byte exists.
    for (const Bytes& p : sim.Requests()) sent += !p.empty() && p[0] == 'G';
    EXPECT_EQ(sent, 1u);
    EXPECT_EQ(list->GetSelectedIndex(), 5);
    ASSERT_TRUE(frame()->Router().Execute(ID_ADAPTER_TEST_MODE));

    fakes.messages.shown.clear();
    frame()->IdlePass();
    QAction* download = frame()->Router().Action(ID_ADAPTER_DOWNLOAD);
    ASSERT_TRUE(download->isEnabled());
    download->trigger();
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    ASSERT_FALSE(notes.notes.empty());
    EXPECT_EQ(notes.notes.back(), "Download Successful!");
    Bytes image;
    int unique = 0;
    // Compiles the unchanged project again at the download's start address, which gives the bytes
    // the device memory must now hold.
    ASSERT_TRUE(doc->CompileImage(image, 0x1000, true, &unique));
    EXPECT_EQ(sim.Memory(0x1000, image.size()), image);
    EXPECT_TRUE(frame()->Router().Execute(ID_ADAPTER_VERIFY));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    // Esc during programming.
    fakes.input.polls = 0;
    fakes.input.escapeAfter = 0;
    EXPECT_TRUE(frame()->Router().Execute(ID_ADAPTER_DOWNLOAD));
    EXPECT_EQ(notes.notes.back(), "Download Unsuccessful!");
    EXPECT_EQ(fakes.messages.Last(), "Failed to Program Memory");
    fakes.input.escapeAfter = -1;

    // "Delete Commands" of the list's popup empties the current button.
    fakes.messages.answers.push_back(IDYES);
    frame()->IdlePass();
    ASSERT_TRUE(ChoosePopupItem("View - Button", ID_ADAPTER_DELETE_COMMANDS));
    EXPECT_EQ(fakes.messages.Last(), "This will delete all associated commands. Continue?");
    // Only the macro is emptied: the button itself stays and can still be read.
    EXPECT_TRUE(doc->GetCurrentButtonData()->m_macro.IsEmpty());
    EXPECT_TRUE(list->topLevelItem(5)->icon(0).isNull());

    // Deleting the current group leaves no current button; the next
    // compile sweeps its buttons without trouble.
    fakes.messages.answers.push_back(IDYES);
    frame()->IdlePass();
    ASSERT_TRUE(ChoosePopupItem("Project - CodeGroup", ID_ADAPTER_DELETE_CODE_GROUP));
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    // With 0x12 gone, the group the project started with is current again, though no button in it
    // is.
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);
    fakes.messages.shown.clear();
    EXPECT_TRUE(frame()->Router().Execute(ID_ADAPTER_CHECK_MEMORY));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    // rfind with position 0 can match only at the start of the text, so this checks a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(fakes.messages.shown[0].text.rfind("Project size: \t8 bytes", 0), 0u) << fakes.messages.Last();

    // The toolbar and popups of the project reach the document.
    EXPECT_TRUE(frame()->Router().Query(ID_ADAPTER_TEST_MODE).m_bEnabled);
    EXPECT_FALSE(frame()->Router().Query(ID_ADAPTER_TRANSMIT_CODE).m_bEnabled);

    ASSERT_TRUE(doc->DoSave(doc->GetPathName()));
    // Copied before the projects are closed, because doc must not be used after that.
    const std::string path = doc->GetPathName();
    ASSERT_TRUE(app->CloseAllProjects());
    ASSERT_NE(app->OpenProjectFile(path), nullptr) << fakes.messages.Last();
    CIRRS232Doc* opened = OpenAdapterDocument();
    ASSERT_NE(opened, nullptr);
    // The deletion was saved: 0x12 does not come back with the file.
    EXPECT_EQ(opened->m_groups.size(), 1u);
    EXPECT_EQ(opened->GetCurrentGroupCode(), 0x35);
    app->CloseAllProjects();
    // The list keeps its widths when its window closes.
    EndProgram();
    // The list writes its widths as its window goes, so the profile is read only after the program
    // has ended. The 400 stored at the start has become 250.
    EXPECT_EQ(GetProfileInt("Settings\\IRRS23View", "W1", 0), 250);
}

// No simulated port is opened here, so a macro test started by mistake should show up as a
// message.
TEST_F(AdapterInTheProgram, TheKeyboardMovesTheCurrentButtonWithTheHighlight)
{
    fakes.files.choices.push_back(dir.File("Office.jtp"));
    frame()->IdlePass();
    frame()->Router().Action(ID_FILE_NEW_KDA10)->trigger();
    CIRRS232Doc* doc = OpenAdapterDocument();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    QApplication::processEvents();
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    // Rows 5 and 6 get a command each, so that the arrow keys land on rows which have something to
    // run.
    for (uint8_t c : {5, 6}) {
        std::unique_ptr<CJyCommand> g = Serial(c == 5 ? "ON" : "OFF");
        doc->SelectButton(0x35, c);
        ASSERT_TRUE(doc->AddCommand(g));
    }
    // Moves the current button away from 6, so that the click on row 4 has a real change to make.
    doc->SelectButton(0x35, 0);
    fakes.messages.shown.clear();

    const QRect row = list->visualItemRect(list->topLevelItem(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 5, row.center().y()));
    // Compares pointers: the current button must be the very object stored for that slot, not one
    // with equal contents.
    EXPECT_EQ(doc->GetCurrentButtonData(), doc->PeekButton(0x35, 4));
    // Switched on only after the click, since a click on a row in test mode runs its macro.
    ASSERT_TRUE(frame()->Router().Execute(ID_ADAPTER_TEST_MODE));

    // Down twice, in test mode: the highlighted row's button is current
    // each time, and no test runs (no device message).
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->GetSelectedIndex(), 5);
    EXPECT_EQ(doc->GetCurrentButtonData(), doc->PeekButton(0x35, 5));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->GetSelectedIndex(), 6);
    EXPECT_EQ(doc->GetCurrentButtonData(), doc->PeekButton(0x35, 6));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    frame()->Router().Execute(ID_ADAPTER_TEST_MODE);

    // Del empties the highlighted slot only.
    fakes.messages.answers.push_back(IDYES);
    // Row 6 is highlighted from the last Down key; row 5 keeps its one command.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(fakes.messages.Last(), "This will delete all associated commands. Continue?");
    EXPECT_TRUE(doc->PeekButton(0x35, 6)->m_macro.IsEmpty());
    EXPECT_EQ(doc->PeekButton(0x35, 5)->m_macro.GetSize(), 1);
    app->CloseAllProjects();
}

// A second click on the selected row renames from its Name cell and from
// the cells right of it; the Button ID cell and the empty space past the
// last column do not.
TEST_F(AdapterInTheProgram, ASecondClickOnNameOrCountRenamesTheCommand)
{
    fakes.files.choices.push_back(dir.File("Office.jtp"));
    frame()->IdlePass();
    frame()->Router().Action(ID_FILE_NEW_KDA10)->trigger();
    CIRRS232Doc* doc = OpenAdapterDocument();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    QApplication::processEvents();
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    // Narrow columns leave blank space to the right. Unscrolled, the last column starts at 140 and
    // ends at 210, so the probe past it falls at 220, and the assertion below makes sure the
    // viewport reaches beyond 230. The widths are set first because the cases compute their
    // positions from them.
    for (int c = 0; c < 3; ++c) list->SetColumnWidth(c, 70);
    QHeaderView* header = list->header();
    ASSERT_LT(header->sectionViewportPosition(2) + 70 + 20, list->viewport()->width());
    struct Case {
        const char* where;
        int x;
        bool renames;
    } cases[] = {
        {"Button ID", header->sectionViewportPosition(0) + 10, false},
        {"Name", header->sectionViewportPosition(1) + 10, true},
        {"# Commands", header->sectionViewportPosition(2) + 10, true},
        {"past the last column", header->sectionViewportPosition(2) + 70 + 10, false},
    };
    const QRect row = list->visualItemRect(list->topLevelItem(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The first click goes to the Button ID cell because that cell never starts a rename, even
        // when the row is still selected from the case before.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5,
                                                                       row.center().y()));
        ASSERT_EQ(list->GetSelectedIndex(), 3);
        ASSERT_FALSE(list->IsRenaming());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(c.x, row.center().y()));
        EXPECT_EQ(list->IsRenaming(), c.renames);
        if (!list->IsRenaming()) continue;
        EXPECT_EQ(list->Editor()->text().toStdString(), "Command 03");
        list->Editor()->setText("Volume Up");
        emit list->Editor()->editEnded(false);
        EXPECT_EQ(doc->FindCodeGroup(0x35)->names[3], "Volume Up");
        EXPECT_TRUE(doc->IsModified());
        // Puts document, modified flag and row text back for the next case. The flag is cleared
        // after the name is set, so that the next IsModified check can only be met by a new
        // rename.
        doc->SetCommandName(0x35, 3, "Command 03");
        doc->SetModifiedFlag(false);
        list->SetItemText(3, 1, "Command 03");
    }
    app->CloseAllProjects();
}

// A command's name is taken as typed: an empty one, Esc and the name as it
// was keep the old name without a word, and the project stays as saved.
TEST_F(AdapterInTheProgram, RenamesThatChangeNothingSayNothing)
{
    fakes.files.choices.push_back(dir.File("Office.jtp"));
    frame()->IdlePass();
    frame()->Router().Action(ID_FILE_NEW_KDA10)->trigger();
    CIRRS232Doc* doc = OpenAdapterDocument();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    QApplication::processEvents();
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    // Marks the project as saved, so that a modified flag seen later must come from a rename.
    doc->SetModifiedFlag(false);
    fakes.messages.shown.clear();
    const struct {
        const char* typed;
        Qt::Key key;
    } cases[] = {{"", Qt::Key_Return}, {"Other", Qt::Key_Escape}, {"Command 03", Qt::Key_Return}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        list->ClickRow(3);
        ASSERT_TRUE(list->BeginRename(3));
        list->Editor()->setText(c.typed);
        // Real keys go to the editor here, so its own handling of Return and Esc is tested too.
        QTest::keyClick(list->Editor(), c.key);
        EXPECT_FALSE(list->IsRenaming());
        EXPECT_EQ(doc->GetCommandName(3), "Command 03");
        EXPECT_EQ(list->GetItemText(3, 1), "Command 03");
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        // Ending the edit also drops the selection, which is why each case starts by clicking the
        // row again.
        EXPECT_EQ(list->GetSelectedIndex(), -1);
    }
    app->CloseAllProjects();
}

TEST(AdapterListView, StoredWidthsAreKeptInTheirRanges)
{
    // Qt needs its application object before a widget can be built, and no main window has made
    // one here.
    WidgetTestApp();
    FakeServices fakes;
    TempProfile profile;
    struct Case {
        int w0, w1, w2;
        int want0, want1, want2;
    };
    // Columns 0 and 2 are held to 20 to 100 and column 1 to 20 to 250: a stored 5 becomes 20 in
    // all three, 400 becomes 100, 250 and 100, and 70, 120 and 90 are kept.
    for (const Case& c : {Case{5, 5, 5, 20, 20, 20}, Case{400, 400, 400, 100, 250, 100}, Case{70, 120, 90, 70, 120, 90}}) {
        WriteProfileInt("Settings\\IRRS23View", "W0", c.w0);
        WriteProfileInt("Settings\\IRRS23View", "W1", c.w1);
        WriteProfileInt("Settings\\IRRS23View", "W2", c.w2);
        // A new view for each case, since the widths are taken from the profile during
        // construction.
        CIRRS232View view;
        EXPECT_EQ(view.GetColumnWidth(0), c.want0);
        EXPECT_EQ(view.GetColumnWidth(1), c.want1);
        EXPECT_EQ(view.GetColumnWidth(2), c.want2);
        EXPECT_EQ(view.GetItemCount(), 240);
        view.ClickRow(-1);   // no row, no document: nothing
    }
}

TEST_F(AdapterInTheProgram, FilePrintWritesTheReportAndChangesNothing)
{
    FakePrintDialogService printDialog;


    fakes.files.choices.push_back(dir.File("Office.jtp"));
    ASSERT_TRUE(frame()->Router().Execute(ID_FILE_NEW_KDA10));
    CIRRS232Doc* doc = OpenAdapterDocument();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    QApplication::processEvents();
    doc->m_strCompanyName = "Acme AV";
    // Cleared after the company name is set, so that the check at the end sees only what printing
    // did.
    doc->SetModifiedFlag(false);
    // The saved form of the project is compared byte for byte after printing; the button count is
    // compared as well.
    const Bytes before = StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); });
    const int buttons = doc->m_buttonBag.GetSize();

    frame()->IdlePass();
    QAction* print = frame()->Router().Action(ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));

    const std::string pdf = dir.File("report.pdf");
    printDialog.choices = {pdf};
    print->trigger();
    ASSERT_EQ(printDialog.titles, std::vector<std::string>{"Test Print"});
    bool filename = false, company = false;
    for (const PrintRecord& r : printDialog.records) {
        // The report arrives as several records, so a line counts as found if one of them holds
        // it.
        filename |= r.text.find("\nFilename:\t\t" + doc->GetTitle()) != std::string::npos;
        company |= r.text.find("\nCompany:\t\tAcme AV\n") != std::string::npos;
    }
    EXPECT_EQ(doc->GetTitle().rfind("Office", 0), 0u) << doc->GetTitle();
    EXPECT_TRUE(filename);
    EXPECT_TRUE(company);

    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so a real document was written and not just an
    // empty file.
    EXPECT_TRUE(file.read(5) == "%PDF-");

    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); }), before);
    EXPECT_EQ(doc->m_buttonBag.GetSize(), buttons);
    EXPECT_FALSE(doc->IsModified());
    app->CloseAllProjects();
}

} // namespace

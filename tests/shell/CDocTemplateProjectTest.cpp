// Also tests ProjectTemplate and CJyToolsApp.
// The application over the document framework's templates: which views are
// told what after an open and a new project, and an automatic save that
// fails leaves the last good file.
#include "ShellTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV88Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/ProjectFileRules.h"
#include "platform/archive/CArchive.h"
#include "platform/core/Exceptions.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "shell/CDocTemplateProject.h"
#include "shell/ShellGlobals.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {
// A project of one text after its type string; it can be told to fail its
// saves. It answers one command of its own.
class NoteDoc : public CDocument, public CCmdTarget {
public:
    // Registers one command that counts its calls and one update handler that keeps Undo disabled.
    // The counter lets a test see that a command really reached this document.
    NoteDoc()
    {
        OnCommand(32834, [this] { ++downloads; });
        OnUpdate(ID_EDIT_UNDO, [](CCmdUI& ui) { ui.Enable(false); });
    }
    int downloads = 0;
    // The type string comes first on both sides, since the file's header is what tells project
    // types apart. Loading has to read it again, though it is not used, to reach the text behind
    // it.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << std::string("Note Project") << text;
            // Throws only after the data has gone into the archive. A save that wrote straight
            // over the project file would thus already have touched it, which is the damage the
            // auto-save test looks for.
            if (failSaves) throw CArchiveException(CArchiveException::generic, GetPathName());
        } else {
            std::string type;
            ar >> type >> text;
        }
    }
    std::string text;
    // Static because the template's factory makes the documents, so a test can set the flag
    // without holding one. It outlives a test, and the fixture's constructor therefore resets it.
    static inline bool failSaves = false;
};

// Keeps the flags of the updates in order. A missing hint, or one of another type, is recorded as
// 0, so such an update still shows up in the list.
struct HintRecorder : CView {
    void OnUpdate(CView*, intptr_t, CObject* hint) override
    {
        auto* h = dynamic_cast<CUpdateHint*>(hint);
        flags.push_back(h ? h->m_dwFlags : 0);
    }
    std::vector<uint32_t> flags;
};

// Reads in binary so that the comparison is byte for byte, with no line-end translation. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Member order matters here, as destruction runs backwards. The application goes first, while the
// template its wrapper points to still exists; the template then goes before the view recorder its
// documents were given.
struct DocFixture : ::testing::Test {
    DocFixture()
    {
        NoteDoc::failSaves = false;
        auto t = std::make_unique<CDocTemplate>("Note", "Note Project", "Jy Tools Project (*.jtp)", ".jtp",
                                                [this] {
                                                    // Each new document gets the fixture's recorder as a
                                                    // view before the template sees it, so updates sent
                                                    // during the open are caught too.
                                                    auto d = std::make_unique<NoteDoc>();
                                                    d->AddView(&views);
                                                    return d;
                                                });
        // The raw pointer is taken before the move, which leaves t empty.
        tmpl = t.get();
        owned = std::move(t);
        app.AddDocTemplate(std::make_unique<CDocTemplateProject>(tmpl));
    }
    FakeServices fakes;
    TempProfile profile;
    TempDir dir;
    HintRecorder views;
    std::unique_ptr<CDocTemplate> owned;
    CDocTemplate* tmpl;
    CJyToolsApp app;
};
} // namespace

TEST_F(DocFixture, OpenTellsEveryViewThatAllChanged)
{
    std::string path = dir.File("n_401.jtp");
    // Each string is a length byte and its characters: 1 + 12 for the type and 1 + 5 for the text
    // make 19. The explicit size fixes the number of bytes written.
    std::ofstream(path, std::ios::binary) << std::string("\x0CNote Project\x05hello", 19);
    ProjectDocument* doc = app.OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_EQ(doc->GetPathName(), path);
    // Comparing the whole list also checks the count: one update, not several.
    EXPECT_EQ(views.flags, std::vector<uint32_t>{0xFFFFFFFFu});
    EXPECT_EQ(app.GetOpenDocument(), doc);

    // Its commands: the document's own first, then those every project has.
    CCmdTarget* commands = doc->CommandTarget();
    ASSERT_NE(commands, nullptr);
    // With a null CCmdUI the command is carried out, which takes downloads from 0 to 1. With a
    // CCmdUI, as below, only the state of the command is asked for.
    EXPECT_TRUE(commands->OnCmdMsg(32834, nullptr));
    EXPECT_EQ(static_cast<NoteDoc*>(tmpl->GetDocuments().front().get())->downloads, 1);
    CCmdUI modified(ID_INDICATOR_MODIFIED);
    ASSERT_TRUE(commands->OnCmdMsg(ID_INDICATOR_MODIFIED, &modified));
    EXPECT_EQ(modified.m_text.value_or(""), "Project Unmodified");
    EXPECT_TRUE(app.CloseAllProjects());
    EXPECT_EQ(app.GetOpenDocument(), nullptr);
}

TEST_F(DocFixture, FailedAutoSaveKeepsTheLastGoodFile)
{
    std::string path = dir.File("n_401.jtp");
    // The same layout with a four-letter text: 1 + 12 + 1 + 4 is 18 bytes.
    const std::string good("\x0CNote Project\x04good", 18);
    std::ofstream(path, std::ios::binary) << good;
    ASSERT_NE(app.OpenDocumentFile(path), nullptr);
    auto* note = static_cast<NoteDoc*>(tmpl->GetDocuments().front().get());

    // The first save is due at once: the clock of the run starts at start-up, which this test skips.
    g_nAutoSave = 1;
    note->text = "changed but unsaved";
    note->SetModifiedFlag(true);
    NoteDoc::failSaves = true;
    // The save throws inside this call, and the exception must not escape from idle processing or
    // the test would fail here.
    app.OnIdle(0);
    EXPECT_EQ(ReadAll(path), good);
    // The document has to stay modified after a failed save, or the next automatic save would have
    // no reason to try again.
    EXPECT_TRUE(note->IsModified());

    NoteDoc::failSaves = false;
    // Moves the fake clock just past 60000, so the next save falls due without any real waiting.
    fakes.clock.Advance(60001);
    app.OnIdle(0);
    EXPECT_FALSE(note->IsModified());
    EXPECT_NE(ReadAll(path).find("changed but unsaved"), std::string::npos);
}

namespace {
// The application with the multi-zone project types, on the fakes, its
// projects folder a temporary one.
class MultiZoneProjects : public ::testing::Test {
protected:
    // The multi-zone templates are registered first, then the application is given project
    // templates. The projects folder is set to the temporary one, which keeps the test's files out
    // of a real folder.
    void SetUp() override
    {
        RegisterMultiZoneTemplates();
        RegisterProjectTemplates(app);
        g_nIrDatabase = 2;
        g_strProjectsDir = dir.Path();
    }
    // Projects are closed while the templates holding their documents still exist. The template
    // list is global, so it is emptied to let the next test register afresh.
    void TearDown() override
    {
        app.CloseAllProjects();
        DocTemplates::RemoveAll();
    }

    FakeServices fakes;
    TempProfile profile;
    TempDir dir;
    CJyToolsApp app;
};
} // namespace

TEST_F(MultiZoneProjects, NewProjectIsSavedAtOnceAndOpensAgainAsItsModel)
{

    CCmdUI ui(ID_FILE_NEW_QRV88);
    // Passing a CCmdUI asks whether the command is available and creates nothing. The null call
    // further down is the one that makes the project.
    ASSERT_TRUE(app.OnCmdMsg(ID_FILE_NEW_QRV88, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    CCmdUI jyc(ID_FILE_NEW_JYC10);
    app.OnCmdMsg(ID_FILE_NEW_JYC10, &jyc);
    EXPECT_FALSE(jyc.m_bEnabled);   // no keypad-controller documents in this build

    // Queues the answer for the fake file dialog, and has to come before the command that opens
    // it.
    fakes.files.choices.push_back(dir.File("House.jtp"));
    app.OnCmdMsg(ID_FILE_NEW_QRV88, nullptr);
    ASSERT_NE(app.GetOpenDocument(), nullptr) << fakes.messages.Last();
    // The chosen name gets a suffix before its extension: House.jtp is saved as House_401.jtp.
    const std::string path = dir.File("House_401.jtp");
    EXPECT_EQ(app.GetOpenDocument()->GetPathName(), path);
    EXPECT_FALSE(app.GetOpenDocument()->IsModified());
    std::string type, error;
    ASSERT_TRUE(ReadDocumentType(path, type, error));
    EXPECT_EQ(type, "QRV-88 Project");

    ASSERT_TRUE(app.CloseAllProjects());
    ProjectDocument* doc = app.OpenProjectFile(path);
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    // The class is checked through the template's own document list, which shows that the type
    // string in the file led to the right template.
    CDocument* opened = DocTemplates::FindByFileNewName("QRV-88 Project")->GetDocuments().front().get();
    EXPECT_NE(dynamic_cast<CQRV88Doc*>(opened), nullptr);
}

TEST_F(MultiZoneProjects, CancelledOrFailedNewAndOpenKeepTheOpenProject)
{
    fakes.files.choices.push_back(dir.File("House.jtp"));
    app.OnCmdMsg(ID_FILE_NEW_QRV88, nullptr);
    ProjectDocument* house = app.GetOpenDocument();
    ASSERT_NE(house, nullptr) << fakes.messages.Last();
    // Copied as a string because the document is gone once another project replaces it, while the
    // path is needed again at the end.
    const std::string housePath = house->GetPathName();

    // A damaged project of a known type: its header reads, its body does not.
    const std::string damaged = dir.File("Broken_401.jtp");
    // The header is the length byte 14 and 14 characters; one lone byte follows as the body, 16 in
    // all. The type is recognised, so the failure comes only after a document has been started.
    std::ofstream(damaged, std::ios::binary) << std::string("\x0EQRV-66 Project\x01", 16);

    struct Step {
        const char* what;
        unsigned command;
        std::string choice;   // the file dialog's answer; "" cancels
    };
    const Step steps[] = {
        {"New cancelled at the name question", ID_FILE_NEW_QRV66, ""},
        {"New whose file cannot be made", ID_FILE_NEW_QRV66, dir.File("No such folder/Flat.jtp")},
        {"Open cancelled", ID_FILE_OPEN, ""},
        {"Open of a damaged file", ID_FILE_OPEN, damaged},
        {"Open of a file of no project type", ID_FILE_OPEN, dir.File("House.txt")},
    };
    std::ofstream(dir.File("House.txt")) << "not a project";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        fakes.files.choices.push_back(s.choice);
        // Emptied on every pass, so a message found afterwards belongs to this step.
        fakes.messages.shown.clear();
        app.OnCmdMsg(s.command, nullptr);
        ASSERT_NE(app.GetOpenDocument(), nullptr);
        EXPECT_EQ(app.GetOpenDocument()->GetPathName(), housePath);
        // The failed steps aim at a QRV-66 project, so an empty list here means that no half-made
        // document was left behind.
        EXPECT_EQ(DocTemplates::FindByFileNewName("QRV-66 Project")->GetDocuments().size(), 0u);
        // Only the steps with a chosen file have to report something; for a cancelled dialog no
        // message is demanded.
        if (!s.choice.empty()) {
            EXPECT_FALSE(fakes.messages.shown.empty());
        }
    }

    // A New that goes through replaces the project.
    fakes.files.choices.push_back(dir.File("Flat.jtp"));
    app.OnCmdMsg(ID_FILE_NEW_QRV66, nullptr);
    ASSERT_NE(app.GetOpenDocument(), nullptr);
    EXPECT_EQ(app.GetOpenDocument()->GetPathName(), dir.File("Flat_401.jtp"));
    EXPECT_TRUE(DocTemplates::FindByFileNewName("QRV-88 Project")->GetDocuments().empty());
    // And an Open that goes through, of a project of the same type.
    fakes.files.choices.push_back(housePath);
    app.OnCmdMsg(ID_FILE_OPEN, nullptr);
    ASSERT_NE(app.GetOpenDocument(), nullptr) << fakes.messages.Last();
    // Open uses the path as chosen. The suffix is added for a new project only, so House_401.jtp
    // does not gain a second one.
    EXPECT_EQ(app.GetOpenDocument()->GetPathName(), housePath);
    EXPECT_TRUE(DocTemplates::FindByFileNewName("QRV-66 Project")->GetDocuments().empty());
}

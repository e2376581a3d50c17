#include "model/ProjectOpenSequence.h"

#include "model/ProjectFixture.h"
#include "platform/services/CProgressDlg.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// Every hook of the sequence, written down with the progress position it
// was reached at.
class SequenceDoc : public CTestDoc {
public:
    explicit SequenceDoc(ProjectOpenSteps steps) : m_steps(steps) {}
    bool OnNewDocument() override { return ProjectOpenSequence::New(*this, m_steps); }
    bool OnOpenDocument(const std::string& path) override { return ProjectOpenSequence::Open(*this, path, m_steps); }

    void MakeNewProject() override { Note("make"); }
    void ProjectRead() override { Note("read " + std::to_string(value) + " as " + GetPathName()); }
    bool CreateViews() override
    {
        Note("views");
        return true;
    }
    void BeforeFirstUndoStep(ProjectStart start) override
    {
        Note(std::string(start == ProjectStart::New ? "new" : "open") + " before undo, steps " +
             std::to_string(UndoCount()));
    }
    void SetEditMode(int mode) override { Note("mode " + std::to_string(mode)); }
    void UpdateViews(uint32_t flags) override { Note(flags == HINT_ALL ? "show all" : "show some"); }

    std::vector<std::string> log;

private:
    void Note(const std::string& what)
    {
        log.push_back(what + " @" + std::to_string(g_progressDlg.OuterBar().pos) + "/" +
                      std::to_string(g_progressDlg.OuterBar().upper));
    }
    ProjectOpenSteps m_steps;
};

// A shell, installed for its lifetime, that notes when the project a new
// one replaces is closed.
class ClosingShell : public RecordingShellHost {
public:
    ClosingShell(std::vector<std::string>& log, ShellHost& after) : m_log(log), m_after(after)
    {
        DocHost::Install(this);
    }
    ~ClosingShell() override { DocHost::Install(&m_after); }
    void DocumentRead(CDocument&) override { m_log.push_back("old project closed"); }

private:
    std::vector<std::string>& m_log;
    ShellHost& m_after;
};

class ProjectOpenSequenceTest : public ProjectTest {
protected:
    std::unique_ptr<SequenceDoc> Make(ProjectOpenSteps steps)
    {
        auto d = std::make_unique<SequenceDoc>(steps);
        d->SetDocTemplate(&tmpl);
        return d;
    }
    // Steps of different counts at each point, so that a position tells
    // which stages it follows.
    static constexpr ProjectOpenSteps kSteps{
        .afterBase = 1, .afterFamilyPart = 0, .afterViews = 2, .afterFirstUndoStep = 0, .afterEditMode = 1,
        .afterShow = 1};
};

TEST_F(ProjectOpenSequenceTest, NewNamesAndClosesTheOldProjectBeforeTheFamilyPartAndTheWindows)
{
    auto d = Make(kSteps);
    fakes.files.choices = {Path("Home_401.jtp")};
    {
        ClosingShell closing(d->log, shell);
        ASSERT_TRUE(d->OnNewDocument());
    }
    EXPECT_EQ(d->log, (std::vector<std::string>{"old project closed", "make @1/5", "views @1/5",
                                                "new before undo, steps 0 @3/5", "mode 1 @3/5",
                                                "show all @4/5"}));
    EXPECT_EQ(d->UndoCount(), 1);
    EXPECT_EQ(d->GetPathName(), Path("Home_401.jtp"));
    EXPECT_FALSE(d->CanUndo());
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

TEST_F(ProjectOpenSequenceTest, OpenReadsAndNamesTheProjectBeforeTheFamilyPartAndTheWindows)
{
    {
        auto saved = Make(kSteps);
        saved->value = 7;
        ASSERT_TRUE(saved->OnSaveDocument(Path("Home_401.jtp")));
    }
    auto d = Make(kSteps);
    ASSERT_TRUE(d->OnOpenDocument(Path("Home_401.jtp")));
    EXPECT_EQ(d->log, (std::vector<std::string>{"read 7 as " + Path("Home_401.jtp") + " @1/5", "views @1/5",
                                                "open before undo, steps 0 @3/5", "mode 1 @3/5",
                                                "show all @4/5"}));
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

// What the family makes of the project before its first undo step (an
// upgrade of an older file) is what an undo back to the opened state gives.
TEST_F(ProjectOpenSequenceTest, TheFirstUndoStepHoldsWhatTheFamilyMadeOfTheFile)
{
    struct Upgrading : SequenceDoc {
        using SequenceDoc::SequenceDoc;
        void BeforeFirstUndoStep(ProjectStart start) override
        {
            if (start == ProjectStart::Open) value += 100;
        }
    };
    {
        auto saved = Make(kSteps);
        saved->value = 7;
        ASSERT_TRUE(saved->OnSaveDocument(Path("Old_401.jtp")));
    }
    Upgrading d(kSteps);
    d.SetDocTemplate(&tmpl);
    ASSERT_TRUE(d.OnOpenDocument(Path("Old_401.jtp")));
    ASSERT_EQ(d.value, 107u);
    d.Change(9);
    d.OnEditUndo();
    EXPECT_EQ(d.value, 107u);
    d.OnEditRedo();
    EXPECT_EQ(d.value, 9u);
}

// A project that is not made or does not read leaves the family's part and
// every window undone, and closes its progress level.
TEST_F(ProjectOpenSequenceTest, AFailedNewOrReadStopsBeforeAnythingOfTheFamily)
{
    {
        std::ofstream bad(Path("Bad_401.jtp"), std::ios::binary);
        bad << "\x0eQRV-66 Project\x01";   // the header ends there
    }
    for (const char* name : {"Bad_401.jtp", "Missing_401.jtp"}) {
        SCOPED_TRACE(name);
        auto d = Make(kSteps);
        EXPECT_FALSE(d->OnOpenDocument(Path(name)));
        EXPECT_TRUE(d->log.empty());
        EXPECT_EQ(g_progressDlg.Level(), 0);
    }
    auto d = Make(kSteps);
    fakes.files.choices = {""};   // Cancel in the name dialog
    EXPECT_FALSE(d->OnNewDocument());
    EXPECT_TRUE(d->log.empty());
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

} // namespace

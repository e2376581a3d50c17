// The new-source wizard without its windows: proposed names, the template
// folder (damaged files included), the brands, code sets and commands of the
// command library, the wizard buttons, and the source Finish adds.
#include "PanelFixture.h"
#include "support/PeakMemory.h"
#include "support/LibraryRows.h"
#include "support/SimulatedPort.h"
#include "support/SparseFiles.h"

#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "model/AppGlobals.h"
#include "panel/PV20NewSource.h"
#include "platform/settings/Profile.h"
#include "shell/ShellGlobals.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "support/DeviceSimulator.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace panelfixture;

namespace {
// Takes PV20NewSourceWizard through its pages against a temporary template folder and a newly
// created command library, and checks the buttons each page offers and the source that results.
// Data runs from the template files through LoadTemplates, SelectTemplate and LeaveTemplatePage,
// which settles the component type; EnterNamePage then proposes a name and EnterCodeSetPage lists
// brands and models for that type. The calls need this order, because a page works from what the
// page before it left behind. The library database, the folder strings, the serial port and the
// document's wizard hook are globals or statics, so whatever a test sets there has to be undone.
constexpr uint32_t kDesigner = 0x10001;

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test reads it. An existing file is truncated, which is how a good template is later
    // replaced by half of itself.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A source record with no buttons: version 1, the type, the name, id 7, count 0.
Bytes EmptySourceRecord(uint8_t type, const std::string& name)
{
    // The name's length goes into one byte, so names must stay below 256 characters. Type 6 with
    // the name DVD starts 01 06 03 44 56 44.
    Bytes b{0x01, type, uint8_t(name.size())};
    for (char c : name) b.push_back(uint8_t(c));
    // Eight bytes, 07 and then seven zeros: the low byte of the id comes first. The DVD record is
    // thus 3 + 3 + 8 = 14 bytes long.
    for (int i = 0; i < 8; ++i) b.push_back(i == 0 ? 7 : 0);
    return b;
}

// The folder's first template chosen and its page left, as the Next button leaves it.
void ChooseFirstTemplate(PV20NewSourceWizard& w, const std::string& folder)
{
    w.LoadTemplates(folder);
    // Nothing here checks that the list has an entry, so the caller must have written a readable
    // template first.
    w.SelectTemplate(0);
    w.LeaveTemplatePage();
}
// The first template chosen and the name page filled in.
void NameFromFirstTemplate(PV20NewSourceWizard& w, const std::string& folder, const std::string& name,
                           const std::string& description)
{
    ChooseFirstTemplate(w, folder);
    // Entering the page overwrites m_strName with the proposed name, so the typed texts must be
    // set after this call.
    w.EnterNamePage();
    w.m_strName = name;
    w.m_strDescription = description;
}

class PV20Wizard : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        gallery.AddFilled({{PV20_SOURCE_BUTTON, 90, 40, 2}, {PV20_TAB_BUTTON_0, 100, 30, 3}, {kDesigner, 100, 40, 4}});
        // The trailing slash is needed: the tests build paths as folder + name without adding a
        // separator.
        folder = profile.dir.File("PV20/Templates/Source/");
        std::filesystem::create_directories(folder);
        g_strPV20SourceTemplateDir = folder;
        g_strLibraryDir = profile.dir.File("Library/");
        // The folder and the file names are set before the library is created and opened, as
        // neither call is given a path.
        SetLibraryFileNames(2);
        ASSERT_TRUE(CreateCommandLibraryIfMissing());
        ASSERT_TRUE(OpenCommandLibrary(false));
    }
    void TearDown() override
    {
        // The library object is global; left open, it would carry this test's file over into the
        // next test.
        g_libraryDb.Close();
        g_strLibraryDir.clear();
        g_strPV20SourceTemplateDir.clear();
        ProjectFixture::TearDown();
    }
    // Adds a library row and returns its id. A model row's id is what Command needs to attach a
    // command, and what the code sets later report as bcmid.
    int32_t Row(uint8_t recordType, uint8_t componentType, const std::string& brand, const std::string& model = "")
    {
        return AddBcmRow(g_libraryDb, recordType, brand, "", model, componentType);
    }
    int32_t Command(int32_t bcmid, const std::string& name, const Bytes& data = Bytes{'F', 0x01, 0x02})
    {
        return AddCmdRow(g_libraryDb, bcmid, name, 'F', 1, data);
    }
    // A source with a tab, a designer button and its own button, saved as a template.
    void SaveTemplate(const std::string& name, uint8_t type)
    {
        CPV20Panel panel;
        // The name OLD and the id 3 must not reach a source the wizard makes: that one takes its
        // name from the description and its id from the target panel.
        CPV20Source* s = panel.AddSource("OLD", 3);
        s->m_nComponentType = type;
        s->AddTab("Main");
        auto b = std::make_unique<CPV20Button>();
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without a saved template.
        ASSERT_TRUE(b->SetImage(368, 296, kDesigner));
        // Id 5 lets the Finish test find this button again; tab index 0 puts it on the tab just
        // added.
        b->m_nButtonId = 5;
        b->m_nTabIndex = 0;
        b->SetLabel("PLAY");
        s->m_buttons.push_back(std::move(b));
        ASSERT_TRUE(s->SaveToFile(folder + name));
    }

    GalleryScope gallery;
    std::string folder;
};
} // namespace

TEST(PV20WizardRules, ProposedNamesAndTheTypeClamp)
{
    // The index is the component type: 6 proposes DVD, 8 proposes AMP, and 10 to 13 all propose
    // Home.
    const char* names[] = {"TV", "CBL", "ACC", "SAT", "VCR", "LD", "DVD", "TUNR", "AMP", "CD",
                           "Home", "Home", "Home", "Home"};
    for (uint8_t t = 0; t <= 13; ++t) EXPECT_EQ(ProposedSourceName(t), names[t]) << int(t);
    // Values below the range go to 13 as well, not to the nearer end 0, so a type of -1, meaning
    // no template chosen, ends up as Home and not as TV.
    EXPECT_EQ(ClampComponentType(-1), 13);
    EXPECT_EQ(ClampComponentType(6), 6);
    EXPECT_EQ(ClampComponentType(13), 13);
    EXPECT_EQ(ClampComponentType(200), 13);
}

TEST_F(PV20Wizard, TemplateListKeepsReadableTemplatesOfAType)
{
    WriteBytes(folder + "dvd player.tem", EmptySourceRecord(6, "DVD"));
    // The type byte 0xFF lies outside 0 to 13; the file is missing from the list without a
    // message.
    WriteBytes(folder + "Any.TEM", EmptySourceRecord(0xFF, "X"));
    Bytes cut = EmptySourceRecord(2, "ACC");
    // Losing 3 of its 14 bytes leaves the type and the name whole and ends the record inside the
    // last eight bytes, so the damage shows only to a reader that goes past the name.
    cut.resize(cut.size() - 3);
    WriteBytes(folder + "cut.tem", cut);
    // Another extension, and below it a directory with the right one: neither is listed, and
    // neither brings a message.
    WriteBytes(folder + "notes.txt", EmptySourceRecord(1, "CBL"));
    std::filesystem::create_directories(folder + "folder.tem");

    PV20NewSourceWizard wizard(&g_libraryDb);
    wizard.LoadTemplates(folder);
    ASSERT_EQ(wizard.Templates().size(), 1u);
    EXPECT_EQ(wizard.Templates()[0].title, "DVD PLAYER");
    EXPECT_EQ(wizard.Templates()[0].type, 6);
    // The damaged file was reported and left out.
    EXPECT_EQ(services.messages.shown.size(), 1u);

    // Listing chooses nothing, so the page has no button to offer until a template is selected.
    EXPECT_EQ(wizard.TemplatePageButtons(), 0u);
    wizard.SelectTemplate(0);
    EXPECT_EQ(wizard.TemplatePageButtons(), unsigned(WIZB_NEXT));
    EXPECT_EQ(wizard.ChosenType(), 6);
    wizard.LeaveTemplatePage();
    wizard.m_strName = "typed";
    wizard.EnterNamePage();
    EXPECT_EQ(wizard.m_strName, "DVD");
    EXPECT_EQ(wizard.NamePageButtons(), unsigned(WIZB_BACK | WIZB_NEXT));

    // An index past the list counts as no choice: the path is empty and the type is -1, which
    // leaving the page clamps to 13.
    wizard.SelectTemplate(5);
    EXPECT_TRUE(wizard.ChosenTemplatePath().empty());
    EXPECT_EQ(wizard.ChosenType(), -1);
    wizard.LeaveTemplatePage();
    EXPECT_EQ(wizard.ComponentType(), 13);
    wizard.EnterNamePage();
    EXPECT_EQ(wizard.m_strName, "Home");
}

TEST_F(PV20Wizard, BrandsModelsAndCommandsOfTheComponentType)
{
    Row(BCM_COMPONENT, 6, "SONY");
    Row(BCM_COMPONENT, 6, "O'BRIEN");
    Row(BCM_COMPONENT, 6, "SONY");   // a second DVD component of the brand
    // The rows of type 0 must be filtered out: PHILIPS may not appear among the brands, nor KV-1
    // among the SONY models, because the template's type is 6.
    Row(BCM_COMPONENT, 0, "PHILIPS");
    Row(BCM_MODEL, 0, "PHILIPS", "TV-1");
    const int32_t dvp1 = Row(BCM_MODEL, 6, "SONY", "DVP-1");
    const int32_t dvp2 = Row(BCM_MODEL, 6, "SONY", "DVP-2");
    Row(BCM_MODEL, 0, "SONY", "KV-1");
    const int32_t ob9 = Row(BCM_MODEL, 6, "O'BRIEN", "OB-9");
    // Added before Eject but expected after it, at index 1: the commands are listed by name, not
    // in the order they were added.
    const int32_t play = Command(dvp1, "Play");
    Command(dvp1, "Eject");
    Command(ob9, "Power");

    WriteBytes(folder + "dvd.tem", EmptySourceRecord(6, "DVD"));
    PV20NewSourceWizard wizard(&g_libraryDb);
    ChooseFirstTemplate(wizard, folder);
    // True means the lists were filled for this type. The second call, at the end of the test,
    // finds the type unchanged, returns false and keeps the choice.
    ASSERT_TRUE(wizard.EnterCodeSetPage());
    EXPECT_EQ(wizard.Brands(), (std::vector<std::string>{"O'BRIEN", "SONY"}));
    // The first brand, with a quote in its name, lists its models.
    EXPECT_EQ(wizard.Brand(), "O'BRIEN");
    ASSERT_EQ(wizard.CodeSets().size(), 1u);
    EXPECT_EQ(wizard.CodeSets()[0].model, "OB-9");
    // The first brand is preselected but no model is, so Finish is shown disabled.
    EXPECT_EQ(wizard.CodeSetPageButtons(), unsigned(WIZB_BACK | WIZB_DISABLEDFINISH));

    wizard.SelectBrand("SONY");
    ASSERT_EQ(wizard.CodeSets().size(), 2u);
    EXPECT_EQ(wizard.CodeSets()[0].bcmid, dvp1);
    EXPECT_EQ(wizard.CodeSets()[1].bcmid, dvp2);
    ASSERT_EQ(wizard.CodeSets()[0].commands.size(), 2u);
    EXPECT_EQ(wizard.CodeSets()[0].commands[0].name, "Eject");
    EXPECT_EQ(wizard.CodeSets()[0].commands[1].cmdId, play);
    EXPECT_TRUE(wizard.CodeSets()[1].commands.empty());

    // A command enables Test and Finish; its model only Finish.
    wizard.ChooseItem(0, 1);
    EXPECT_TRUE(wizard.CanTestCommand());
    EXPECT_EQ(wizard.ChosenCodeSet(), dvp1);
    EXPECT_EQ(wizard.CodeSetPageButtons(), unsigned(WIZB_BACK | WIZB_FINISH));
    // The first index names the code set, the second a command in it. A second index of -1 chooses
    // the model itself; -1 for both chooses nothing, and the chosen code set is then 0.
    wizard.ChooseItem(0, -1);
    EXPECT_FALSE(wizard.CanTestCommand());
    EXPECT_EQ(wizard.CodeSetPageButtons(), unsigned(WIZB_BACK | WIZB_FINISH));
    wizard.ChooseItem(-1, -1);
    EXPECT_EQ(wizard.ChosenCodeSet(), 0);
    EXPECT_EQ(wizard.CodeSetPageButtons(), unsigned(WIZB_BACK | WIZB_DISABLEDFINISH));

    // Back and Next with the same type keep the page as it was.
    wizard.ChooseItem(1, -1);
    EXPECT_FALSE(wizard.EnterCodeSetPage());
    EXPECT_EQ(wizard.ChosenCodeSet(), dvp2);
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
}

TEST_F(PV20Wizard, FinishBuildsTheSourceFromTheTemplateUnderTheTypedName)
{
    SaveTemplate("dvd.tem", 6);
    auto doc = New();
    doc->OnAddSource();   // id 0 is taken
    CPV20Panel* panel = doc->GetCurrentPanel();

    PV20NewSourceWizard wizard(&g_libraryDb);
    NameFromFirstTemplate(wizard, folder, "Den DVD", "Sony DVP-NS900V-Black");
    // The panel is only consulted for a free id: 0 is taken, so the source gets 1. The caller owns
    // the result and nothing has been added to the panel, which is why the second source below
    // gets id 1 again.
    std::unique_ptr<CPV20Source> s = wizard.GetNewSource(*panel);
    ASSERT_NE(s, nullptr) << services.messages.Last();
    EXPECT_EQ(s->m_nSourceId, 1);
    // The description becomes the source's name, while the typed name goes onto its button. This
    // description has 21 characters, so the final k is lost.
    EXPECT_EQ(s->m_strName, "Sony DVP-NS900V-Blac");   // 20 characters at most
    EXPECT_EQ(s->m_nComponentType, 6);
    ASSERT_NE(s->GetSourceButton(), nullptr);
    EXPECT_EQ(s->GetSourceButton()->m_strLabel, "Den DVD");
    EXPECT_EQ(s->GetSourceButton()->m_nButtonId, 1);   // its source's id, not the template's 3
    // A designer button keeps its template id and label; renumbering and relabelling touch the
    // source's own button.
    ASSERT_NE(s->FindButton(5), nullptr);
    EXPECT_EQ(s->FindButton(5)->m_strLabel, "PLAY");
    EXPECT_EQ(s->GetTabCount(), 1);
    EXPECT_EQ(s->m_nCurrentTab, 0);

    // Without a template: an empty source with its own button.
    wizard.SelectTemplate(-1);
    wizard.LeaveTemplatePage();
    // Entering the page again replaces Den DVD with Home, the proposal for type 13, and that
    // becomes the button's label.
    wizard.EnterNamePage();
    s = wizard.GetNewSource(*panel);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nComponentType, 13);
    ASSERT_EQ(s->m_buttons.size(), 1u);
    EXPECT_EQ(s->GetSourceButton()->m_strLabel, "Home");
    EXPECT_EQ(s->GetSourceButton()->m_nButtonId, 1);

    // A template damaged after it was listed adds nothing, with its message.
    wizard.SelectTemplate(0);
    Bytes bytes = ReadWholeFile(folder + "dvd.tem");
    bytes.resize(bytes.size() / 2);
    WriteBytes(folder + "dvd.tem", bytes);
    // The list still holds the title and type read earlier, so the damage shows only when the
    // template is read again here.
    EXPECT_EQ(wizard.GetNewSource(*panel), nullptr);
    EXPECT_FALSE(services.messages.shown.empty());
}

namespace {
// Runs in place of the wizard's window and returns true, as Finish does. The hook receives nothing
// but the wizard, so the template folder comes from the global.
bool FinishAsDen(PV20NewSourceWizard& w)
{
    NameFromFirstTemplate(w, g_strPV20SourceTemplateDir, "Den", "Living room");
    return true;
}
// False tells the document that the wizard was left without Finish, so it must add nothing and
// stay unmodified.
bool Cancel(PV20NewSourceWizard&) { return false; }
} // namespace

TEST_F(PV20Wizard, TheDocumentAppendsTheSourceAtTheNextSourceButtonPlace)
{
    SaveTemplate("tv.tem", 0);
    auto doc = New();
    doc->OnAddSource();
    doc->SetModifiedFlag(false);
    CPV20Panel* panel = doc->GetCurrentPanel();
    // The hook is static and shared by all documents, so the installed one is kept to be put back.
    auto* const installed = CPV20Doc::s_runNewSourceWizard;

    CPV20Doc::s_runNewSourceWizard = Cancel;
    doc->OnNewSourceWizard();
    EXPECT_EQ(panel->m_sources.size(), 1u);
    EXPECT_FALSE(doc->IsModified());

    CPV20Doc::s_runNewSourceWizard = FinishAsDen;
    doc->OnNewSourceWizard();
    // Restored before the next ASSERT, which would leave the test on failure and skip the restore.
    CPV20Doc::s_runNewSourceWizard = installed;
    ASSERT_EQ(panel->m_sources.size(), 2u);
    const CPV20Source& s = *panel->m_sources[1];
    EXPECT_EQ(s.m_strName, "Living room");
    EXPECT_EQ(s.GetSourceButton()->m_strLabel, "Den");
    EXPECT_EQ(s.m_nComponentType, 0);
    EXPECT_EQ(s.GetSourceButton()->m_position.x, CPV20Panel::GetSourceButtonPosition(1).x);
    EXPECT_EQ(s.GetSourceButton()->m_position.y, CPV20Panel::GetSourceButtonPosition(1).y);
    EXPECT_TRUE(doc->IsModified());
    // Saved and read back, the source is the project's own.
    const Bytes saved = Store(*doc);
    auto again = Make();
    Load(*again, saved);
    ASSERT_EQ(again->GetCurrentPanel()->m_sources.size(), 2u);
    EXPECT_EQ(again->GetCurrentPanel()->m_sources[1]->m_strName, "Living room");
}

TEST_F(PV20Wizard, TestCommandSendsTheChosenLibraryCommandToTheUnit)
{
    Row(BCM_COMPONENT, 8, "DENON");
    const int32_t amp = Row(BCM_MODEL, 8, "DENON", "A-1");
    // These five bytes must reach the unit unchanged; the same sequence is looked for among the
    // received requests below.
    Command(amp, "Vol", Bytes{0x46, 0x05, 0x00, 0x00, 0x10});
    WriteBytes(folder + "amp.tem", EmptySourceRecord(8, "AMP"));
    PV20NewSourceWizard wizard(&g_libraryDb);
    ChooseFirstTemplate(wizard, folder);
    wizard.EnterCodeSetPage();
    ASSERT_EQ(wizard.CodeSets().size(), 1u);
    CJyProtocol protocol(&g_comm);

    // A closed port: the check's own message, nothing sent.
    wizard.ChooseItem(0, 0);
    EXPECT_FALSE(wizard.TestCommand(protocol));
    EXPECT_EQ(services.messages.Last(), "Serial Port is not Open!\n\nAction Terminated.");

    DeviceSimulator sim;
    sim.SetIdentity(1, 0x0100, "PV-2.0 V1.00");
    ASSERT_TRUE(OpenSimulatedPort(sim));
    // Drops the closed-port message, so that the end of the test can expect no message at all.
    services.messages.shown.clear();
    // A model item sends nothing.
    wizard.ChooseItem(0, -1);
    EXPECT_FALSE(wizard.TestCommand(protocol));
    wizard.ChooseItem(0, 0);
    EXPECT_TRUE(wizard.TestCommand(protocol)) << services.messages.Last();
    g_comm.Close();
    bool sent = false;
    // Only the presence of the request counts, not its place or number, so other requests of the
    // exchange do not disturb the check.
    for (const Bytes& r : sim.Requests()) sent = sent || r == Bytes{0x46, 0x05, 0x00, 0x00, 0x10};
    EXPECT_TRUE(sent);
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
}

TEST_F(PV20Wizard, TemplateListReadsOnlyHeadsOfRegularFiles)
{
    // Opening a FIFO for reading blocks until a writer appears, so a listing that opened this one
    // would hang.
    ASSERT_EQ(mkfifo((folder + "x.tem").c_str(), 0600), 0);
    // Should the listing open the FIFO, a writer lets it go on, and says so.
    std::atomic<bool> listed{false}, released{false};
    std::thread watchdog([&] {
        // The listing gets 100 waits of 50 ms, about five seconds, before the watchdog starts to
        // intervene.
        for (int i = 0; i < 100 && !listed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!listed) {
            // With O_NONBLOCK this open fails at once while nobody reads the FIFO, so a valid
            // descriptor proves that the listing opened it. Without the flag this thread would
            // block itself and the join would never return.
            const int fd = open((folder + "x.tem").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // A template of the largest size a project may have, and one far past it.
    WriteBytes(folder + "large.tem", EmptySourceRecord(6, "DVD"));
    ResizeSparse(folder + "large.tem", uint64_t(8) << 20);
    WriteBytes(folder + "huge.tem", EmptySourceRecord(2, "ACC"));
    ResizeSparse(folder + "huge.tem", uint64_t(300) << 20);

    PV20NewSourceWizard wizard(&g_libraryDb);
    const size_t grown = PeakGrowth([&] { wizard.LoadTemplates(folder); });
    // Must be set before the join, since the watchdog's second loop ends only on this flag.
    listed = true;
    watchdog.join();
    EXPECT_FALSE(released);
    // The limit of 2 MiB is a quarter of the 8 MiB template, so loading either large file whole
    // would exceed it.
    EXPECT_LT(grown, size_t(2) << 20);
    ASSERT_EQ(wizard.Templates().size(), 1u);
    EXPECT_EQ(wizard.Templates()[0].title, "LARGE");
    EXPECT_EQ(wizard.Templates()[0].type, 6);
    ASSERT_EQ(services.messages.shown.size(), 1u);   // the huge one, by name
    EXPECT_NE(services.messages.Last().find("huge.tem"), std::string::npos) << services.messages.Last();
    for (const char* f : {"x.tem", "large.tem", "huge.tem"}) std::filesystem::remove(folder + f);
}

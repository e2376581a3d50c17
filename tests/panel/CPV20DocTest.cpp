// The touch-panel document: its file, new and open, ids, key macros and the
// operations of its commands.
#include "PanelFixture.h"
#include "support/PeakMemory.h"
#include "support/MemoryLimitedChild.h"
#include "support/SparseFiles.h"

#include "commands/CJyCmd42.h"
#include "commands/CJyCmd47.h"
#include "platform/doc/CommandIds.h"
#include "support/Bytes.h"

#include <algorithm>
#include <filesystem>

using namespace panelfixture;

namespace {
// Base of the tests below. SetUp keeps its images apart from the gallery, so a test first makes a
// document with New() or Make() and then calls FillGallery() or Design(), which put copies into
// the gallery.
class PV20Doc : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // One image for the source button, one for each of the three tab buttons, and 0x70001 as
        // the ordinary button that the tests place. A source, a tab or a button needs its image in
        // the gallery before it is added.
        for (uint32_t id : {PV20_SOURCE_BUTTON, PV20_TAB_BUTTON_0, PV20_TAB_BUTTON_1, PV20_TAB_BUTTON_2, 0x70001u})
            images.push_back(Filled(id, 20, 10, 1, 0));
    }
    // The fixture images into the gallery (after the document has been made:
    // making it loads the installed theme).
    void FillGallery()
    {
        for (auto& i : images) {
            // The gallery takes over what it is given, so it gets copies. The originals stay in
            // images and a test can call this again.
            auto copy = std::make_unique<CBtnGalleryImage>();
            i->CopyTo(*copy);
            gallery.Add(std::move(copy));
        }
    }
    // A source with a tab, a button on it and a macro under that button.
    void Design(CPV20Doc& doc)
    {
        FillGallery();
        // The order matters: a tab needs a current source, and a placed button needs a current
        // tab.
        doc.OnAddSource();
        doc.GetCurrentPanel()->SetCurrentSourceId(0);
        doc.OnAddTab();
        doc.ApplyGalleryImage(0x70001);
        // A newly placed button goes in at the front of the list, ahead of the source and tab
        // buttons, so front() is the one just placed.
        CPV20Button* b = doc.GetCurrentSource()->m_buttons.front().get();
        // Placing a button does not select it, and AddCommand refuses while no button is selected.
        doc.SelectButtonData(doc.GetCurrentPanel()->m_nPanelId, 0, 0, b->m_nButtonId);
        // The argument counts tenths of a second: 5 is listed as "Delay 0.5 seconds" in the
        // command list test.
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(5);
        // A fatal failure here ends only this helper; the test that called it goes on.
        ASSERT_TRUE(doc.AddCommand(delay));
    }
    // What is added here is what g_panelGallery holds: after FillGallery() the theme test counts
    // five images there.
    GalleryScope gallery;
    std::vector<std::unique_ptr<CBtnGalleryImage>> images;
};

// Every hint a view of the document was given.
class HintLog : public CView {
public:
    void OnUpdate(CView*, intptr_t, CObject* hint) override
    {
        // The cast also gives null for a null hint, so an update without a usable CUpdateHint is
        // logged as 0xDEAD instead of being dropped. Hints are stored as copies and can be read
        // after the call has returned.
        const auto* h = dynamic_cast<const CUpdateHint*>(hint);
        hints.push_back(h ? *h : CUpdateHint(0xDEAD));
    }
    // Flags are compared as a whole, not bit by bit: a logged 0x81 does not answer a search for
    // 0x80. The rectangle has to be equal too, so a repaint of a part does not count.
    bool Saw(uint32_t flags, const HintRect& rect) const
    {
        for (const CUpdateHint& h : hints)
            if (h.m_dwFlags == flags && h.m_rect == rect) return true;
        return false;
    }
    std::vector<CUpdateHint> hints;
};

// A string as the project file stores it: one length byte, then the text. "Pelvanta Project"
// becomes 0x10 and 16 characters, 17 bytes in all. A text over 255 characters would get a wrong
// length byte.
Bytes Lp(const std::string& s) { return Cat({Bytes(1, uint8_t(s.size())), Str(s)}); }
} // namespace

TEST_F(PV20Doc, NewProjectHasOnePanelAndItsFileBothTypeStrings)
{
    auto doc = New();
    ASSERT_EQ(doc->m_panels.size(), 1u);
    CPV20Panel* p = doc->GetCurrentPanel();
    ASSERT_EQ(p, doc->m_panels[0].get());
    EXPECT_EQ(p->m_strName, "Pelvanta 1");
    EXPECT_EQ(p->m_strThemeName, "Original");
    EXPECT_EQ(p->m_nPanelId, 0);
    EXPECT_TRUE(p->m_sources.empty());
    EXPECT_EQ(doc->m_strModelName, "PV-2.0");
    EXPECT_FALSE(doc->IsModified());

    const std::string path = profile.dir.File("p_401.jtp");
    ASSERT_EQ(doc->GetPathName(), path);
    ASSERT_TRUE(doc->DoFileSave());
    const Bytes file = ReadWholeFile(path);
    // Type string and version byte stand twice in a row, 17 + 1 bytes each time, so the head is 36
    // bytes long.
    const Bytes head = Cat({Lp("Pelvanta Project"), {0x01}, Lp("Pelvanta Project"), {0x01}});
    ASSERT_GE(file.size(), head.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + long(head.size())), head);
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();   // no theme installed: silent
}

TEST_F(PV20Doc, SaveLoadSaveIsByteIdentical)
{
    auto doc = New();
    Design(*doc);
    doc->OnAddPanel();
    const std::string path = profile.dir.File("p_401.jtp");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const Bytes first = ReadWholeFile(path);
    // The first document is gone before the second opens the file, so whatever the second one
    // holds has come from the file.
    doc.reset();

    FillGallery();
    auto again = Make();
    ASSERT_TRUE(again->OnOpenDocument(path)) << services.messages.Last();
    EXPECT_FALSE(again->IsModified());
    ASSERT_EQ(again->m_panels.size(), 2u);
    // The second panel was current when the file was saved. Opening starts at the first panel with
    // no source chosen (-1), so neither choice survives a save.
    EXPECT_EQ(again->GetCurrentPanel(), again->m_panels[0].get());
    EXPECT_EQ(again->GetCurrentPanel()->m_nCurrentSource, -1);
    // The one macro that Design() put under its button.
    EXPECT_EQ(again->m_buttonBag.GetSize(), 1);
    const std::string copy = profile.dir.File("copy_401.jtp");
    ASSERT_TRUE(again->OnSaveDocument(copy));
    EXPECT_EQ(ReadWholeFile(copy), first);
}

TEST_F(PV20Doc, FilesOfAnotherTypeOrVersionOrCutShortAreRefused)
{
    auto doc = New();
    const std::string path = profile.dir.File("p_401.jtp");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const Bytes good = ReadWholeFile(path);
    Bytes version2 = good;
    // Offset 17 is the first version byte: it follows the length byte and the 16 characters of the
    // type string.
    version2[17] = 2;
    Bytes countPast = good;
    countPast[good.size() - 40] = 0x7F;   // the panel count, far beyond the data
    // The first case replaces only the first 18 bytes, type string and version. The second type
    // string still names a touch-panel project, so the first one alone must be enough for a
    // refusal.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a multi-zone file", Cat({Lp("QRV-66 Project"), {0x01}, Bytes(good.begin() + 18, good.end())})},
        {"version 2", version2},
        {"cut short", Bytes(good.begin(), good.end() - 5)},
        {"panel count past the data", countPast},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that every refusal has to show a message of its own.
        services.messages.shown.clear();
        WriteFileAtomically(path, c.bytes);
        auto other = Make();
        EXPECT_FALSE(other->OnOpenDocument(path)) << c.what;
        EXPECT_FALSE(services.messages.shown.empty()) << c.what;
    }
}

TEST_F(PV20Doc, PanelsTakeTheLowestFreeIdAndLoadedClashesAreRenumbered)
{
    auto doc = New();
    doc->OnAddPanel();
    doc->OnAddPanel();
    EXPECT_EQ(doc->GetCurrentPanel()->m_strName, "Pelvanta 3");
    doc->RemovePanel(doc->m_panels[1].get());
    doc->OnAddPanel();
    // The name is made from the number of panels, the id from the lowest gap. With two panels left
    // the new one is the third, so "Pelvanta 3" appears a second time, while its id is the 1 just
    // given up.
    EXPECT_EQ(doc->GetCurrentPanel()->m_strName, "Pelvanta 3");
    EXPECT_EQ(doc->GetCurrentPanel()->m_nPanelId, 1);
    doc->OnAddPanel();
    EXPECT_EQ(doc->GetCurrentPanel()->m_strName, "Pelvanta 4");
    EXPECT_EQ(doc->GetCurrentPanel()->m_nPanelId, 3);

    // As stored by an older program: -1, 2, 2, -1.
    doc->m_panels[0]->m_nPanelId = -1;
    doc->m_panels[1]->m_nPanelId = 2;
    doc->m_panels[3]->m_nPanelId = -1;
    const std::string path = profile.dir.File("p_401.jtp");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    auto again = Make();
    ASSERT_TRUE(again->OnOpenDocument(path));
    std::vector<int> ids;
    for (auto& p : again->m_panels) ids.push_back(p->m_nPanelId);
    // A panel stored with -1 gets the lowest id that is free: the first panel 0, the last one 3,
    // since 1 and 2 are taken.
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 1, 3}));
    // Ids handed out while opening are not in the file yet, so this document starts out modified,
    // unlike the one in the round-trip test.
    EXPECT_TRUE(again->IsModified());
    // Undone back to the state as opened, the project still differs from its file.
    again->OnAddPanel();
    again->OnEditUndo();
    EXPECT_EQ(again->m_panels.size(), 4u);
    EXPECT_TRUE(again->IsModified());
}

TEST_F(PV20Doc, CommandsGoUnderTheSelectedButtonButNoSerialData)
{
    auto doc = New();
    std::unique_ptr<CJyCommand> none;
    EXPECT_FALSE(doc->AddCommand(none));   // no button selected
    Design(*doc);
    // With a button selected, a null command is a question: the answer says whether a command
    // could be added, and the macro does not grow.
    EXPECT_TRUE(doc->AddCommand(none));    // only asks
    std::unique_ptr<CJyCommand> serial = std::make_unique<CJyCmd47>();
    EXPECT_FALSE(doc->AddCommand(serial));
    // AddCommand takes the pointer by reference and empties it only when it accepts, so a refused
    // command can still be used by the caller.
    EXPECT_NE(serial, nullptr);            // still the caller's
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<CJyCommand> d = std::make_unique<CJyCmd42>(1);
        ASSERT_TRUE(doc->AddCommand(d)) << i;
    }
    // The 300 delays from the loop and the one from Design(), more than a single byte could count.
    EXPECT_EQ(doc->GetCurrentMacro()->GetSize(), 301);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetCurrentButton(), doc->GetCurrentSource()->m_buttons.front().get());

    MemoryList list;
    doc->FillCommandList(&list);
    ASSERT_EQ(list.GetItemCount(), 301);
    // Column 0 numbers the rows from 1, column 1 holds the command's text. Row 0 is the delay from
    // Design(), so new commands are added after it.
    EXPECT_EQ(list.Text(0, 0), "1");
    EXPECT_EQ(list.Text(0, 1), "Delay 0.5 seconds");
    EXPECT_EQ(list.rows[0].image, 4);

    // AddCommand has just taken 300 delays like this one for the same button; PlaceCommand and
    // PlaceCommands refuse them in this document.
    std::unique_ptr<CJyCommand> d = std::make_unique<CJyCmd42>(1);
    EXPECT_FALSE(doc->PlaceCommand(doc->GetCurrentButtonData(), d));
    EXPECT_FALSE(doc->PlaceCommands(doc->GetCurrentButtonData(), doc->GetCurrentMacro()));
}

TEST_F(PV20Doc, NewButtonsNeverInheritTheMacroOfAVanishedOne)
{
    auto doc = New();
    Design(*doc);
    CPV20Source* s = doc->GetCurrentSource();
    CPV20Button* first = s->m_buttons.front().get();
    const int id = first->m_nButtonId;
    // Source, tab and ordinary buttons of a source share one range of ids, so a placed button must
    // not get the id of either of the others.
    EXPECT_NE(id, s->GetSourceButton()->m_nButtonId);
    EXPECT_NE(id, s->GetTabButton(0)->m_nButtonId);
    // The button is removed through the source, not through a document command. It may no longer
    // exist afterwards, which is why its id was copied above.
    s->RemoveButton(first);
    doc->ApplyGalleryImage(0x70001);
    CPV20Button* second = s->m_buttons.front().get();
    EXPECT_EQ(second->m_nButtonId, id);   // the id is free again ...
    EXPECT_EQ(doc->m_buttonBag.GetSize(), 0);   // ... and its old macro is gone
    // The selection made in Design() named the removed button. The new one has the same id but is
    // not taken for it.
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
}

TEST_F(PV20Doc, SourcesNeedTheDesignViewAndTabsASourceWithRoom)
{
    auto doc = New();
    FillGallery();
    EXPECT_TRUE(doc->CanAddSource());
    EXPECT_FALSE(doc->CanAddTab());
    // A closed design view alone blocks new sources, even though the panel has room.
    doc->SetDesignViewClosed(true);
    EXPECT_FALSE(doc->CanAddSource());
    doc->SetDesignViewClosed(false);
    // Twelve is the most a panel takes, two rows of six.
    for (int i = 0; i < 12; ++i) doc->OnAddSource();
    EXPECT_FALSE(doc->CanAddSource());
    std::vector<int> ids;
    for (auto& s : doc->GetCurrentPanel()->m_sources) ids.push_back(s->m_nSourceId);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    doc->GetCurrentPanel()->RemoveSource(doc->GetCurrentPanel()->FindSource(4));
    doc->OnAddSource();
    // The new source fills the gap in the ids but goes to the end of the list, so list order and
    // id order differ from here on.
    EXPECT_EQ(doc->GetCurrentPanel()->m_sources.back()->m_nSourceId, 4);
    EXPECT_EQ(doc->GetCurrentPanel()->m_sources.back()->GetSourceButton()->m_strLabel, "---");

    doc->GetCurrentPanel()->SetCurrentSourceId(0);
    // A source holds three tabs at most; the fourth is refused.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(doc->CanAddTab());
        doc->OnAddTab();
    }
    EXPECT_FALSE(doc->CanAddTab());
}

TEST_F(PV20Doc, PanelPropertiesKeepAValueLeftWithoutASelection)
{
    auto doc = New();
    doc->GetCurrentPanel()->m_nAddress = 7;
    doc->GetCurrentPanel()->m_nSleepIndex = 3;
    PanelProperties shown;
    // Takes the place of the properties dialog: it gets the panel's values, may change them, and
    // returns true to accept. The values are copied first, so the checks can tell what was offered
    // from what was entered.
    CPV20Doc::s_runPanelProperties = [&](PanelProperties& v) {
        shown = v;
        v.name = "Kitchen";
        v.address = 9;
        // -1 stands for a list without a selection. It must leave the stored index of 3 alone,
        // while name and address are taken over.
        v.sleepIndex = -1;
        return true;
    };
    doc->OnPanelProperties();
    // The hook is static and captures a local by reference, so it has to be cleared before this
    // test ends.
    CPV20Doc::s_runPanelProperties = nullptr;
    EXPECT_EQ(shown.name, "Pelvanta 1");
    EXPECT_EQ(shown.address, 7);
    EXPECT_EQ(shown.sleepIndex, 3);
    EXPECT_EQ(doc->GetCurrentPanel()->m_strName, "Kitchen");
    EXPECT_EQ(doc->GetCurrentPanel()->m_nAddress, 9);
    EXPECT_EQ(doc->GetCurrentPanel()->m_nSleepIndex, 3);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PV20Doc, ChangingThemeLoadsItsGalleryOrChangesNothing)
{
    auto doc = New();
    FillGallery();
    EXPECT_FALSE(doc->ChangeTheme("Blue"));   // not installed
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "Original");
    EXPECT_EQ(g_panelGallery.GetImageCount(), 5);

    CButtonGallery blue;
    blue.Add(Filled(PV20_BACKGROUND, 4, 4, 2));
    // A theme is looked for under PV20/Themes, by its name with .thm added.
    std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
    blue.SaveToFile(profile.dir.File("PV20/Themes/Blue.thm"));
    EXPECT_TRUE(doc->ChangeTheme("Blue"));
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "Blue");
    // Loading replaces the gallery instead of adding to it: the five fixture images are gone and
    // only Blue's one is left.
    EXPECT_EQ(g_panelGallery.GetImageCount(), 1);
    EXPECT_TRUE(doc->IsModified());

    // Without a current panel there is nothing to give the theme to, so even an installed one is
    // refused.
    doc->SelectPanel(nullptr);
    EXPECT_FALSE(doc->ChangeTheme("Blue"));
}

TEST_F(PV20Doc, UndoTakesBackASourceAndKeepsAPanelCurrent)
{
    auto doc = New();
    FillGallery();
    doc->OnAddSource();
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    ASSERT_TRUE(doc->IsUndoEnabled());
    doc->OnEditUndo();
    // The current panel is asked for again after each step. No pointer is kept across an undo, so
    // the test does not depend on the panel object surviving it.
    ASSERT_NE(doc->GetCurrentPanel(), nullptr);
    EXPECT_TRUE(doc->GetCurrentPanel()->m_sources.empty());
    EXPECT_TRUE(doc->IsModified());   // never saved: its file is still empty
    doc->OnEditRedo();
    EXPECT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
}

TEST_F(PV20Doc, ThePlainestPanelsLoad)
{
    auto doc = New();
    // An empty name and an empty theme name are valid in a file, so opening must not take them for
    // damage.
    doc->m_panels[0]->m_strName.clear();
    doc->m_panels[0]->m_strThemeName.clear();
    const std::string path = profile.dir.File("p_401.jtp");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    auto again = Make();
    ASSERT_TRUE(again->OnOpenDocument(path)) << services.messages.Last();
    EXPECT_EQ(again->m_panels.size(), 1u);
}

TEST_F(PV20Doc, NewAndOpenRepaintTheWholePanel)
{
    const HintRect panel{0, 0, 732, 484};
    // Make() and not New(): the view has to be attached before OnNewDocument() sends its hint.
    auto doc = Make();
    HintLog view;
    doc->AddView(&view);
    // The answer queued for the file question that a new document asks.
    services.files.choices.push_back(profile.dir.File("p_401.jtp"));
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_TRUE(view.Saw(0x80, panel));
    FillGallery();
    doc->OnAddSource();
    EXPECT_TRUE(view.Saw(0x81, panel));
    ASSERT_TRUE(doc->OnSaveDocument(profile.dir.File("p_401.jtp")));
    // The view was declared after the document and is destroyed first, so it must be detached or
    // the document would keep a pointer to it.
    doc->RemoveView(&view);

    auto again = Make();
    HintLog other;
    again->AddView(&other);
    ASSERT_TRUE(again->OnOpenDocument(profile.dir.File("p_401.jtp")));
    EXPECT_TRUE(other.Saw(0x80, panel));
    again->RemoveView(&other);
}

TEST_F(PV20Doc, AProjectOpensWithTheThemeOfItsPanel)
{
    std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
    CButtonGallery original, blue;
    // Original gets two images and Blue one, so the image count below tells which theme is loaded.
    original.Add(Filled(PV20_BACKGROUND, 4, 4, 1));
    original.Add(Filled(0x10001, 4, 4, 1));
    original.SaveToFile(profile.dir.File("PV20/Themes/Original.thm"));
    blue.Add(Filled(PV20_BACKGROUND, 4, 4, 2));
    blue.SaveToFile(profile.dir.File("PV20/Themes/Blue.thm"));
    const std::string path = profile.dir.File("p_401.jtp");
    {
        auto doc = New();
        ASSERT_EQ(g_panelGallery.GetImageCount(), 2);
        ASSERT_TRUE(doc->ChangeTheme("Blue"));
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    auto doc = Make();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "Blue");
    EXPECT_EQ(g_panelGallery.GetImageCount(), 1);   // Blue's, not the one loaded at the start
    doc->OnAddPanel();                               // an "Original" panel
    EXPECT_EQ(g_panelGallery.GetImageCount(), 2);
    doc->SelectPanel(doc->m_panels.front().get());
    EXPECT_EQ(g_panelGallery.GetImageCount(), 1);

    // A theme change undone through the menu's command takes its images back too.
    ASSERT_TRUE(doc->ChangeTheme("Original"));
    ASSERT_EQ(g_panelGallery.GetImageCount(), 2);
    ASSERT_TRUE(doc->IsUndoEnabled());
    // Goes through the command routing and not straight to OnEditUndo(), so this also covers the
    // handler being reached by its id.
    ASSERT_TRUE(doc->OnCmdMsg(ID_EDIT_UNDO, nullptr));
    EXPECT_EQ(doc->GetCurrentPanel(), doc->m_panels.front().get());
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "Blue");
    EXPECT_EQ(g_panelGallery.GetImageCount(), 1);
}

TEST_F(PV20Doc, InflatedThemesAreRefusedAndTheProjectStillOpens)
{
    std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
    const std::string theme = profile.dir.File("PV20/Themes/Original.thm");
    // 1-bit 2048 x 2048 pictures: 512 KB of pixels each, a 16 MB drawing copy.
    struct Case {
        const char* what;
        int images;
        // The most that memory may grow while the document is made. 4 MB leaves no room for
        // reading the 105 MB file at all. 80 MB lets the 52 MB file be read, but not 100 drawing
        // copies of 16 MB each.
        size_t mayGrow;
    } cases[] = {
        {"105 MB, past the file bound", 200, size_t(4) << 20},
        {"52 MB, past what a gallery may hold", 100, size_t(80) << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSparseGallery(theme, c.images, 2048, 2048, 1);
        services.messages.shown.clear();
        std::unique_ptr<CPV20Doc> doc;
        const size_t grown = PeakGrowth([&] { doc = Make(); });   // the document loads the theme
        ASSERT_TRUE(doc);
        EXPECT_TRUE(g_panelGallery.IsEmpty());
        EXPECT_LT(grown, c.mayGrow);
        services.files.choices.push_back(profile.dir.File("p_401.jtp"));
        // A theme that was refused must not stop a project from being made; the panel is there and
        // the gallery stays empty.
        EXPECT_TRUE(doc->OnNewDocument());
        EXPECT_TRUE(doc->GetCurrentPanel());
        EXPECT_TRUE(g_panelGallery.IsEmpty());
        // Said once, with the file's name, and not again for the panel that uses it.
        ASSERT_FALSE(services.messages.shown.empty());
        EXPECT_NE(services.messages.shown[0].text.find(theme), std::string::npos) << services.messages.shown[0].text;
        EXPECT_EQ(services.messages.shown[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(std::count_if(services.messages.shown.begin(), services.messages.shown.end(),
                                [&](const ShownMessage& m) { return m.text.find(theme) != std::string::npos; }),
                  1);
        // The second round uses the same name and must not meet a file left by the first.
        std::filesystem::remove(profile.dir.File("p_401.jtp"));
    }
    std::filesystem::remove(theme);
}

TEST_F(PV20Doc, AProjectWhosePanelsThemeIsDamagedOpensAndSaysWhy)
{
    std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
    CButtonGallery original, blue;
    original.Add(Filled(PV20_BACKGROUND, 4, 4, 1));
    original.SaveToFile(profile.dir.File("PV20/Themes/Original.thm"));
    blue.Add(Filled(PV20_BACKGROUND, 4, 4, 2));
    const std::string bluePath = profile.dir.File("PV20/Themes/Blue.thm");
    blue.SaveToFile(bluePath);
    const std::string path = profile.dir.File("p_401.jtp");
    {
        auto doc = New();
        ASSERT_TRUE(doc->ChangeTheme("Blue"));
        ASSERT_TRUE(doc->OnSaveDocument(path));
    }
    Bytes damaged = ReadWholeFile(bluePath);
    // Blue was intact when the project was saved with it. Only now is half of the file cut off, so
    // the failure comes while the project is opened.
    damaged.resize(damaged.size() / 2);
    WriteFileAtomically(bluePath, damaged);

    auto doc = Make();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "Blue");
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last(), "Unexpected end of file while reading " + bluePath + ".");
    EXPECT_EQ(services.messages.shown[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
    // The panel keeps the name Blue, but the images are still those of Original, loaded when the
    // document was made: a failed load does not empty the gallery.
    EXPECT_EQ(g_panelGallery.GetPath(), profile.dir.File("PV20/Themes/Original.thm"));
    // Going back and forth between panels does not say it again.
    doc->OnAddPanel();
    doc->SelectPanel(doc->m_panels.front().get());
    EXPECT_EQ(services.messages.shown.size(), 1u);
}

TEST_F(PV20Doc, AThemeThatRunsOutOfMemoryLeavesTheImagesAsTheyWere)
{
#ifdef JY_ADDRESS_SANITIZER
    GTEST_SKIP() << "an address-space limit does not work under the address sanitizer";
#else
    std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
    CButtonGallery original;
    original.Add(Filled(PV20_BACKGROUND, 4, 4, 1));
    original.Add(Filled(0x10001, 4, 4, 1));
    original.SaveToFile(profile.dir.File("PV20/Themes/Original.thm"));
    // Ten 1024 x 1024 32-bit pictures: a 40 MB file, within every bound.
    WriteSparseGallery(profile.dir.File("PV20/Themes/Big.thm"), 10, 1024, 1024, 32);
    auto doc = New();
    ASSERT_EQ(g_panelGallery.GetImageCount(), 2);
    // 24 MB cannot hold the 40 MB file. 64 MB can, but not another 40 MB for its pixels, so the
    // second round fails at a later step.
    for (size_t room : {size_t(24) << 20, size_t(64) << 20}) {   // short of the file, or of its pixels
        SCOPED_TRACE(room >> 20);
        ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithinRoom(room, [&] {
            const bool changed = doc->ChangeTheme("Big");
            // 0 means that nothing changed. 1 says the theme change was reported as done, 2 that
            // the gallery lost its two images, 3 that the document was marked modified.
            return changed ? 1 : g_panelGallery.GetImageCount() != 2 ? 2 : doc->IsModified() ? 3 : 0;
        }));
    }
    EXPECT_TRUE(doc->ChangeTheme("Big"));   // with the memory it needs
    EXPECT_EQ(g_panelGallery.GetImageCount(), 10);
    g_panelGallery.RemoveAll();
    std::filesystem::remove(profile.dir.File("PV20/Themes/Big.thm"));
#endif
}

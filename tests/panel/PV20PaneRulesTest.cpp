// Also tests CUpdateHint and PV20ContentTree.
// What the touch-panel panes show and do, without their windows: the
// properties lists, theme names and files, the gallery drag record and the
// content tree on an in-memory tree.
#include "PanelFixture.h"

#include "model/AppClipboard.h"
#include "model/CUpdateHint.h"
#include "panel/PV20ContentTree.h"
#include "panel/PV20PaneRules.h"

#include <filesystem>
#include <fstream>

using namespace panelfixture;

// Checks the rules behind the touch-panel panes in two layers: free functions that turn list
// indices, addresses and theme file names into text and back, and PV20ContentTree working on a
// real document. In the tree tests a change to the document reaches the tree through an insert
// call, FillTree or an update hint, and item texts, images and selection are read back from the
// in-memory tree. The other way round, choosing, renaming or deleting an item changes the
// document, and a logging view records the hints sent out. The panel gallery and the clipboard are
// global state that the tests share with the code they check.
TEST(PV20PaneRules, SleepListAndAddressList)
{
    // The list is not evenly spaced: single minutes up to index 10, and from 17 to 25 entries that
    // fit half-hour steps, so 22 is 01 : 00 plus five half hours, 03 : 30. Index 26 then jumps to
    // 10 : 00. The last valid index is 28; beyond either end the text is empty.
    const std::pair<int, const char*> sleep[] = {
        {0, "Always On"}, {1, "00 : 01"}, {10, "00 : 10"}, {11, "00 : 15"}, {16, "00 : 50"}, {17, "01 : 00"},
        {18, "01 : 30"},  {22, "03 : 30"}, {25, "05 : 00"}, {26, "10 : 00"}, {28, "20 : 00"}, {29, ""}, {-1, ""},
    };
    for (auto [index, text] : sleep) EXPECT_EQ(PV20SleepText(index), text) << index;
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(PV20SleepText(i), "00 : 0" + std::to_string(i));

    EXPECT_EQ(PV20AddressText(0x2A), "2A");
    EXPECT_EQ(PV20AddressText(0), "00");
    // An address is one byte, shown as two hex digits; 256 would need a third and gives an empty
    // text.
    EXPECT_EQ(PV20AddressText(256), "");
    EXPECT_EQ(PV20AddressIndex("FF"), 255);
    EXPECT_EQ(PV20AddressIndex("2A"), 0x2A);
    // Exactly two hex digits are accepted: F is too short, 1FF too long, G is no digit, and a
    // leading space is not skipped as strtol would do.
    for (const char* bad : {"", "F", "1FF", "G0", " 1"}) EXPECT_EQ(PV20AddressIndex(bad), -1) << bad;
}

TEST(PV20PaneRules, ThemeNamesAndTheirFilesMatchWithoutCase)
{
    EXPECT_EQ(PV20ThemeName("plaza.thm"), "PLAZA");
    EXPECT_EQ(PV20ThemeName("Original.THM"), "ORIGINAL");
    // Nothing is left once the extension is removed, so the result is empty, the same as for a
    // file of another kind.
    EXPECT_EQ(PV20ThemeName(".thm"), "");
    EXPECT_EQ(PV20ThemeName("notes.txt"), "");
    // Upper-casing makes plaza.thm and PLAZA.THM the same name, which is listed once; the result
    // is sorted, not in file order.
    EXPECT_EQ(PV20ThemeNames({"plaza.thm", "Original.thm", "readme.txt", "PLAZA.THM"}),
              (std::vector<std::string>{"ORIGINAL", "PLAZA"}));
    EXPECT_TRUE(PV20SameTheme("PLAZA", "plaza"));
    EXPECT_FALSE(PV20SameTheme("PLAZA", "Original"));

    TempDir dir;
    std::ofstream(dir.File("plaza.thm")) << "x";
    std::filesystem::create_directories(dir.File("folder.thm"));
    // The result carries the file's own spelling from the folder, not the name asked for, so it
    // can be opened where file names are case-sensitive.
    EXPECT_EQ(PV20FindThemeFile(dir.Path(), "PLAZA"), dir.File("plaza.thm"));
    EXPECT_EQ(PV20FindThemeFile(dir.Path(), "plaza"), dir.File("plaza.thm"));
    EXPECT_EQ(PV20FindThemeFile(dir.Path(), "FOLDER"), "");   // a folder is no theme
    EXPECT_EQ(PV20FindThemeFile(dir.Path(), "Blue"), "");
    EXPECT_EQ(PV20FindThemeFile(dir.File("missing"), "PLAZA"), "");

    EXPECT_TRUE(PV20IsDesignerImage(0x10001));
    // The last id, 0x20001, has the same low half as the accepted 0x10001, so the upper half must
    // be compared too.
    for (uint32_t id : {PV20_BACKGROUND, PV20_SOURCE_BUTTON, PV20_TAB_BUTTON_0, PV20_TAB_FRAME, 0x20001u})
        EXPECT_FALSE(PV20IsDesignerImage(id)) << std::hex << id;
}

TEST(PV20PaneRules, GalleryDragRecordReplacesTheClipboard)
{
    // Fills mode, both objects, kind and extra with values the drag record must replace, so that
    // anything left over from the cut would show.
    g_appClipboard.Set(CAppClipboard::modeCut, std::make_unique<CObject>(), std::make_unique<CObject>(), 7, 3);
    SetGalleryImageDragRecord(0x10005);
    EXPECT_EQ(g_appClipboard.m_nMode, CAppClipboard::modeCopy);
    EXPECT_EQ(g_appClipboard.m_pObject, nullptr);
    EXPECT_EQ(g_appClipboard.m_pSecondObject, nullptr);
    EXPECT_EQ(g_appClipboard.m_nKind, 24);
    EXPECT_EQ(g_appClipboard.m_nExtra, 0x10005);
    // The clipboard is global; cleared, it does not carry the drag record into a later test.
    g_appClipboard.Clear();
}

namespace {
// Every hint a view of the document was given.
class HintLog : public CView {
public:
    // Hints are copied, because the tests read the log after the update call has returned. A null
    // hint or one of another class is logged as 0xDEAD, so it still counts when a test expects no
    // hints at all.
    void OnUpdate(CView*, intptr_t, CObject* hint) override
    {
        const auto* h = dynamic_cast<const CUpdateHint*>(hint);
        hints.push_back(h ? *h : CUpdateHint(0xDEAD));
    }
    // Flags and area must match in the same hint. With the area left out, a default HintRect is
    // compared, so a hint that carries an area is found only when that area is given.
    bool Saw(uint32_t flags, const HintRect& rect = {}) const
    {
        for (const CUpdateHint& h : hints)
            if (h.m_dwFlags == flags && h.m_rect == rect) return true;
        return false;
    }
    std::vector<CUpdateHint> hints;
};

// Holds a new project whose document is watched by the log and shown by the content tree.
class PV20Content : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        gallery.Add(Filled(PV20_SOURCE_BUTTON, 20, 10, 1));
        doc = New();
        doc->AddView(&log);
        // The document must be set before FillTree, which reads it. The content tree is not added
        // as a view here, so later changes reach it only when a test passes them on.
        content.SetContentDocument(doc.get());
        content.FillTree();
    }
    void TearDown() override
    {
        // The log is a member the document does not own, so it is taken off while the document
        // still exists.
        doc->RemoveView(&log);
        doc.reset();
        ProjectFixture::TearDown();
    }
    HTREEITEM Root() const { return tree.GetChildItem(TVI_ROOT); }
    std::vector<std::string> Children(HTREEITEM item) const
    {
        std::vector<std::string> texts;
        for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) texts.push_back(tree.GetItemText(c));
        return texts;
    }
    // The source goes to the end of the current panel, which is why back() finds it. The label is
    // set on its button and the name on the source; the tree shows them as label (name) once it is
    // told.
    CPV20Source* AddSource(const std::string& label, const std::string& name)
    {
        doc->OnAddSource();
        CPV20Source* s = doc->GetCurrentPanel()->m_sources.back().get();
        s->GetSourceButton()->SetLabel(label);
        s->m_strName = name;
        return s;
    }

    GalleryScope gallery;
    std::unique_ptr<CPV20Doc> doc;
    HintLog log;
    // Must stay declared before the content tree, which is constructed from it.
    MemoryTree tree;
    PV20ContentTree content{tree};
};
} // namespace

TEST_F(PV20Content, NewProjectShowsTheRootAndOnePanel)
{
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(tree.GetItemText(Root()), doc->GetTitle());
    EXPECT_EQ(content.ItemImage(Root()), 7);
    EXPECT_EQ(Children(Root()), (std::vector<std::string>{"Pelvanta 1"}));
    HTREEITEM panel = tree.GetChildItem(Root());
    EXPECT_EQ(content.ItemImage(panel), 8);
    EXPECT_TRUE(Children(panel).empty());
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);   // no current source
}

TEST_F(PV20Content, SourcesReadLabelAndNameAndRebuildKeepsThem)
{
    CPV20Source* s = AddSource("TV", "Den");
    HTREEITEM panel = content.FindItemOf(doc->GetCurrentPanel());
    ASSERT_TRUE(content.InsertSourceItem(s, doc->GetCurrentPanel()));
    EXPECT_EQ(Children(panel), (std::vector<std::string>{"TV (Den)"}));
    EXPECT_EQ(content.ItemImage(content.FindItemOf(s)), 2);
    EXPECT_TRUE(tree.IsExpanded(panel));
    // A source without a panel to hang under is refused, and so is a null panel: both return
    // false.
    EXPECT_FALSE(content.InsertSourceItem(s, nullptr));
    EXPECT_FALSE(content.InsertPanelItem(nullptr));

    // Hint 1 selects the current source; 0x10 rebuilds, a plain update does nothing.
    doc->GetCurrentPanel()->SetCurrentSourceId(s->m_nSourceId);
    CUpdateHint select(1);
    content.OnContentUpdate(&select);
    EXPECT_EQ(tree.GetSelectedItem(), content.FindItemOf(s));
    // The model changes without word to the tree, so the old text survives the plain update and
    // only the 0x10 hint brings Kitchen.
    s->m_strName = "Kitchen";
    content.OnContentUpdate(nullptr);
    EXPECT_EQ(Children(panel), (std::vector<std::string>{"TV (Den)"}));
    CUpdateHint rebuild(0x10);
    content.OnContentUpdate(&rebuild);
    // The panel's item is looked up afresh, because a handle taken before a rebuild may no longer
    // be valid.
    EXPECT_EQ(Children(content.FindItemOf(doc->GetCurrentPanel())), (std::vector<std::string>{"TV (Kitchen)"}));
    EXPECT_EQ(tree.GetSelectedItem(), content.FindItemOf(s));
}

TEST_F(PV20Content, RenamingASourceAsksForTheDescriptionAndUpdatesTheViews)
{
    CPV20Source* s = AddSource("TV", "Den");
    content.InsertSourceItem(s, doc->GetCurrentPanel());
    doc->SetModifiedFlag(false);
    tree.SelectItem(content.FindItemOf(s));
    ASSERT_TRUE(content.CanRename());
    EXPECT_EQ(content.RenameText(), "Edit Description");
    // The first rename uses up the one scripted answer, so the panel's rename further down finds
    // none.
    services.dialogs.promptAnswers = {"Bedroom"};
    log.hints.clear();
    content.OnRename();
    EXPECT_EQ(services.dialogs.promptTitles.back(), "Edit Description");
    EXPECT_EQ(s->m_strName, "Bedroom");
    // Only the description in parentheses changes; the label TV belongs to the source's button and
    // stays.
    EXPECT_EQ(tree.GetItemText(content.FindItemOf(s)), "TV (Bedroom)");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(log.Saw(3));

    // The panel: its own prompt; Cancel changes nothing.
    tree.SelectItem(content.FindItemOf(doc->GetCurrentPanel()));
    EXPECT_EQ(content.RenameText(), "Rename");
    doc->SetModifiedFlag(false);
    content.OnRename();   // no answer scripted: Cancel
    EXPECT_EQ(doc->GetCurrentPanel()->m_strName, "Pelvanta 1");
    EXPECT_FALSE(doc->IsModified());
    tree.SelectItem(Root());
    EXPECT_FALSE(content.CanRename());
    EXPECT_FALSE(content.CanDelete());
}

TEST_F(PV20Content, DeleteActsOnlyWhenTheModelRemovesTheItem)
{
    CPV20Source* s = AddSource("TV", "Den");
    CPV20Panel* first = doc->GetCurrentPanel();
    content.InsertSourceItem(s, first);
    doc->OnAddPanel();   // the second panel is current now
    // Adding a panel to the document does not reach this tree, so its item is inserted by hand.
    content.InsertPanelItem(doc->m_panels.back().get());
    ASSERT_EQ(Children(Root()).size(), 2u);
    doc->SetModifiedFlag(false);
    log.hints.clear();

    // A source of a panel that is not current is not removed: nothing changes.
    tree.SelectItem(content.FindItemOf(s));
    // Removal works on the current panel only. The tree may drop the item only after the model has
    // removed the source; otherwise tree and project would disagree.
    content.OnDelete();
    EXPECT_EQ(first->m_sources.size(), 1u);
    EXPECT_NE(content.FindItemOf(s), nullptr);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(log.hints.empty());

    // Chosen, its panel becomes current, and the delete goes through.
    content.OnItemChosen(content.FindItemOf(s));
    EXPECT_EQ(doc->GetCurrentPanel(), first);
    EXPECT_EQ(doc->GetCurrentSource(), s);
    tree.SelectItem(content.FindItemOf(s));
    content.OnDelete();
    EXPECT_TRUE(first->m_sources.empty());
    EXPECT_TRUE(Children(content.FindItemOf(first)).empty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(log.Saw(0x80, {0, 0, 732, 484}));

    // A panel goes with its items; the hint says so.
    tree.SelectItem(content.FindItemOf(first));
    content.OnDelete();
    EXPECT_EQ(doc->m_panels.size(), 1u);
    EXPECT_EQ(content.FindItemOf(first), nullptr);
    EXPECT_EQ(Children(Root()), (std::vector<std::string>{"Pelvanta 2"}));
    // The flags are 0x80, as for a deleted source, combined with 3, the value sent on a rename.
    EXPECT_TRUE(log.Saw(0x83, {0, 0, 732, 484}));
    // Deleting the current panel leaves none current, although Pelvanta 2 remains, so callers must
    // expect null.
    EXPECT_EQ(doc->GetCurrentPanel(), nullptr);
}

TEST_F(PV20Content, ChoosingASourceOfTheSecondRowSetsTheTabRow)
{
    CPV20Source* last = nullptr;
    // Eight sources are enough for the last one to fall into the second row, whose index is 1.
    for (int i = 0; i < 8; ++i) last = AddSource("S", std::to_string(i));
    content.FillTree();
    // Going back to the first source gives a known start in row 0, so the row checked at the end
    // comes from the choice in the tree.
    doc->GetCurrentPanel()->SetCurrentSourceId(doc->GetCurrentPanel()->m_sources[0]->m_nSourceId);
    ASSERT_EQ(doc->GetCurrentPanel()->m_nTabRow, 0);
    content.OnItemChosen(content.FindItemOf(last));
    EXPECT_EQ(doc->GetCurrentSource(), last);
    EXPECT_EQ(doc->GetCurrentPanel()->m_nTabRow, 1);
}

TEST_F(PV20Content, ThemesLoadByNameInAnyCaseAndADamagedFileChangesNothing)
{
    std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
    CButtonGallery plaza;
    plaza.Add(Filled(PV20_BACKGROUND, 4, 4, 2));
    // With a second image the loaded theme counts 2, which tells it apart from the fixture's
    // gallery of one.
    plaza.Add(Filled(0x10001, 4, 4, 3));
    plaza.SaveToFile(profile.dir.File("PV20/Themes/plaza.thm"));
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(doc->ChangeTheme("PLAZA"));
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "PLAZA");
    EXPECT_EQ(g_panelGallery.GetImageCount(), 2);
    EXPECT_TRUE(doc->IsModified());

    // The same file cut short: the theme and the gallery stay.
    const Bytes whole = ReadWholeFile(profile.dir.File("PV20/Themes/plaza.thm"));
    // The cuts give an empty file, one of five bytes, one of half the length and one a single byte
    // short. The last shows that a theme must be read to its end before the gallery may change.
    for (size_t cut : {size_t(0), size_t(5), whole.size() / 2, whole.size() - 1}) {
        {
            // The inner scope closes the stream, so the cut file is completely written before
            // ChangeTheme reads it; each round overwrites the one before.
            std::ofstream out(profile.dir.File("PV20/Themes/cut.thm"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(cut));
        }
        doc->SetModifiedFlag(false);
        EXPECT_FALSE(doc->ChangeTheme("CUT")) << cut;
        EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "PLAZA");
        EXPECT_EQ(g_panelGallery.GetImageCount(), 2);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(PV20Content, AButtonOfAnotherSourceOrPanelIsNotSelected)
{
    // Two sources whose first buttons share an id; the first one's is selected.
    CPV20Source* first = AddSource("A", "a");
    CPV20Source* second = AddSource("B", "b");
    CPV20Panel* panel = doc->GetCurrentPanel();
    for (CPV20Source* s : {first, second}) {
        auto b = std::make_unique<CPV20Button>();
        b->m_nButtonId = 5;
        b->m_nTabIndex = 0;
        s->m_buttons.push_back(std::move(b));
    }
    // The tree has not been told of the two sources yet, and FindItemOf needs their items below.
    content.FillTree();
    panel->SetCurrentSourceId(first->m_nSourceId);
    // The key is made of panel id, source id, tab index and button id; the button id alone would
    // be ambiguous here.
    doc->SelectButtonData(panel->m_nPanelId, first->m_nSourceId, 0, 5);
    ASSERT_EQ(doc->GetCurrentButton(), first->FindButton(5));

    // The key alone does not make the other source's button the selected one.
    panel->SetCurrentSourceId(second->m_nSourceId);
    // Null and not the second source's button 5: the button ids match, but the selected key names
    // the first source.
    EXPECT_EQ(doc->GetCurrentButton(), nullptr);

    // Choosing another source or panel in the tree leaves no button selected.
    panel->SetCurrentSourceId(first->m_nSourceId);
    content.OnItemChosen(content.FindItemOf(second));
    // Here the selected data itself is gone, while above only the lookup of its button failed.
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    content.OnItemChosen(content.FindItemOf(first));
    // The choice of the other source cleared the selection, so it has to be made again before the
    // next check.
    doc->SelectButtonData(panel->m_nPanelId, first->m_nSourceId, 0, 5);
    content.OnItemChosen(content.FindItemOf(first));   // the same source keeps it
    EXPECT_EQ(doc->GetCurrentButton(), first->FindButton(5));
    doc->OnAddPanel();
    // A new panel becomes current, so adding one drops the selection just as choosing another
    // panel does.
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
}

// The look of the selected button without a window: the size list, the font
// list's filter and lookup, and the changes of the "Name" page with their
// measuring, clamping, hints and modified mark.
// Also tests FontCatalog.
#include "PanelFixture.h"

#include "model/CUpdateHint.h"
#include "panel/PV20Visual.h"
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"

using namespace panelfixture;

namespace {
constexpr uint32_t kDesigner = 0x10001;

// Keeps one entry for each update the document sends, so a test can count the updates as well as
// read their flags.
struct HintRecorder : CView {
    void OnUpdate(CView*, intptr_t, CObject* pHint) override { flags.push_back(HintFlags(pHint, 0xDEAD)); }
    std::vector<uint32_t> flags;
};

class PV20Visual : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Filled before the document is built, because the source, the tab and the button made
        // below use these images.
        gallery.AddFilled({{PV20_SOURCE_BUTTON, 100, 40, 2}, {PV20_TAB_BUTTON_0, 100, 30, 3}, {kDesigner, 100, 40, 4}});
        doc = New();
        doc->OnAddSource();
        doc->GetCurrentPanel()->SetCurrentSourceId(0);
        doc->OnAddTab();
        doc->ApplyGalleryImage(kDesigner);
        button = doc->GetCurrentSource()->m_buttons.front().get();
        button->SetLabel("PLAY");
        // Clears any mark left by the building above, and the view joins only afterwards, so
        // whatever a test finds in either comes from its own actions.
        doc->SetModifiedFlag(false);
        doc->AddView(&views);
        visual.AddCommandsTo(commands);
    }
    void TearDown() override
    {
        // The recorder is declared after the document and is therefore destroyed before it;
        // without this the document would be left with a pointer to a dead view.
        doc->RemoveView(&views);
        ProjectFixture::TearDown();
    }
    // Not part of SetUp, so that the case without a selection can be tested too.
    void Select() { doc->SelectButtonData(doc->GetCurrentPanel()->m_nPanelId, 0, 0, button->m_nButtonId); }
    // Passing a CCmdUI makes the command route fill in the state of the command; the tests pass
    // nullptr instead to carry the command out.
    CCmdUI Ask(unsigned id)
    {
        CCmdUI ui(id);
        commands.OnCmdMsg(id, &ui);
        return ui;
    }

    // Declared before the document, so the images are removed only after the document is gone.
    GalleryScope gallery;
    std::unique_ptr<CPV20Doc> doc;
    CPV20Button* button = nullptr;
    HintRecorder views;
    // Takes a function instead of a pointer, since the document does not exist until SetUp runs.
    PV20ButtonVisual visual{[this] { return doc.get(); }};
    CCmdTarget commands;
};
} // namespace

TEST(PV20VisualRules, SizeListMapsTwelveToSeventyTwo)
{
    // The index is the point size minus 12: 18 gives 6 and 72 gives 60, which makes 61 entries.
    // Outside the range both directions answer -1.
    struct Case {
        int points, index;
    } cases[] = {{12, 0}, {18, 6}, {72, 60}, {11, -1}, {73, -1}, {0, -1}};
    for (const Case& c : cases) EXPECT_EQ(SizeListIndex(c.points), c.index) << c.points;
    EXPECT_EQ(SizeOfListIndex(6), 18);
    EXPECT_EQ(SizeOfListIndex(61), -1);
    EXPECT_EQ(SizeOfListIndex(-1), -1);
    const std::vector<std::string> texts = SizeListTexts();
    ASSERT_EQ(texts.size(), 61u);
    EXPECT_EQ(texts[6], "18");
    EXPECT_EQ(texts.back(), "72");
}

TEST(PV20VisualRules, FontListTakesFamiliesWithTheFourStylesOfTheFirstFiveHundred)
{
    auto family = [](std::string name, bool r = true, bool b = true, bool u = true, bool bi = true) {
        return FontFamilyInfo{std::move(name), r, b, u, bi};
    };
    // Four of the seven families lack one style each and drop out. Of the three left, Liberation
    // Sans is listed as Arial and the name of 40 letters is cut to kMaxFontName.
    std::vector<FontFamilyInfo> families = {family("DejaVu Sans"),         family("No Regular", false),
                                            family("No Bold", true, false), family("No Underline", true, true, false),
                                            family("No Bold Italic", true, true, true, false),
                                            family("Liberation Sans"),     family(std::string(40, 'X'))};
    EXPECT_EQ(UsableFontNames(families),
              (std::vector<std::string>{"DejaVu Sans", "Arial", std::string(kMaxFontName, 'X')}));

    // With a real Arial installed its twin keeps its own name.
    families.push_back(family("Arial"));
    EXPECT_EQ(UsableFontNames(families),
              (std::vector<std::string>{"DejaVu Sans", "Liberation Sans", std::string(kMaxFontName, 'X'), "Arial"}));

    std::vector<FontFamilyInfo> many;
    // One family more than the limit: F0 to F500 go in, and F500 is the one left out.
    for (int i = 0; i < 501; ++i) many.push_back(family("F" + std::to_string(i)));
    const std::vector<std::string> listed = UsableFontNames(many);
    ASSERT_EQ(listed.size(), 500u);
    EXPECT_EQ(listed.back(), "F499");
}

TEST(PV20VisualRules, AFaceFindsItsOwnEntryBeforeOneItBegins)
{
    // "Arial Black" stands first on purpose: a lookup that took the first entry beginning with the
    // face would answer 0 for "Arial" instead of 1. The beginning counts only when no entry
    // matches in full, as with "Courier". An empty face begins every name, yet must find none.
    const std::vector<std::string> list = {"Arial Black", "Arial", "Courier New"};
    EXPECT_EQ(FindFontEntry(list, "Arial"), 1);
    EXPECT_EQ(FindFontEntry(list, "ARIAL"), 1);
    EXPECT_EQ(FindFontEntry(list, "Courier"), 2);
    EXPECT_EQ(FindFontEntry({"Arial Black"}, "Arial"), 0);
    EXPECT_EQ(FindFontEntry(list, "Tahoma"), -1);
    EXPECT_EQ(FindFontEntry(list, ""), -1);
}

TEST_F(PV20Visual, WithoutASelectedButtonNothingChangesAndTheToolbarIsOff)
{
    EXPECT_FALSE(visual.State().selected);
    EXPECT_FALSE(visual.ToggleStyle(FontStyleBold));
    EXPECT_FALSE(visual.SetText("X"));
    EXPECT_FALSE(visual.SetSizeIndex(6));
    for (unsigned id : {ID_PV20_BOLD, ID_PV20_ITALIC, ID_PV20_UNDERLINE, ID_PV20_CENTER_LABEL})
        EXPECT_FALSE(Ask(id).m_bEnabled) << id;
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(views.flags.empty());
}

TEST_F(PV20Visual, BoldTwiceRestoresTheStyleAndMeasuresTheLabelAnew)
{
    Select();
    // Set on the button directly, past the document, so no update is sent and the label has to be
    // measured by hand. The size taken here is what the second press must bring back.
    button->m_nFontStyle = FontStyleRegular;
    button->MeasureLabel();
    const SIZE regular = button->LabelSize();
    EXPECT_EQ(Ask(ID_PV20_BOLD).m_nCheck, 0);

    ASSERT_TRUE(commands.OnCmdMsg(ID_PV20_BOLD, nullptr));
    EXPECT_EQ(button->m_nFontStyle, FontStyleBold);
    EXPECT_EQ(Ask(ID_PV20_BOLD).m_nCheck, 1);
    EXPECT_TRUE(Ask(ID_PV20_BOLD).m_bEnabled);
    EXPECT_EQ(Ask(ID_PV20_ITALIC).m_nCheck, 0);
    EXPECT_TRUE(doc->IsModified());
    // Exactly one update after a selection, several state queries and one press, so only the press
    // may send one.
    ASSERT_EQ(views.flags.size(), 1u);
    EXPECT_EQ(views.flags[0], HINT_CURRENT);

    button->m_labelSize = {1, 1};   // what the second press must measure again
    ASSERT_TRUE(commands.OnCmdMsg(ID_PV20_BOLD, nullptr));
    EXPECT_EQ(button->m_nFontStyle, FontStyleRegular);
    EXPECT_EQ(button->LabelSize().cx, regular.cx);
    EXPECT_EQ(button->LabelSize().cy, regular.cy);

    // Italic and underline are bits of their own.
    commands.OnCmdMsg(ID_PV20_ITALIC, nullptr);
    commands.OnCmdMsg(ID_PV20_UNDERLINE, nullptr);
    // The second press cleared bold, so just these two bits remain, and setting underline has not
    // cleared italic.
    EXPECT_EQ(button->m_nFontStyle, FontStyleItalic | FontStyleUnderline);
    EXPECT_EQ(Ask(ID_PV20_UNDERLINE).m_nCheck, 1);
}

TEST_F(PV20Visual, SizeSeventyTwoClampsTheLabelWhileAFaceOnlyMeasuresIt)
{
    Select();
    const RECT image = button->GetImageRect();
    button->m_labelCentre = {600, 20};   // far right of the 100-pixel image, set unclamped

    ASSERT_TRUE(visual.SetFace("DejaVu Sans"));
    EXPECT_EQ(button->m_labelCentre.x, 600);   // measured, not moved

    // Unlike the face, a new size also pulls the label back: from a centre at 600 its left edge
    // must come to lie at least 10 pixels inside the right edge of the image.
    ASSERT_TRUE(visual.SetSizeIndex(SizeListIndex(72)));
    EXPECT_EQ(button->m_nFontSize, 72);
    const RECT label = button->GetLabelRect(false);
    EXPECT_LE(label.left, image.right - 10);
    EXPECT_GT(label.right, label.left + 40);   // measured at 72 points

    // Centring puts it back on the image's hot spot.
    ASSERT_TRUE(visual.CenterLabel());
    EXPECT_EQ(button->m_labelCentre.x, g_panelGallery.FindImage(kDesigner)->m_ptHotSpot.x);
}

TEST_F(PV20Visual, AnUnchangedValueLeavesTheProjectUnmodified)
{
    Select();
    // Counted after the selection, so that only the setters below can change it.
    const int undo = doc->UndoCount();
    // Each setter compares with the present value first; an equal one returns false and adds
    // neither an undo step nor a modified mark.
    EXPECT_FALSE(visual.SetText("PLAY"));
    EXPECT_FALSE(visual.SetSizeIndex(SizeListIndex(button->m_nFontSize)));
    EXPECT_FALSE(visual.SetColour(button->m_crTextColour));
    EXPECT_FALSE(visual.SetFace(button->m_strFontName));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), undo);

    ASSERT_TRUE(visual.SetText("STOP and a label longer than thirty"));
    // The label is cut to 30 characters, which ends it after the first letter of "thirty".
    EXPECT_EQ(button->m_strLabel, "STOP and a label longer than t");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), undo + 1);
    const ButtonVisualState s = visual.State();
    EXPECT_TRUE(s.selected);
    // The state reports the label as stored, already cut, not the text that was passed in.
    EXPECT_EQ(s.label, button->m_strLabel);
    EXPECT_EQ(s.sizeIndex, SizeListIndex(button->m_nFontSize));
}

TEST(PV20VisualRules, TheInstalledLiberationSansIsListedAsArial)
{
    const std::vector<FontFamilyInfo> installed = InstalledFontFamilies(kMaxFontFamilies);
    ASSERT_FALSE(installed.empty());
    bool liberation = false;
    for (const FontFamilyInfo& f : installed) liberation = liberation || f.name == "Liberation Sans";
    // The result depends on the fonts of the machine, so a missing font skips the test instead of
    // failing it.
    if (!liberation) GTEST_SKIP() << "fonts-liberation is not installed";
    const std::vector<std::string> listed = UsableFontNames(installed);
    // If a real Arial is installed as well, Liberation Sans keeps its own name and the entry found
    // is that of the real font.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Arial"), listed.end());
}

// The touch-panel project in the main window: the new-source wizard run
// through its menu action, and the button's "Name" page on a button of a
// project made through File › New.
// Also tests CPV20ButtonVisualDlg.
#include "PanelWindowFixture.h"

#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "model/ui/CColorComboBox.h"
#include "panel/PV20NewSource.h"
#include "panel/PV20Visual.h"
#include "panel/ui/CPV20ButtonVisualDlg.h"
#include "panel/ui/CPV20NSWSheet.h"
#include "panel/ui/CPV20View.h"
#include "platform/doc/DocHost.h"
#include "platform/text/Text.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/LibraryRows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>

using namespace panelfixture;

namespace {
// Drives a modal wizard and a docked property page from outside, as a user would, then checks the
// panel model behind them. The fixture lays out theme, command library and font list before the
// main frame exists, and the template folder after it. In the page test a click in the design view
// picks the button and fills the page, while edits on the page go back into that button. Both
// directions are checked, because filling the page must neither modify the document nor add an
// undo step.
constexpr uint32_t kDesigner = 0x10001;

// Stands in for the font list and ignores its argument. "Arial Black" comes first, so a lookup by
// prefix would stop at the wrong row, and "Tahoma" is absent, so a button using it has no row to
// show.
std::vector<FontFamilyInfo> TwoAriels(size_t)
{
    return {{"Arial Black", true, true, true, true}, {"Arial", true, true, true, true}};
}

class PV20ButtonPages : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        CButtonGallery theme;
        AddFilled(theme, {{PV20_BACKGROUND, 2, 1, 1}, {PV20_SOURCE_BUTTON, 90, 40, 2}, {PV20_TAB_BUTTON_0, 100, 30, 3},
                          {kDesigner, 120, 60, 4}});
        SaveTheme(theme);
        // The folder and file names are globals that the two library calls below take no arguments
        // for, so they are set first.
        g_strLibraryDir = profile.dir.File("Library/");
        SetLibraryFileNames(2);
        ASSERT_TRUE(CreateCommandLibraryIfMissing());
        ASSERT_TRUE(OpenCommandLibrary(false));
        // The font source is a static pointer that outlives the test, so the old one is kept here
        // for TearDown to put back.
        savedFonts = CPV20ButtonVisualDlg::s_fontFamilies;
        CPV20ButtonVisualDlg::s_fontFamilies = TwoAriels;
    }
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function; without this check
        // the set-up would go on with a half-made window.
        if (HasFatalFailure()) return;
        // The path keeps its trailing slash because the wizard test appends the template's file
        // name directly to it.
        templates = profile.dir.File("PV20/Templates/Source/");
        std::filesystem::create_directories(templates);
        g_strPV20SourceTemplateDir = templates;
    }
    void TearDown() override
    {
        PanelWindowTest::TearDown();
        CPV20ButtonVisualDlg::s_fontFamilies = savedFonts;
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }
    bool MenuHas(unsigned id) { return MenuBarIds().count(id) != 0; }
    // Answers the new row's id, which a model row needs to pass on as the parent of its commands.
    // The model comes last here, unlike in AddBcmRow, so that a component row can leave it out.
    int32_t Row(uint8_t recordType, uint8_t componentType, const std::string& brand, const std::string& model = "")
    {
        return AddBcmRow(g_libraryDb, recordType, brand, "", model, componentType);
    }
    // The properties window's "Name" page, made through its class name where
    // the document has not opened one.
    CPV20ButtonVisualDlg* NamePage(CPV20Doc* doc)
    {
        auto* tabbed = dynamic_cast<CTabbedDialogView*>(doc->FindView(RUNTIME_CLASS(CTabbedDialogView)));
        if (!tabbed) tabbed = dynamic_cast<CTabbedDialogView*>(doc->OpenViewInLimitFrame(RUNTIME_CLASS(CTabbedDialogView), 76));
        if (!tabbed) return nullptr;
        const CRuntimeClass* cls = CRuntimeClass::FromName("CPV20ButtonVisualDlg");
        if (!cls) return nullptr;
        auto* page = dynamic_cast<CPV20ButtonVisualDlg*>(tabbed->FindPageOfClass(cls));
        if (!page) {
            // The unique_ptr owns the new page until AddPage succeeds, so each early return
            // deletes it. After that the tabbed view keeps the page, and release() prevents a
            // second delete.
            std::unique_ptr<CObject> obj = cls->CreateObject();
            page = dynamic_cast<CPV20ButtonVisualDlg*>(obj.get());
            if (!page || !tabbed->AddPage(page, IDD_PV20_BUTTON_VISUAL, IDR_PV20_VISUAL_TOOLBAR, "Name")) return nullptr;
            obj.release();
        }
        // A page found or just added may lie behind another one, so it is brought to the front by
        // its index.
        for (int i = 0; i < tabbed->GetPageCount(); ++i)
            if (tabbed->GetPage(i) == page) tabbed->ShowPage(i);
        // Commands reach the page while its window is the active one.
        for (QWidget* w = tabbed; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                sub->show();
                frame->findChild<QMdiArea*>()->setActiveSubWindow(sub);
            }
        return page;
    }

    std::string templates;
    std::vector<FontFamilyInfo> (*savedFonts)(size_t) = nullptr;
};
} // namespace

TEST_F(PV20ButtonPages, TheWizardAddsASourceFromATemplateUnderTheTypedName)
{
    {
        // The panel lives only in this block; what remains is the template file. Its source name
        // "OLD" must not turn up later: the list shows TELEVISION and the name box proposes TV.
        CPV20Panel made;
        CPV20Source* s = made.AddSource("OLD", 4);
        s->m_nComponentType = 0;
        s->AddTab("Main");
        ASSERT_TRUE(s->SaveToFile(templates + "Television.tem"));
    }
    // The apostrophe has to come through unchanged from the library row to the wizard's brand
    // list.
    Row(BCM_COMPONENT, 0, "O'BRIEN");
    const int32_t model = Row(BCM_MODEL, 0, "O'BRIEN", "OB-1");
    AddCmdRow(g_libraryDb, model, "Power", 'F', 0, Bytes{'F', 1});
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_TRUE(MenuHas(ID_PV20_NEW_SOURCE_WIZARD));

    std::vector<std::string> captions;
    bool driven = false;
    // The command below blocks in the sheet's own event loop, so the driver is queued first and
    // runs once that loop turns. It finds the sheet as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget());
        if (!sheet) return;
        captions.push_back(FromQString(sheet->windowTitle()));
        EXPECT_FALSE(sheet->NextButton()->isEnabled());
        ASSERT_EQ(sheet->TemplateList()->count(), 1);
        EXPECT_EQ(sheet->TemplateList()->item(0)->text(), "TELEVISION");
        sheet->TemplateList()->setCurrentRow(0);
        ASSERT_TRUE(sheet->NextButton()->isEnabled());
        QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
        captions.push_back(FromQString(sheet->windowTitle()));
        EXPECT_EQ(sheet->NameEdit()->text(), "TV");
        // With the proposed "TV" selected, the typed text replaces it instead of being added to
        // it.
        sheet->NameEdit()->selectAll();
        QTest::keyClicks(sheet->NameEdit(), "Den TV");
        QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
        captions.push_back(FromQString(sheet->windowTitle()));
        EXPECT_EQ(sheet->BrandList()->currentText(), "O'BRIEN");
        EXPECT_FALSE(sheet->FinishButton()->isEnabled());
        QTreeWidgetItem* top = sheet->CodeSetTree()->topLevelItem(0);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->text(0), "OB-1");
        // A row below the model can be tested; the model row itself cannot, yet either one is
        // enough to finish.
        sheet->CodeSetTree()->setCurrentItem(top->child(0));
        EXPECT_TRUE(sheet->TestButton()->isEnabled());
        EXPECT_TRUE(sheet->FinishButton()->isEnabled());
        sheet->CodeSetTree()->setCurrentItem(top);
        EXPECT_FALSE(sheet->TestButton()->isEnabled());
        EXPECT_TRUE(sheet->FinishButton()->isEnabled());
        driven = true;
        QTest::mouseClick(sheet->FinishButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Run(ID_PV20_NEW_SOURCE_WIZARD));
    // An ASSERT inside the lambda leaves only the lambda, so this flag is what proves the wizard
    // was driven through to Finish.
    ASSERT_TRUE(driven);
    EXPECT_EQ(captions, (std::vector<std::string>{"New Source Wizard: Source Template File",
                                                  "New Source Wizard: Source Name", "New Source Wizard: IR Code Setup"}));
    CPV20Panel* panel = doc->GetCurrentPanel();
    ASSERT_EQ(panel->m_sources.size(), 1u);
    const CPV20Source& s = *panel->m_sources[0];
    EXPECT_EQ(s.m_strName, "Description");   // the description box, left as proposed
    EXPECT_EQ(s.m_nSourceId, 0);
    EXPECT_EQ(s.GetTabCount(), 1);
    // The name typed in the wizard becomes the label of the source's button, while m_strName takes
    // the description.
    EXPECT_EQ(s.GetSourceButton()->m_strLabel, "Den TV");
    EXPECT_TRUE(doc->IsModified());

    // Cancel adds nothing.
    QTimer::singleShot(0, [] {
        if (auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget())) sheet->reject();
    });
    ASSERT_TRUE(Run(ID_PV20_NEW_SOURCE_WIZARD));
    EXPECT_EQ(panel->m_sources.size(), 1u);
}

TEST_F(PV20ButtonPages, TheNamePageShowsAndEditsTheSelectedButton)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    CPV20Panel* panel = doc->GetCurrentPanel();
    // Add Tab works on the current source, and the gallery images then need that tab, so the order
    // of these steps matters.
    panel->SetCurrentSourceId(0);
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    doc->ApplyGalleryImage(kDesigner);
    doc->ApplyGalleryImage(kDesigner);
    CPV20Source* source = doc->GetCurrentSource();
    CPV20Button* other = source->m_buttons[0].get();
    CPV20Button* button = source->m_buttons[1].get();
    // Moved clear of the second button, so that a click 10 units inside either one's corner meets
    // that button alone.
    other->m_position = {150, 160};
    other->m_nFontSize = 8;           // not in the size list
    other->m_crTextColour = 0x123456;   // not one of the sixteen
    other->m_strFontName = "Tahoma";
    other->SetLabel("OTHER");
    button->m_nFontSize = 18;
    // The colour is stored as 0x00BBGGRR, so 0x80 in the highest of the three bytes is
    // half-strength blue.
    button->m_crTextColour = 0x800000;   // Dark Blue
    button->m_strFontName = "Arial";
    button->SetLabel("PLAY");

    CPV20ButtonVisualDlg* page = NamePage(doc);
    ASSERT_NE(page, nullptr);
    // Cleared after the page is open, and the undo count taken with it, so the checks below
    // measure nothing but the selecting.
    doc->SetModifiedFlag(false);
    const int undo = doc->UndoCount();

    // Buttons are chosen in the design view, which stays the active window.
    auto* design = dynamic_cast<CPV20View*>(doc->FindView(RUNTIME_CLASS(CPV20View)));
    ASSERT_NE(design, nullptr);
    for (QWidget* w = design; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) frame->findChild<QMdiArea*>()->setActiveSubWindow(sub);
    // Presses and releases at one point, which makes it a click and not a drag. The coordinates
    // are the panel's own, handed straight to the controller without the view's scaling.
    auto select = [&](CPV20Button* b) {
        design->Controller()->LeftButtonDown(b->m_position.x + 10, b->m_position.y + 10);
        design->Controller()->LeftButtonUp(b->m_position.x + 10, b->m_position.y + 10);
        ASSERT_EQ(doc->GetCurrentButton(), b);
    };
    select(button);
    EXPECT_EQ(page->TextBox()->text(), "PLAY");
    EXPECT_EQ(page->SizeList()->currentText(), "18");
    EXPECT_EQ(page->SizeList()->currentIndex(), 6);
    EXPECT_EQ(page->ColourCombo()->currentText(), "Dark Blue");
    EXPECT_EQ(page->FontList()->currentText(), "Arial");   // not "Arial Black"
    // Showing a button changes nothing of it.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), undo);

    select(other);
    EXPECT_EQ(page->TextBox()->text(), "OTHER");
    EXPECT_EQ(page->SizeList()->currentIndex(), -1);
    EXPECT_EQ(page->ColourCombo()->currentIndex(), -1);
    EXPECT_EQ(page->FontList()->currentIndex(), -1);
    EXPECT_FALSE(doc->IsModified());
    // Emptying the size, colour and font boxes must not write anything back into the button.
    EXPECT_EQ(other->m_strLabel, "OTHER");

    // The user's own edits: label, bold through the toolbar command, size 18.
    select(button);
    // These fields change behind the page's back, so the button is clicked again to make the page
    // read them. Otherwise the typed text would join the "PLAY" still in the box.
    button->m_nFontSize = 12;
    button->m_nFontStyle = FontStyleRegular;
    button->SetLabel("");
    select(button);
    page->TextBox()->setFocus();
    QTest::keyClicks(page->TextBox(), "PLAY");
    EXPECT_EQ(button->m_strLabel, "PLAY");
    EXPECT_TRUE(doc->IsModified());
    // Taken at size 12 with the final label, so that the later difference in width comes from bold
    // alone.
    const SIZE regular = button->LabelSize();

    // The page's toolbar button, pressed while the design view is active.
    auto* tabbed = dynamic_cast<CTabbedDialogView*>(doc->FindView(RUNTIME_CLASS(CTabbedDialogView)));
    ASSERT_TRUE(tabbed->ToolBar());
    QAction* bold = nullptr;
    // Toolbar actions carry their command id as data, which identifies the button whatever its
    // text or place.
    for (QAction* a : tabbed->ToolBar()->actions())
        if (a->data().toUInt() == ID_PV20_BOLD) bold = a;
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(bold->isEnabled());
    EXPECT_FALSE(bold->isChecked());
    bold->trigger();
    EXPECT_EQ(button->m_nFontStyle, FontStyleBold);
    EXPECT_TRUE(bold->isChecked());
    EXPECT_GT(button->LabelSize().cx, 0);
    EXPECT_NE(button->LabelSize().cx, regular.cx);   // measured bold

    // Taken after the switch to bold, so the height compared below changes only through the step
    // from 12 to 18 points.
    const SIZE before = button->LabelSize();
    page->SizeList()->setCurrentIndex(6);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand.
    emit page->SizeList()->activated(6);
    EXPECT_EQ(button->m_nFontSize, 18);
    EXPECT_GT(button->LabelSize().cy, before.cy);   // measured at 18 points

    // Typing a 31st character is refused.
    page->TextBox()->selectAll();
    // 26 letters and 5 digits make 31 keystrokes; the first replaces the selected text and the
    // last, "4", is dropped, leaving 30.
    QTest::keyClicks(page->TextBox(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(page->TextBox()->text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_EQ(button->m_strLabel, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");

    // Without a selected button the commands are off and the page is empty.
    design->Controller()->LeftButtonDown(700, 470);
    design->Controller()->LeftButtonUp(700, 470);
    EXPECT_FALSE(frame->Router().Action(ID_PV20_BOLD)->isEnabled());
    EXPECT_TRUE(page->TextBox()->text().isEmpty());
    EXPECT_EQ(page->SizeList()->currentIndex(), -1);
    EXPECT_EQ(page->ColourCombo()->currentIndex(), -1);

    // Saved and opened again, the button keeps its look. The page, left
    // active, outlives its project until the idle pass closes its frame.
    const int id = button->m_nButtonId;
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    for (QWidget* w = tabbed; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) frame->findChild<QMdiArea*>()->setActiveSubWindow(sub);
    ASSERT_TRUE(app.CloseAllProjects());
    // The page is still alive here, so it must already have let go of the button destroyed with
    // its project.
    EXPECT_EQ(page->Visual().Selected(), nullptr);
    frame->IdlePass();
    // The answer is queued before the command, since Open asks for its file while it runs.
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    const auto& docs = DocTemplates::FindByFileNewName("Pelvanta Project")->GetDocuments();
    ASSERT_FALSE(docs.empty());
    auto* reopened = dynamic_cast<CPV20Doc*>(docs.front().get());
    const CPV20Button* back = reopened->GetCurrentPanel()->FindButton(0, id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strLabel, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_EQ(back->m_nFontSize, 18);
    EXPECT_EQ(back->m_nFontStyle, FontStyleBold);
    EXPECT_EQ(back->m_crTextColour, 0x800000u);
}

// Undo and Redo on a touch-panel project of two panels of different themes:
// afterwards every pane shows the panel the user is on, with its theme, on
// the first panel and on another, with a source chosen and without one.
#include "PanelWindowFixture.h"

#include "model/ui/CImageListCtrl.h"
#include "panel/PV20PaneRules.h"
#include "panel/ui/CPV20ContentView.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "panel/ui/CPV20ThemeView.h"
#include "platform/doc/CommandIds.h"
#include "platform/text/Text.h"
#include "shell/ui/CTabBar.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <vector>

using namespace panelfixture;

namespace {

// The designer's buttons of each theme: none is in two of them.
constexpr uint32_t kOriginalButton = 0x10001;
// The id sets are disjoint, so a pane's list of thumbnails is enough to tell which theme it shows.
// Blue has two buttons, so its list also differs in length.
constexpr uint32_t kBlueButtons[] = {0x10002, 0x10003};
constexpr uint32_t kPlazaButton = 0x10004;

// Sets up three themes and drives the panes by clicks, combo choices and popup commands.
// Thumbnails reads what the Buttons pane offers, and DesignersOf gives what it should offer for a
// theme name.
class PV20UndoPlace : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        g_bAutoProto = false;
        SaveTheme({kOriginalButton}, "Original.thm");
        SaveTheme({kBlueButtons[0], kBlueButtons[1]}, "blue.thm");
        SaveTheme({kPlazaButton}, "plaza.thm");
        InstallPanelWindows();
    }
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the check here
        // stops ShowProgram from running on a half-built fixture.
        if (HasFatalFailure()) return;
        ShowProgram();
    }
    // A theme of its own designer's buttons.
    void SaveTheme(std::initializer_list<uint32_t> designers, const std::string& file)
    {
        CButtonGallery theme;
        // These three images are the same in each theme, so the themes differ only in their
        // designer's buttons.
        AddFilled(theme, {{PV20_BACKGROUND, 8, 8, 1}, {PV20_SOURCE_BUTTON, 90, 40, 2}, {PV20_TAB_FRAME, 596, 340, 3}});
        for (uint32_t id : designers) theme.Add(Filled(id, 60, 40, 4));
        // The base must be named: the SaveTheme of this class hides the inherited one from an
        // unqualified call.
        PanelWindowTest::SaveTheme(theme, file);
    }

    // The result is null if the document has no such view, so callers check it before use.
    CPV20ThemeView* Themes(CPV20Doc* doc) { return dynamic_cast<CPV20ThemeView*>(doc->FindViewOfClass("CPV20ThemeView")); }
    CPV20ContentView* Content(CPV20Doc* doc)
    {
        return dynamic_cast<CPV20ContentView*>(doc->FindViewOfClass("CPV20ContentView"));
    }
    void ShowTab(const char* title)
    {
        // A title that matches no tab changes nothing and reports no failure.
        for (int i = 0; i < frame->TabBar()->ItemCount(); ++i)
            if (frame->TabBar()->Item(i).title == title) frame->TabBar()->ActivateTab(i);
    }
    void Click(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        // A failed assertion leaves only this helper. The failure is recorded, but the calling
        // test runs on.
        ASSERT_NE(item, nullptr);
        // The item must be scrolled into view first, since the click goes to the centre of its
        // rectangle in viewport coordinates.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // The theme chosen in the Buttons pane's list, as the user picks it.
    void ChooseTheme(CPV20ThemeView* themes, const char* name)
    {
        QComboBox* combo = themes->ThemeCombo();
        // The match is exact and case-sensitive, and a missing name gives -1. The caller must
        // therefore write the name as the list shows it, such as "BLUE".
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name;
        combo->setCurrentIndex(i);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand.
        emit combo->activated(i);
    }
    // The panel item renamed through the Content pane's popup.
    void RenamePanel(CPV20ContentView* content, QTreeWidgetItem* item, const char* name)
    {
        frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(content->parentWidget()));
        Click(content, item);
        frame->IdlePass();
        QMenu menu;
        ASSERT_TRUE(frame->Router().BuildPopup(&menu, 77, "Content View"));
        QAction* rename = nullptr;
        for (QAction* a : menu.actions())
            if (a->data().toUInt() == ID_PV20_CONTENT_RENAME) rename = a;
        ASSERT_TRUE(rename && rename->isEnabled());
        // The answer has to be in place before the trigger, which runs the rename at once.
        // Assigning the list also drops answers left from before.
        fakes.dialogs.promptAnswers = {name};
        rename->trigger();
    }
    static std::vector<uint32_t> Thumbnails(CPV20ThemeView* themes)
    {
        // List order is kept, so a comparison with DesignersOf checks the order as well as the
        // ids.
        std::vector<uint32_t> ids;
        for (int i = 0; i < themes->ImageList()->count(); ++i) ids.push_back(uint32_t(themes->ImageList()->GetItemData(i)));
        return ids;
    }
    static std::vector<uint32_t> DesignersOf(const std::string& theme)
    {
        if (PV20SameTheme(theme, "BLUE")) return {kBlueButtons[0], kBlueButtons[1]};
        if (PV20SameTheme(theme, "PLAZA")) return {kPlazaButton};
        // Any name other than the two above counts as the original theme.
        return {kOriginalButton};
    }
};

} // namespace

TEST_F(PV20UndoPlace, EveryPaneShowsTheUsersPanelAndItsThemeAfterUndoAndRedo)
{
    // Two panels, the second of the blue theme, a source on each; saved and opened again.
    const std::string path = profile.dir.File("House_401.jtp");
    {
        // The pointers to the document and its view stay in this block, because the project is
        // closed at its end.
        CPV20Doc* doc = NewProject();
        ASSERT_NE(doc, nullptr) << fakes.messages.Last();
        ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
        ASSERT_TRUE(Run(ID_PV20_ADD_PANEL));
        ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
        CPV20ThemeView* themes = Themes(doc);
        ASSERT_NE(themes, nullptr);
        themes->OnInitialUpdate();
        // The added panel is the current one, so the choice lands on panel 1 and leaves panel 0
        // with its own theme.
        ChooseTheme(themes, "BLUE");
        ASSERT_EQ(doc->m_panels.size(), 2u);
        ASSERT_EQ(doc->m_panels[1]->m_strThemeName, "BLUE");
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        ASSERT_TRUE(app.CloseAllProjects());
    }

    struct Case {
        int panel;
        bool withSource;
        bool rename;   // else a theme change
    };
    // Panel 1 gets all four combinations of source and edit, panel 0 only two.
    for (const Case c : {Case{1, false, false}, Case{1, false, true}, Case{1, true, false}, Case{1, true, true},
                         Case{0, false, false}, Case{0, true, true}}) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panel << (c.withSource ? ", a source" : ", no source")
                                        << (c.rename ? ", rename" : ", theme"));
        fakes.files.choices.push_back(path);
        ASSERT_TRUE(Run(ID_FILE_OPEN));
        CPV20Doc* doc = OpenDoc();
        ASSERT_NE(doc, nullptr) << fakes.messages.Last();
        CPV20ThemeView* themes = Themes(doc);
        CPV20ContentView* content = Content(doc);
        ASSERT_TRUE(themes && content);
        themes->OnInitialUpdate();
        ShowTab("Content");
        QTreeWidgetItem* panelItem = content->topLevelItem(0)->child(c.panel);
        ASSERT_NE(panelItem, nullptr);
        // The source is clicked before its panel: the panel click that follows keeps it as the
        // current source. Without this click a freshly opened project has none.
        if (c.withSource) Click(content, panelItem->child(0));
        Click(content, panelItem);
        CPV20Panel* panel = doc->m_panels[size_t(c.panel)].get();
        ASSERT_EQ(doc->GetCurrentPanel(), panel);
        ASSERT_EQ(doc->GetCurrentSource() != nullptr, c.withSource);
        const int sourceId = c.withSource ? doc->GetCurrentSource()->m_nSourceId : -1;
        const std::string before = panel->m_strThemeName;

        if (c.rename) RenamePanel(content, panelItem, "Den");
        else ChooseTheme(themes, "PLAZA");
        // A rename leaves the theme alone, so both steps expect the same one. For Case{1, false,
        // false}, Undo expects BLUE with 0x10002 and 0x10003, and Redo expects PLAZA with 0x10004.
        const std::string after = c.rename ? before : "PLAZA";
        ASSERT_EQ(c.rename ? panel->m_strName : panel->m_strThemeName, c.rename ? "Den" : "PLAZA");

        // Undo comes first, as Redo needs an undone edit to bring back.
        for (const bool redo : {false, true}) {
            SCOPED_TRACE(redo ? "Redo" : "Undo");
            ASSERT_TRUE(Run(redo ? ID_EDIT_REDO : ID_EDIT_UNDO));
            frame->IdlePass();
            // The panel is fetched again after each step, so the checks don't depend on the
            // earlier pointer outliving Undo or Redo.
            CPV20Panel* now = doc->GetCurrentPanel();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now, doc->m_panels[size_t(c.panel)].get());
            // Default names count from 1, so panel 1 is "Pelvanta 2" after Undo.
            EXPECT_EQ(now->m_strName, c.rename && redo ? "Den" : Format("Pelvanta %d", c.panel + 1));
            const std::string theme = redo ? after : before;
            EXPECT_EQ(now->m_strThemeName, theme);
            const CPV20Source* source = doc->GetCurrentSource();
            // Sources are compared by id, with -1 for none, so a source that appears or disappears
            // fails too.
            EXPECT_EQ(source ? source->m_nSourceId : -1, sourceId);
            // The Buttons pane names the panel's theme and offers its buttons,
            // each of which the gallery holds.
            EXPECT_TRUE(PV20SameTheme(themes->ThemeCombo()->currentText().toStdString(), theme))
                << themes->ThemeCombo()->currentText().toStdString();
            EXPECT_EQ(Thumbnails(themes), DesignersOf(theme));
            for (uint32_t id : Thumbnails(themes)) EXPECT_NE(g_panelGallery.FindImage(id), nullptr) << std::hex << id;
            // The Content pane shows the panels as they are, the current source's item chosen.
            ASSERT_EQ(content->topLevelItem(0)->childCount(), 2);
            EXPECT_EQ(content->topLevelItem(0)->child(c.panel)->text(0).toStdString(), now->m_strName);
            QTreeWidgetItem* chosen = content->currentItem();
            // Without a source, the chosen item is left unchecked.
            if (c.withSource) {
                EXPECT_EQ(chosen, content->topLevelItem(0)->child(c.panel)->child(0));
            }
        }
        // Closed without saving: every case starts from the file.
        if (doc->IsModified()) fakes.messages.answers.push_back(IDNO);
        ASSERT_TRUE(app.CloseAllProjects());
    }
}

// From an empty library, a brand, a component, a model and its IR command
// made in the touch-panel project's library pane lead the new-source
// wizard of their component's type to a source; the type is proposed
// from the component's name and changed where the component is edited.
// Also tests CComponentTypeDlg.
#include "PanelWindowFixture.h"

#include "library/CBCMSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryBrowser.h"
#include "library/ui/CCmdLibView.h"
#include "library/ui/CComponentTypeDlg.h"
#include "model/AppGlobals.h"
#include "panel/ui/CPV20NSWSheet.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "panel/ui/CPV20ThemeView.h"
#include "model/ui/CImageListCtrl.h"
#include "platform/doc/CommandIds.h"
#include "shell/InstallLayout.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CTabBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace panelfixture;

namespace {

// These tests drive the library pane and the new-source wizard by menu commands and mouse clicks,
// then read the result back from the library database and from the project's panel. The fixture
// lays out an installation with an empty library, shows the program and makes a touch-panel
// project. Dialogs are modal, so the answer to one is queued on a zero timer before the command
// that opens it, and it runs inside the dialog's own event loop.
class PV20LibraryComponentType : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        g_bAutoProto = false;
        // A fresh install: the build's galleries, templates and an empty library.
        ASSERT_TRUE(LayOutInstallation(g_strRootDir, ResourcesDir(), 2, nullptr));
        // The number 2 is the same in the layout, the folders and the library file names, so keep
        // the three in step. The library is created and opened only after its folders and names
        // are set.
        DeriveFolders(g_strRootDir, 2);
        SetLibraryFileNames(2);
        ASSERT_TRUE(CreateCommandLibraryIfMissing());
        ASSERT_TRUE(OpenCommandLibrary(false));
        InstallPanelWindows();
    }
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a failure during the base
        // setup has to be looked for here before the frame is used.
        if (HasFatalFailure()) return;
        ShowProgram();
        doc = NewProject();
        ASSERT_NE(doc, nullptr) << fakes.messages.Last();
        pane = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(pane, nullptr);
        CTabBar* tabs = frame->TabBar();
        // Click works with item positions on the screen, so the pane's tab is brought to the front
        // first. If no tab has this title, nothing is activated and no failure is reported here.
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
    }
    void TearDown() override
    {
        PanelWindowTest::TearDown();
        // The library database and the panel gallery are globals that outlive the fixture. They
        // are closed and emptied after the base teardown, so the next test does not start with
        // this one's library or images.
        g_libraryDb.Close();
        g_panelGallery.RemoveAll();
    }

    // Builds the context menu afresh and triggers the enabled entry with this id, looking at the
    // top level first and then one level of submenus. False means there is no such entry or it is
    // disabled, so asserting the result also checks that the command is offered. The trigger
    // returns only when the command is done, including any modal dialog, so answers must be set
    // before the call.
    bool Choose(bool brandMenu, unsigned id)
    {
        std::unique_ptr<QMenu> menu(pane->MakeContextMenu(brandMenu));
        for (QAction* a : menu->actions())
            if (!a->menu() && a->data().toUInt() == id && a->isEnabled()) {
                a->trigger();
                return true;
            }
        for (QAction* a : menu->actions())
            if (a->menu())
                for (QAction* in : a->menu()->actions())
                    if (in->data().toUInt() == id && in->isEnabled()) {
                        in->trigger();
                        return true;
                    }
        return false;
    }
    void Click(const QString& text)
    {
        const auto found = pane->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // The text must be unique in the whole tree: none or two matches fail. The ASSERT returns
        // only from Click, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // The item's rectangle is in viewport coordinates, so an item scrolled out of view would
        // have its centre outside and the click would miss it.
        pane->Tree()->scrollToItem(found.front());
        QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {},
                          pane->Tree()->visualItemRect(found.front()).center());
        ASSERT_EQ(pane->Tree()->currentItem(), found.front());
    }
    // Answers the component type dialog that opens next: what it offered,
    // then `pick` chosen (empty: as offered) and OK, or Cancel.
    void AnswerTypeDialog(QString& offered, const QString& pick, bool ok = true)
    {
        // The dialog's text goes to the caller's string by reference, so that string must live
        // until the dialog has closed. The choice and the button are copied, because this function
        // has returned by the time the timer fires.
        QTimer::singleShot(0, [&offered, pick, ok] {
            auto* dlg = qobject_cast<CComponentTypeDlg*>(QApplication::activeModalWidget());
            // With no type dialog in front, the caller's string keeps its earlier value.
            if (!dlg) return;
            if (QListWidgetItem* item = dlg->Types()->currentItem()) offered = item->text();
            if (!pick.isEmpty()) {
                const auto found = dlg->Types()->findItems(pick, Qt::MatchExactly);
                // A type that is not found exactly once leaves the offered one selected.
                if (found.size() == 1) dlg->Types()->setCurrentItem(found.front());
            }
            QTest::mouseClick(dlg->Buttons()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
    }
    // The wizard on the template of that title: the brands it lists, and
    // whether Finish made a source of the first code set.
    struct WizardRun {
        QStringList brands;
        // Taken from the Finish button's enabled state just before the click. Whether a source was
        // added is seen in the panel's m_sources.
        bool finished = false;
    };
    WizardRun RunWizard(const QString& title)
    {
        WizardRun run;
        // Capturing locals by reference holds because RunAction below returns only after the modal
        // wizard has closed.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget());
            if (!sheet) return;
            const auto found = sheet->TemplateList()->findItems(title, Qt::MatchExactly);
            if (found.size() != 1) {
                // Every early way out with the sheet open rejects it, since the modal loop would
                // otherwise never end and the test would hang.
                sheet->reject();
                return;
            }
            sheet->TemplateList()->setCurrentItem(found.front());
            QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
            QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
            for (int i = 0; i < sheet->BrandList()->count(); ++i) run.brands << sheet->BrandList()->itemText(i);
            QTreeWidgetItem* set = sheet->CodeSetTree()->topLevelItem(0);
            // A type without any code set ends here, with the brands already read and finished
            // still false.
            if (!set) {
                sheet->reject();
                return;
            }
            sheet->CodeSetTree()->setCurrentItem(set);
            run.finished = sheet->FinishButton()->isEnabled();
            QTest::mouseClick(sheet->FinishButton(), Qt::LeftButton);
            // A sheet still visible was not closed by Finish, so it is closed here to end its
            // modal loop.
            if (sheet->isVisible()) sheet->reject();
        });
        EXPECT_TRUE(RunAction(frame, ID_PV20_NEW_SOURCE_WIZARD));
        return run;
    }
    // The ComponentType of the component's rows and its models'.
    static std::vector<int> StoredTypes(const std::string& component)
    {
        // Reads the database itself, not the pane. A component with one model gives two values,
        // such as {6, 6}, and an unknown component gives an empty list.
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("Brand", "ACME").Eq("Component", component);
        set.m_strSort = "RecordType, Model";
        set.Open();
        std::vector<int> types;
        for (; !set.IsEOF(); set.MoveNext()) types.push_back(set.m_ComponentType);
        return types;
    }

    CPV20Doc* doc = nullptr;
    CCmdLibView* pane = nullptr;
};

TEST_F(PV20LibraryComponentType, AComponentMadeInThePaneLeadsTheWizardOfItsTypeToASource)
{
    fakes.dialogs.promptAnswers = {"acme"};
    ASSERT_TRUE(Choose(true, ID_LIB_NEW_BRAND));
    ASSERT_EQ(pane->BrandCombo()->currentText(), "ACME");

    // The type is proposed from the name; Cancel makes no component.
    QString offered;
    fakes.dialogs.promptAnswers = {"dvd player"};
    AnswerTypeDialog(offered, {}, false);
    ASSERT_TRUE(Choose(false, ID_LIB_NEW_COMPONENT));
    EXPECT_EQ(offered, "DVD");
    EXPECT_TRUE(StoredTypes("DVD PLAYER").empty());
    fakes.dialogs.promptAnswers = {"dvd player"};
    AnswerTypeDialog(offered, {});
    ASSERT_TRUE(Choose(false, ID_LIB_NEW_COMPONENT));
    EXPECT_EQ(StoredTypes("DVD PLAYER"), (std::vector<int>{6}));

    // The selected item decides where the next command works: the model goes under this component,
    // and the IR command later under DV100.
    ASSERT_NO_FATAL_FAILURE(Click("DVD PLAYER"));
    fakes.dialogs.promptAnswers = {"dv100"};
    ASSERT_TRUE(Choose(false, ID_LIB_NEW_MODEL));
    EXPECT_EQ(StoredTypes("DVD PLAYER"), (std::vector<int>{6, 6}));   // the model is of its component's type
    ASSERT_NO_FATAL_FAILURE(Click("DV100"));
    fakes.dialogs.nameAnswers = {{"play"}};
    ASSERT_TRUE(Choose(false, ID_LIB_NEW_IR_COMMANDS));

    const WizardRun dvd = RunWizard("DVD");
    EXPECT_EQ(dvd.brands, QStringList{"ACME"});
    EXPECT_TRUE(dvd.finished);
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    const CPV20Source& made = *doc->GetCurrentPanel()->m_sources.front();
    EXPECT_EQ(made.m_nComponentType, 6);
    ASSERT_NE(made.GetSourceButton(), nullptr);
    EXPECT_EQ(made.GetSourceButton()->m_strLabel, "DVD");

    // Changed where the component is edited: the wizard of the other type finds it.
    ASSERT_NO_FATAL_FAILURE(Click("DVD PLAYER"));
    AnswerTypeDialog(offered, "CD");
    ASSERT_TRUE(Choose(false, ID_LIB_COMPONENT_TYPE));
    EXPECT_EQ(offered, "DVD");   // shown as stored
    // Both rows change from 6 to 9, so the model follows its component to the new type.
    EXPECT_EQ(StoredTypes("DVD PLAYER"), (std::vector<int>{9, 9}));
    EXPECT_TRUE(RunWizard("DVD").brands.isEmpty());
    const WizardRun cd = RunWizard("CD");
    EXPECT_EQ(cd.brands, QStringList{"ACME"});
    EXPECT_TRUE(cd.finished);
    // One source from the first DVD run and one from the CD run. The DVD run between them found no
    // code set and added nothing.
    EXPECT_EQ(doc->GetCurrentPanel()->m_sources.size(), 2u);
}

TEST_F(PV20LibraryComponentType, OnAnEmptyLibraryTheCodeSetPageSaysWhatIsMissingAndMakesItThere)
{
    // The starting values are the opposite of what is expected below, so the checks fail if the
    // wizard never opens and the callback does nothing.
    struct Seen {
        bool finishAtFirst = true, componentAtFirst = true, modelAtFirst = true;
        QString first, afterBrand, afterComponent, offered;
        QStringList brands, codeSets;
        bool missingAtEnd = true, finished = false;
    } seen;
    // The callback only records what it sees, and the checks follow once the wizard has closed. A
    // failed ASSERT in here would return with the sheet still open.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget());
        if (!sheet) return;
        const auto found = sheet->TemplateList()->findItems("DVD", Qt::MatchExactly);
        if (found.size() != 1) return sheet->reject();
        sheet->TemplateList()->setCurrentItem(found.front());
        QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
        seen.finishAtFirst = sheet->FinishButton()->isEnabled();
        // The text counts only while the label is visible; a hidden label is recorded as empty.
        seen.first = sheet->MissingLabel()->isVisible() ? sheet->MissingLabel()->text() : QString();
        seen.componentAtFirst = sheet->NewComponentButton()->isEnabled();
        seen.modelAtFirst = sheet->NewModelButton()->isEnabled();

        fakes.dialogs.promptAnswers = {"acme"};
        QTest::mouseClick(sheet->NewBrandButton(), Qt::LeftButton);
        seen.afterBrand = sheet->MissingLabel()->text();
        // A name that proposes no type of its own: the wizard's type is offered.
        fakes.dialogs.promptAnswers = {"player"};
        // Queued from within the wizard's own callback: it fires in the type dialog's loop while
        // the click on the next line is still waiting.
        AnswerTypeDialog(seen.offered, {});
        QTest::mouseClick(sheet->NewComponentButton(), Qt::LeftButton);
        seen.afterComponent = sheet->MissingLabel()->text();
        fakes.dialogs.promptAnswers = {"dv100"};
        QTest::mouseClick(sheet->NewModelButton(), Qt::LeftButton);

        for (int i = 0; i < sheet->BrandList()->count(); ++i) seen.brands << sheet->BrandList()->itemText(i);
        for (int i = 0; i < sheet->CodeSetTree()->topLevelItemCount(); ++i)
            seen.codeSets << sheet->CodeSetTree()->topLevelItem(i)->text(0);
        seen.missingAtEnd = sheet->MissingLabel()->isVisible() || sheet->NewBrandButton()->isVisible();
        if (QTreeWidgetItem* set = sheet->CodeSetTree()->topLevelItem(0)) sheet->CodeSetTree()->setCurrentItem(set);
        seen.finished = sheet->FinishButton()->isEnabled();
        QTest::mouseClick(sheet->FinishButton(), Qt::LeftButton);
        if (sheet->isVisible()) sheet->reject();
    });
    ASSERT_TRUE(RunAction(frame, ID_PV20_NEW_SOURCE_WIZARD));

    EXPECT_FALSE(seen.finishAtFirst);
    EXPECT_TRUE(seen.first.contains("no brand with a DVD component")) << seen.first.toStdString();
    EXPECT_TRUE(seen.first.contains("Library pane")) << seen.first.toStdString();
    EXPECT_FALSE(seen.componentAtFirst);
    EXPECT_FALSE(seen.modelAtFirst);
    EXPECT_TRUE(seen.afterBrand.contains("ACME")) << seen.afterBrand.toStdString();
    EXPECT_EQ(seen.offered, "DVD");
    EXPECT_TRUE(seen.afterComponent.contains("ACME has no DVD model")) << seen.afterComponent.toStdString();
    EXPECT_EQ(seen.brands, QStringList{"ACME"});
    EXPECT_EQ(seen.codeSets, QStringList{"DV100"});
    EXPECT_FALSE(seen.missingAtEnd);
    EXPECT_TRUE(seen.finished);
    EXPECT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    // Made in the library, as the pane shows it.
    EXPECT_EQ(pane->BrandCombo()->currentText(), "ACME");
    EXPECT_EQ(pane->Tree()->findItems("DV100", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    // The component and its model both have type 6, the type of the DVD template the wizard was
    // started on.
    EXPECT_EQ(StoredTypes("PLAYER"), (std::vector<int>{6, 6}));
}

TEST_F(PV20LibraryComponentType, TheComponentTypeListReadsAsTheWizardsTemplates)
{
    fakes.dialogs.promptAnswers = {"acme"};
    ASSERT_TRUE(Choose(true, ID_LIB_NEW_BRAND));
    QStringList types;
    QTimer::singleShot(0, [&types] {
        auto* dlg = qobject_cast<CComponentTypeDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        for (int i = 0; i < dlg->Types()->count(); ++i) types << dlg->Types()->item(i)->text();
        // Chosen after the list has been read, so that the stored type, 10 for this entry, can be
        // checked as well.
        const auto found = dlg->Types()->findItems("HOME LIGHTS", Qt::MatchExactly);
        if (found.size() == 1) dlg->Types()->setCurrentItem(found.front());
        QTest::mouseClick(dlg->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    fakes.dialogs.promptAnswers = {"keypad"};
    ASSERT_TRUE(Choose(false, ID_LIB_NEW_COMPONENT));
    EXPECT_EQ(StoredTypes("KEYPAD"), (std::vector<int>{10}));

    QStringList templates;
    QTimer::singleShot(0, [&templates] {
        auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget());
        if (!sheet) return;
        for (int i = 0; i < sheet->TemplateList()->count(); ++i) templates << sheet->TemplateList()->item(i)->text();
        sheet->reject();
    });
    ASSERT_TRUE(RunAction(frame, ID_PV20_NEW_SOURCE_WIZARD));
    // The count keeps two empty lists from passing as equal. The comparison after it covers both
    // the texts and their order.
    EXPECT_EQ(templates.size(), 14);
    EXPECT_EQ(types, templates);
}

// The Buttons pane of a fresh install names every button whole under its picture.
TEST_F(PV20LibraryComponentType, TheButtonsPaneShowsEveryCaptionWhole)
{
    auto* themes = dynamic_cast<CPV20ThemeView*>(doc->FindViewOfClass("CPV20ThemeView"));
    ASSERT_NE(themes, nullptr);
    CTabBar* tabs = frame->TabBar();
    for (int i = 0; i < tabs->ItemCount(); ++i)
        if (tabs->Item(i).title == "Buttons") tabs->ActivateTab(i);
    // Lets the newly shown tab finish its layout before item widths are measured.
    QApplication::processEvents();
    CImageListCtrl* list = themes->ImageList();
    // Without this, an empty list would pass, as the loop below would find nothing cut.
    ASSERT_GT(list->count(), 10);
    QStringList cut;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // A caption is cut when its text is wider than its cell: 72 pixels of text in a cell of 60
        // is listed, in a cell of 72 it is not.
        if (list->visualItemRect(item).width() < list->fontMetrics().horizontalAdvance(item->text())) cut << item->text();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

} // namespace

// The touch-panel panes in the main window: a project made through the File
// menu opens its Content, Buttons and Library tabs, the design view and the
// button properties; a button dragged from the themes pane gets a library
// command, and the project saves and reopens to the same bytes.
// Also tests CPV20ContentView, CPV20PropertiesDlg and CPV20ThemeView.
#include "PanelWindowFixture.h"

#include "commands/CJyCmd42.h"
#include "commands/ui/CCommandListDlg.h"
#include "model/ui/CColorComboBox.h"
#include "platform/ui/CDragListCtrl.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppClipboard.h"
#include "model/CMacro.h"
#include "model/ui/CButtonView.h"
#include "model/ui/CImageListCtrl.h"
#include "model/ui/CTabbedChildDlg.h"
#include "shell/ui/MainFrameWindowHost.h"
#include "panel/PV20PaneRules.h"
#include "panel/ui/CPV20ButtonVisualDlg.h"
#include "panel/ui/CPV20ContentView.h"
#include "panel/ui/CPV20NSWSheet.h"
#include "shell/ShellGlobals.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "panel/ui/CPV20ThemeView.h"
#include "panel/ui/CPV20View.h"
#include "platform/settings/Profile.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/Bytes.h"
#include "support/LibraryRows.h"
#include "support/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>

using namespace panelfixture;

namespace {
// The image id of the one theme picture that the themes pane lists in these tests. The drag
// record, the dropped button and the pane's item data are all compared with it.
constexpr uint32_t kDesigner = 0x10001;

// Fixture for the panel panes. BeforeMainFrame writes a command library and two theme files for
// the panes to read. The helpers below then work the panes with mouse, keys and menu commands.
// Several helpers use ASSERT macros, which return from the helper alone, so a caller that must
// stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
class PV20PanesWindow : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        g_bAutoProto = false;
        g_appClipboard.Clear();
        // The library lives below the test's own profile directory. The directory must exist
        // before CreateCommandLibraryIfMissing writes to it, and the path is a global that
        // TearDown empties again.
        g_strLibraryDir = profile.dir.File("Library/");
        Paths::MakeDirs(g_strLibraryDir);
        SetLibraryFileNames(2);
        ASSERT_TRUE(CreateCommandLibraryIfMissing());
        ASSERT_TRUE(OpenCommandLibrary(false));
        {
            // AddModel returns the id that ties the command row to its model, so the model has to
            // be added first. The braces end both record sets before the theme files are made.
            CBCMSet bcm(&g_libraryDb);
            bcm.OpenSet();
            const int id = bcm.AddModel("PIONEER", "DVD", "M1");
            CCmdSet cmd(&g_libraryDb);
            cmd.OpenSet();
            // The name is what PlaceLibraryCommand looks up in the Library tab, and 'F' is the
            // opcode the first test reads back from the button's macro.
            AddRow(cmd, id, "PLAY", 'F', 0x81, Hex("46 00 00 00 10 01 02 03"));
        }
        CButtonGallery theme;
        // Four pictures, of which the pane is expected to list just the last: the background, the
        // source button and the tab button belong to the theme but are not offered for dragging.
        AddFilled(theme, {{PV20_BACKGROUND, 8, 8, 1}, {PV20_SOURCE_BUTTON, 100, 40, 2}, {PV20_TAB_BUTTON_0, 100, 30, 3},
                          {kDesigner, 100, 40, 4}});
        CBtnGalleryImage* designer = theme.FindImage(kDesigner);
        // The label area covers the whole 100 x 40 picture. The name becomes the caption in the
        // pane's list. Both are set through the pointer into the gallery, so they must come before
        // SaveTheme to reach the files.
        designer->m_rcLabel = {0, 0, 100, 40};
        designer->m_strName = "PLAY";
        // The same gallery is stored twice so that a new project finds two themes, listed as
        // ORIGINAL and PLAZA. Tests that write blue.thm as well count on these two being there.
        SaveTheme(theme);
        SaveTheme(theme, "plaza.thm");
        InstallPanelWindows();
    }
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone. Without this check
        // ShowProgram would go on with a main window that may not exist.
        if (HasFatalFailure()) return;
        ShowProgram();
    }
    void TearDown() override
    {
        // The base class takes its part down first; the library database is closed and the globals
        // are reset after that. The globals outlive the fixture, so whatever stayed in them would
        // be seen by the next test in the same process.
        PanelWindowTest::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
        g_appClipboard.Clear();
        // A static member of the document class, so it too would carry over from one test to the
        // next.
        CPV20Doc::s_runPanelProperties = nullptr;
    }
    // Finds a project window by its class name and casts it. The result is null both when the
    // project has no such window and when the window is not a T, so callers check it before use.
    template <class T>
    T* View(CPV20Doc* doc, const char* cls)
    {
        return dynamic_cast<T*>(doc->FindViewOfClass(cls));
    }
    // The tab titles in index order, so a comparison with a vector checks the order of the tabs as
    // well as their names.
    std::vector<std::string> Tabs()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < frame->TabBar()->ItemCount(); ++i)
            titles.push_back(frame->TabBar()->Item(i).title.toStdString());
        return titles;
    }
    // Goes by title, so a test does not depend on the index of a tab. A title that is not there is
    // passed over without a failure; the step that needed the tab is the one that then fails.
    void ShowTab(const char* title)
    {
        for (int i = 0; i < frame->TabBar()->ItemCount(); ++i)
            if (frame->TabBar()->Item(i).title == title) frame->TabBar()->ActivateTab(i);
    }
    // Sends a real mouse click to the tree's viewport, so the selection passes through the tree's
    // own handlers as it does for a user.
    void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        // visualItemRect answers in viewport coordinates. An item scrolled out of sight would give
        // a point outside the viewport, so the scrolling has to come first.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // The popup's own item of a command, as the user would pick it.
    QAction* PopupItem(QMenu& menu, const char* popup, unsigned id)
    {
        frame->IdlePass();
        if (!frame->Router().BuildPopup(&menu, 77, popup)) return nullptr;
        for (QAction* a : menu.actions())
            if (a->data().toUInt() == id) return a;
        return nullptr;
    }
    // The themes pane's first image dragged, and the drag cancelled at once
    // with Esc.
    void DragFirstImageCancelled(CPV20ThemeView* themes)
    {
        // OnBeginDrag returns when the drag has ended, so Esc has to come from a timer started
        // beforehand that fires inside the drag's event loop. The timer repeats every 20 ms, so an
        // Esc that arrives too early is followed by another.
        QTimer esc;
        esc.setInterval(20);
        QObject::connect(&esc, &QTimer::timeout, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(themes->ImageList(), &press);
        });
        esc.start();
        themes->OnBeginDrag(themes->ImageList()->GetItemData(0));
        esc.stop();
    }
    // The library command of this name picked in the Library tab and placed
    // with Enter, as a user places it under the selected button.
    void PlaceLibraryCommand(CPV20Doc* doc, const char* name)
    {
        ShowTab("Library");
        auto* library = View<CCmdLibView>(doc, "CCmdLibView");
        ASSERT_NE(library, nullptr);
        // Searches all levels of the tree for the exact text. Anything but one match fails,
        // because a second item of the same name would leave open which command gets placed.
        const auto found = library->Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        ClickItem(library->Tree(), found.front());
        library->Tree()->setFocus();
        QTest::keyClick(library->Tree(), Qt::Key_Return);
    }
    // Runs the command while `drive` handles the first Pelvanta Properties
    // dialog it shows.
    void RunWithPropertiesDialog(unsigned id, const std::function<void(CPV20PropertiesDlg*)>& drive)
    {
        bool seen = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<CPV20PropertiesDlg*>(QApplication::activeModalWidget());
            if (!dlg || seen) return;
            // Set before `drive` runs: if the driving lets events through, the timer can fire
            // again while the same dialog is still the active one, and must not start a second
            // time.
            seen = true;
            drive(dlg);
        });
        watch.start();
        const bool ran = Run(id);
        watch.stop();
        // Two separate checks: the command found a handler, and the dialog did appear. Without the
        // second, a command that showed nothing would pass with none of the expectations in
        // `drive` ever tried.
        ASSERT_TRUE(ran);
        ASSERT_TRUE(seen);
    }
    // A drag-and-drop of the theme format onto the design view, with no data
    // behind the format: the view takes the image id from the program clipboard.
    void DropOnDesignView(CPV20View* view)
    {
        QMimeData data;
        data.setData(kThemeImageFormat, QByteArray());
        DragInto(view, &data, true);
    }

    MainFrameWindowHost host;
};
} // namespace

// The steps build on each other: a source, a tab in it, a dropped button, a command under the
// button, then save, close, reopen and save again. Each step checks the state the next one relies
// on.
TEST_F(PV20PanesWindow, NewProjectTakesAThemeButtonAndALibraryCommandAndReopensToTheSameBytes)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    // The test never picks this name itself: it expects NewProject to have used it, and reads the
    // saved file from here further down.
    const std::string path = profile.dir.File("House_401.jtp");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Content", "Buttons", "Library"}));
    auto* design = View<CPV20View>(doc, "CPV20View");
    ASSERT_NE(design, nullptr);
    auto* props = View<CTabbedDialogView>(doc, "CTabbedDialogView");
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->GetName(), "PV20PropView");
    // The view sits directly inside its MDI frame, so the parent widget is the frame, and the
    // window title belongs to the frame.
    auto* propsFrame = qobject_cast<QMdiSubWindow*>(props->parentWidget());
    ASSERT_NE(propsFrame, nullptr);
    EXPECT_EQ(propsFrame->windowTitle(), "Pelvanta Button Properties");
    ASSERT_GE(props->GetPageCount(), 1);
    // Pages are looked up by their runtime class, so this check holds wherever the command list
    // stands among the pages; the next one fixes the template of the first page.
    EXPECT_NE(props->FindPageOfClass(CRuntimeClass::FromName("CCommandListDlg")), nullptr);
    EXPECT_EQ(props->GetPage(0)->GetTemplateId(), 16u);

    // The content tree: the project and its one panel.
    auto* content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->topLevelItemCount(), 1);
    QTreeWidgetItem* root = content->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), doc->GetTitle());
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Pelvanta 1");
    EXPECT_EQ(root->child(0)->childCount(), 0);

    // A source through the menu shows in the tree at once; a click on it makes it current.
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    ShowTab("Content");
    ASSERT_EQ(root->child(0)->childCount(), 1);
    // The project, the panel and the source each have their own picture.
    {
        // Each picture is compared with those collected before it, so three items give three
        // comparisons. The count of painted pixels rules out an icon that exists but shows next to
        // nothing.
        std::vector<QImage> kinds;
        for (QTreeWidgetItem* item : {root, root->child(0), root->child(0)->child(0)}) {
            EXPECT_GT(PaintedPixels(item->icon(0)), 40) << item->text(0).toStdString();
            for (const QImage& other : kinds) EXPECT_NE(Picture(item->icon(0)), other);
            kinds.push_back(Picture(item->icon(0)));
        }
    }
    ClickItem(content, root->child(0)->child(0));
    ASSERT_NE(doc->GetCurrentSource(), nullptr);
    EXPECT_EQ(content->currentItem(), root->child(0)->child(0));
    // In a plain QTreeWidget, Up would move from the source to its panel, and Left on an item
    // without children would go to the parent. Here the arrow keys must leave the current item
    // where it is.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right}) {
        QTest::keyClick(content, key);
        EXPECT_EQ(content->currentItem(), root->child(0)->child(0)) << key;
    }
    // The tab goes into the current source, so the click on the source has to come before. The tab
    // is needed in turn by the drop below: a source without one refuses a button.
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    CPV20Source* source = doc->GetCurrentSource();

    // The themes pane: both theme files, the panel's own chosen; only the designer's button.
    auto* themes = View<CPV20ThemeView>(doc, "CPV20ThemeView");
    ASSERT_NE(themes, nullptr);
    // Fills the pane by a direct call, without its tab being shown. The first-session test below
    // gets the same content by showing the Buttons tab and processing events.
    themes->OnInitialUpdate();
    ASSERT_EQ(themes->ThemeCombo()->count(), 2);
    EXPECT_EQ(themes->ThemeCombo()->itemText(0), "ORIGINAL");
    EXPECT_EQ(themes->ThemeCombo()->itemText(1), "PLAZA");
    EXPECT_EQ(themes->ThemeCombo()->currentText(), "ORIGINAL");
    // The theme file has four pictures and the list one. Thumbnails are 32 x 32, whatever the size
    // of the picture, which is 100 x 40 here.
    ASSERT_EQ(themes->ImageList()->count(), 1);
    EXPECT_EQ(themes->ImageList()->GetThumbWidth(), 32);
    EXPECT_EQ(themes->ImageList()->GetThumbHeight(), 32);
    EXPECT_EQ(themes->ImageList()->item(0)->text(), "PLAY");
    EXPECT_EQ(themes->ImageList()->GetItemData(0), kDesigner);

    // Its drag, cancelled at once, leaves the drag record behind.
    DragFirstImageCancelled(themes);
    // Kind, image id and mode together are the record the design view reads at the drop. It has to
    // survive the cancelled drag, as the drop below brings no data of its own.
    EXPECT_EQ(g_appClipboard.m_nKind, CAppClipboard::kindGalleryImage);
    EXPECT_EQ(g_appClipboard.m_nExtra, int(kDesigner));
    EXPECT_EQ(g_appClipboard.m_nMode, CAppClipboard::modeCopy);

    DropOnDesignView(design);
    // A dropped button goes to the front of the list, ahead of the buttons that belong to the
    // source and its tab. Its image id shows that the front one is the new one.
    ASSERT_EQ(source->m_buttons.front()->m_nImageId, kDesigner);
    CPV20Button* button = source->m_buttons.front().get();
    EXPECT_EQ(button->m_position, (POINT{368, 296}));

    // Selecting the button changes nothing in the project.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    ASSERT_FALSE(doc->IsModified());
    auto* sub = qobject_cast<QMdiSubWindow*>(design->parentWidget());
    ASSERT_NE(sub, nullptr);
    frame->MDIClient()->setActiveSubWindow(sub);
    // A rectangle with equal corners stands for a single point, so ToDevice can turn design
    // coordinates into a widget position. With the button at 368, 296, the point 378, 306 lies ten
    // units inside its top left corner.
    QTest::mouseClick(design, Qt::LeftButton, Qt::NoModifier, design->ToDevice(RECT{378, 306, 378, 306}).topLeft());
    ASSERT_EQ(doc->GetCurrentButton(), button);
    EXPECT_FALSE(doc->IsModified());

    // A library command goes under the selected button.
    ASSERT_NO_FATAL_FAILURE(PlaceLibraryCommand(doc, "PLAY"));
    ASSERT_NE(doc->GetCurrentMacro(), nullptr);
    ASSERT_EQ(doc->GetCurrentMacro()->GetSize(), 1);
    // The opcode comes from the library row written in BeforeMainFrame, so the macro holds that
    // very command and not just some entry.
    EXPECT_EQ(doc->GetCurrentMacro()->GetAt(0)->GetOpcode(), 'F');
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(Run(ID_FILE_SAVE));
    // These bytes are the reference. After the reopening the project is saved over the same file
    // and compared, so anything that loading drops, adds or reorders shows as a difference.
    const Bytes saved = ReadWholeFile(path);
    ASSERT_TRUE(Run(ID_FILE_CLOSE));
    ASSERT_EQ(OpenDoc(), nullptr);
    // The fake file dialog takes its answer from this queue, so the path has to be there before
    // the command asks for it.
    fakes.files.choices.push_back(path);
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Content", "Buttons", "Library"}));
    // Closing ended the old project with its windows. The document and the view have to be fetched
    // again, and none of the earlier pointers to them or to the button may be used from here on.
    content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->topLevelItem(0)->child(0)->childCount(), 1);
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(ReadWholeFile(path), saved);

    // Saved under another name, the tree's root takes the new title.
    ASSERT_TRUE(doc->OnSaveDocument(profile.dir.File("Other_401.jtp")));
    EXPECT_EQ(content->topLevelItem(0)->text(0), "Other_401.jtp");
}

TEST_F(PV20PanesWindow, AThemeChosenInThePaneLoadsOrSaysWhyNot)
{
    // Three pictures, one of them the background, so the pane is expected to list two. The files
    // are written before NewProject, so that they are on disk when the pane collects its themes.
    CButtonGallery blue;
    blue.Add(Filled(PV20_BACKGROUND, 8, 8, 1));
    blue.Add(Filled(0x10002, 40, 40, 5));
    blue.Add(Filled(0x10003, 40, 40, 6));
    blue.SaveToFile(profile.dir.File("PV20/Themes/blue.thm"));
    std::ofstream(profile.dir.File("PV20/Themes/Cut.thm"), std::ios::binary) << std::string("\x01\x04Cu", 4);
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    auto* themes = View<CPV20ThemeView>(doc, "CPV20ThemeView");
    ASSERT_NE(themes, nullptr);
    themes->OnInitialUpdate();
    QComboBox* combo = themes->ThemeCombo();
    ASSERT_EQ(combo->count(), 4);   // BLUE, CUT, ORIGINAL, PLAZA
    // Cleared after the set-up, so that the flag tells whether the choice of a theme changed the
    // project.
    doc->SetModifiedFlag(false);

    // setCurrentIndex alone does not emit `activated`, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand to reach the pane's handler.
    auto choose = [&](const char* name) {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    };
    choose("BLUE");
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "BLUE");
    EXPECT_EQ(themes->ImageList()->count(), 2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(fakes.messages.shown.empty());

    // A theme that cannot be loaded must change nothing. The flag is cleared again so that this
    // choice is judged by itself; panel, combo box and image list must all still show BLUE
    // afterwards, with the project unmodified.
    doc->SetModifiedFlag(false);
    choose("CUT");
    // One box, with what is wrong with the file.
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.Last(),
              "Unable to load the theme CUT!\n\nUnexpected end of file while reading " + profile.dir.File("PV20/Themes/Cut.thm") + ".");
    // The whole type is compared, so the box must have a lone OK button as well as the exclamation
    // icon.
    EXPECT_EQ(fakes.messages.shown[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(doc->GetCurrentPanel()->m_strThemeName, "BLUE");
    EXPECT_EQ(combo->currentText(), "BLUE");
    EXPECT_EQ(themes->ImageList()->count(), 2);
    EXPECT_FALSE(doc->IsModified());
}

// The theme list names the theme of the panel shown, whichever panel the
// user goes to in the content tree.
TEST_F(PV20PanesWindow, TheThemeListFollowsThePanelChosen)
{
    CButtonGallery blue;
    blue.Add(Filled(PV20_BACKGROUND, 8, 8, 1));
    blue.SaveToFile(profile.dir.File("PV20/Themes/blue.thm"));
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    auto* themes = View<CPV20ThemeView>(doc, "CPV20ThemeView");
    ASSERT_NE(themes, nullptr);
    themes->OnInitialUpdate();
    QComboBox* combo = themes->ThemeCombo();
    // Kept before the second panel exists, since adding one makes that the current panel. It is
    // compared at the end to show that the first panel started out with the original theme.
    const std::string first = doc->GetCurrentPanel()->m_strThemeName;
    ASSERT_TRUE(Run(ID_PV20_ADD_PANEL));
    ASSERT_EQ(doc->m_panels.size(), 2u);
    const int i = combo->findText("BLUE");
    ASSERT_GE(i, 0);
    // The new panel is the current one now, so BLUE goes to it and the first panel keeps its
    // theme. The two panels must differ, or the loop below could not tell whether the list
    // follows.
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    ASSERT_EQ(doc->GetCurrentPanel()->m_strThemeName, "BLUE");
    auto* content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_NE(content, nullptr);
    ShowTab("Content");
    QTreeWidgetItem* root = content->topLevelItem(0);
    // Starts with panel 1 still current and goes 0, 1, 0, so the list has to change at each click
    // and in both directions.
    for (int panel : {0, 1, 0}) {
        SCOPED_TRACE(panel);
        ClickItem(content, root->child(panel));
        ASSERT_EQ(doc->GetCurrentPanel(), doc->m_panels[size_t(panel)].get());
        const std::string shown = combo->currentText().toStdString();
        // The name shown and the name stored are compared through PV20SameTheme, because they need
        // not be spelled alike. The next line then fixes the exact text in the list.
        EXPECT_TRUE(PV20SameTheme(shown, doc->GetCurrentPanel()->m_strThemeName)) << shown;
        EXPECT_EQ(shown, panel == 0 ? "ORIGINAL" : "BLUE");
    }
    EXPECT_TRUE(PV20SameTheme("ORIGINAL", first)) << first;
}

// Button Properties follow the selection when it goes without a button
// being chosen: a click on another source in the tree, and Cut.
TEST_F(PV20PanesWindow, ButtonPropertiesLetGoOfAButtonNoLongerSelected)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    CPV20Panel* panel = doc->GetCurrentPanel();
    CPV20Source* first = panel->m_sources[0].get();
    // Names the first source as current explicitly, so that the tab and the button go there and
    // the second source stays free for the click that takes the selection away.
    panel->SetCurrentSourceId(first->m_nSourceId);
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    // Places the button straight through the document. The drag has its own test, and this one
    // just needs a button with a label to show.
    doc->ApplyGalleryImage(kDesigner);
    CPV20Button* button = first->m_buttons.front().get();
    button->SetLabel("VOL");
    auto* design = View<CPV20View>(doc, "CPV20View");
    auto* content = View<CPV20ContentView>(doc, "CPV20ContentView");
    auto* props = View<CTabbedDialogView>(doc, "CTabbedDialogView");
    ASSERT_TRUE(design && content && props);
    auto* page = dynamic_cast<CPV20ButtonVisualDlg*>(props->FindPageOfClass(CRuntimeClass::FromName("CPV20ButtonVisualDlg")));
    auto* commands = dynamic_cast<CCommandListDlg*>(props->FindPageOfClass(CRuntimeClass::FromName("CCommandListDlg")));
    ASSERT_TRUE(page && commands);
    QTreeWidgetItem* panelItem = content->topLevelItem(0)->child(0);
    ASSERT_EQ(panelItem->childCount(), 2);

    // A point ten units inside the button, worked out once. It stays good for both rounds because
    // nothing in this test moves the button.
    const QPoint onButton = design->ToDevice(RECT{button->m_position.x + 10, button->m_position.y + 10,
                                                  button->m_position.x + 10, button->m_position.y + 10}).topLeft();
    // Brings the window to the state both rounds start from: the button selected, its label on the
    // page, and at least one command in the list. Without these, finding the page empty afterwards
    // would prove nothing.
    auto selectButton = [&] {
        ShowTab("Content");
        ClickItem(content, panelItem->child(0));
        frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(design->parentWidget()));
        QTest::mouseClick(design, Qt::LeftButton, Qt::NoModifier, onButton);
        ASSERT_EQ(doc->GetCurrentButton(), button);
        ASSERT_EQ(page->TextBox()->text(), "VOL");
        ASSERT_TRUE(page->TextBox()->isEnabled());
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(5);
        ASSERT_TRUE(doc->AddCommand(delay));
        ASSERT_GT(commands->List()->GetItemCount(), 0);
        // Comes last, because adding the command modifies the project. From here on a set flag
        // means that a later step wrote to it.
        doc->SetModifiedFlag(false);
    };
    // Typing into the Name page reaches no button, and the page shows none.
    auto expectNoButtonShown = [&] {
        EXPECT_EQ(doc->GetCurrentButton(), nullptr);
        EXPECT_TRUE(page->TextBox()->text().isEmpty());
        EXPECT_FALSE(page->TextBox()->isEnabled());
        EXPECT_FALSE(page->SizeList()->isEnabled());
        EXPECT_FALSE(page->FontList()->isEnabled());
        EXPECT_FALSE(page->ColourCombo()->isEnabled());
        EXPECT_EQ(commands->List()->GetItemCount(), 0);
        // Page 1 is the one with the text box. It is brought to the front so that the typing goes
        // where a user would type.
        props->ShowPage(1);
        page->TextBox()->setFocus();
        QTest::keyClicks(page->TextBox(), "XY");
        EXPECT_TRUE(page->TextBox()->text().isEmpty());
        // Looks through the buttons of all sources in the panel, so the text is noticed even if it
        // landed on a button other than the one that was shown.
        for (const auto& s : panel->m_sources)
            for (const auto& b : s->m_buttons) EXPECT_EQ(b->m_strLabel.find("XY"), std::string::npos);
        EXPECT_FALSE(doc->IsModified());
    };

    ASSERT_NO_FATAL_FAILURE(selectButton());
    ShowTab("Content");
    ClickItem(content, panelItem->child(1));
    ASSERT_EQ(doc->GetCurrentSource(), panel->m_sources[1].get());
    expectNoButtonShown();
    EXPECT_EQ(button->m_strLabel, "VOL");

    // Selects the button afresh, as the first round ended on the other source. `button` is good up
    // to the cut and is not used after it, since the source gives the button up there.
    ASSERT_NO_FATAL_FAILURE(selectButton());
    QMenu menu;
    QAction* cut = PopupItem(menu, "PV20 View", ID_PV20_EDIT_CUT);
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->isEnabled());
    cut->trigger();
    ASSERT_EQ(first->m_buttons.size(), 2u);   // the source's and the tab's
    // The cut itself modifies the project. Clearing the flag here lets expectNoButtonShown judge
    // the typing alone.
    doc->SetModifiedFlag(false);
    // The clipboard owns this object and the test just looks at it. Its label is checked after the
    // typing, because a page still tied to the cut button could write there without the project
    // showing it.
    const CPV20Button* cutCopy = static_cast<const CPV20Button*>(g_appClipboard.m_pObject.get());
    ASSERT_NE(cutCopy, nullptr);
    expectNoButtonShown();
    EXPECT_EQ(cutCopy->m_strLabel, "VOL");
}

TEST_F(PV20PanesWindow, PelvantaPropertiesThroughTheMenuStoreTheChosenSleepAndAddress)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // The address is shown as two hexadecimal digits: 0x2A appears as "2A", and the choice of "FF"
    // below is stored as 255.
    doc->GetCurrentPanel()->m_nAddress = 0x2A;
    EXPECT_EQ(frame->Router().Action(ID_PV20_PANEL_PROPERTIES)->shortcut(), QKeySequence(Qt::Key_F4));

    doc->SetModifiedFlag(false);
    ASSERT_NO_FATAL_FAILURE(RunWithPropertiesDialog(ID_PV20_PANEL_PROPERTIES, [&](CPV20PropertiesDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Pelvanta Properties");
        EXPECT_EQ(dlg->AddressCombo()->currentText(), "2A");
        EXPECT_EQ(dlg->SleepCombo()->currentText(), "Always On");
        EXPECT_EQ(dlg->SleepCombo()->count(), 29);
        EXPECT_EQ(dlg->DescriptionEdit()->text(), "Pelvanta 1");
        // The custom picture box starts clear, Import and "Preview:" off.
        EXPECT_TRUE(dlg->GetDlgItem(IDC_PV20_PROP_CUSTOM)->isEnabled());
        EXPECT_FALSE(dlg->GetDlgItem(IDC_PV20_PROP_IMPORT)->isEnabled());
        EXPECT_FALSE(dlg->GetDlgItem(IDC_PV20_PROP_PREVIEW_TEXT)->isEnabled());
        // The panel stores the position in the list and not the time: choosing "01 : 30" is read
        // back as index 18. The entry is found by its text, so the check on 18 fails if the order
        // of the list changes.
        dlg->SleepCombo()->setCurrentIndex(dlg->SleepCombo()->findText("01 : 30"));
        dlg->AddressCombo()->setCurrentIndex(dlg->AddressCombo()->findText("FF"));
        dlg->DescriptionEdit()->setText("Den");
        dlg->accept();
    }));
    EXPECT_EQ(doc->GetCurrentPanel()->m_nSleepIndex, 18);
    EXPECT_EQ(doc->GetCurrentPanel()->m_nAddress, 255);
    EXPECT_EQ(doc->GetCurrentPanel()->m_strName, "Den");
    EXPECT_TRUE(doc->IsModified());
    auto* content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_NE(content, nullptr);
    // The description is the panel's name, so the tree has to take up the new text without being
    // rebuilt by the test.
    EXPECT_EQ(content->topLevelItem(0)->child(0)->text(0), "Den");
}

namespace {
// Appends the n lowest bytes of v, lowest first, as bitmap files store their numbers. For example,
// 0x00FF0000 with n = 4 gives 00 00 FF 00. n may be at most 4, the size of v.
void Le(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// A bottom-up bitmap file of 2 x 2 pixels, written field by field: 8 bits
// with a 256-entry colour table whose entry 1 is pure red and every pixel 1,
// or 24 bits of pure red pixels.
Bytes TwoByTwoBitmap(int bits)
{
    const uint32_t table = bits == 8 ? 1024 : 0;
    // Rows in a bitmap file are padded to a multiple of four bytes: two pixels take 2 bytes at 8
    // bits, padded to 4, and 6 bytes at 24 bits, padded to 8.
    const uint32_t stride = bits == 8 ? 4 : 8;
    // File header, information header and colour table come before the pixels. At 8 bits that is
    // 14 + 40 + 1024 = 1078, and the file has 1078 + 2 * 4 = 1086 bytes; at 24 bits it is 54 and
    // 70.
    const uint32_t offset = 14 + 40 + table;
    Bytes b{'B', 'M'};
    Le(b, offset + 2 * stride, 4);   // file size
    Le(b, 0, 4);
    Le(b, offset, 4);
    Le(b, 40, 4);                    // information header
    Le(b, 2, 4);                     // width
    Le(b, 2, 4);                     // height
    Le(b, 1, 2);                     // planes
    Le(b, uint32_t(bits), 2);
    Le(b, 0, 4);                     // no compression
    Le(b, 2 * stride, 4);
    Le(b, 0, 4);
    Le(b, 0, 4);
    Le(b, bits == 8 ? 256 : 0, 4);
    Le(b, 0, 4);
    for (uint32_t i = 0; i < table / 4; ++i) Le(b, i == 1 ? 0x00FF0000u : 0u, 4);   // blue, green, red, 0
    // Both rows are the same, so the bottom-up order makes no difference to the picture. The last
    // two bytes of each row are padding, and the 24-bit pixels are stored as blue, green, red.
    for (int row = 0; row < 2; ++row) {
        if (bits == 8) b.insert(b.end(), {1, 1, 0, 0});
        else b.insert(b.end(), {0, 0, 255, 0, 0, 255, 0, 0});
    }
    return b;
}
} // namespace

TEST_F(PV20PanesWindow, TheCustomPictureIsImportedPreviewedAndDiscardedThroughTheDialogsControls)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    const std::string good = profile.dir.File("good.bmp");
    const std::string deep = profile.dir.File("deep.bmp");
    const std::string cut = profile.dir.File("cut.bmp");
    WriteFileAtomically(good, TwoByTwoBitmap(8));
    WriteFileAtomically(deep, TwoByTwoBitmap(24));
    // Leaves 1083 of 1086 bytes while the header still gives the full size. The headers and the
    // colour table are whole, and just the pixels run short.
    Bytes truncated = TwoByTwoBitmap(8);
    truncated.resize(truncated.size() - 3);
    WriteFileAtomically(cut, truncated);
    const std::string reason = "Unable to Import Image!\n\nReason: ";

    int opened = 0;
    // The project as it would be stored now. It is compared after both dialogs have closed, to
    // show that the picture never reached it.
    const Bytes before = Store(*doc);
    QTimer watch;
    watch.setInterval(10);
    // Serves two openings, so the mark sits on the dialog object and not in a local flag: a new
    // dialog lacks the property and is handled once more. It is set first, since the steps below
    // can let the timer fire again.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<CPV20PropertiesDlg*>(QApplication::activeModalWidget());
        if (!dlg || dlg->property("seen").toBool()) return;
        dlg->setProperty("seen", true);
        ++opened;
        auto* box = qobject_cast<QCheckBox*>(dlg->GetDlgItem(IDC_PV20_PROP_CUSTOM));
        auto* import = qobject_cast<QPushButton*>(dlg->GetDlgItem(IDC_PV20_PROP_IMPORT));
        QWidget* previewText = dlg->GetDlgItem(IDC_PV20_PROP_PREVIEW_TEXT);
        // Within this handler `frame` is the rectangle of the preview and hides the fixture's main
        // window of that name.
        const QRect frame = dlg->GetDlgItem(IDC_PV20_PROP_PREVIEW)->geometry();
        // Draws the dialog into an image and looks at the middle of the preview. Pure red is the
        // colour of the good bitmap, so this tells a drawn picture from an empty preview.
        auto previewIsRed = [&] {
            const QImage shot = dlg->grab().toImage();
            return QColor(shot.pixel(frame.center())) == QColor(255, 0, 0);
        };
        // Nothing was kept from the first opening.
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(previewIsRed());
        // The second opening is there for the two checks above: box clear and no picture, although
        // the first dialog was closed with OK while it held one.
        if (opened == 2) {
            dlg->reject();
            return;
        }
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->isChecked());
        EXPECT_TRUE(import->isEnabled());
        EXPECT_TRUE(previewText->isEnabled());

        // A 256-colour bitmap of any size is stretched to 732 x 484 and previewed.
        fakes.files.choices.push_back(good);
        QTest::mouseClick(import, Qt::LeftButton);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        EXPECT_EQ(fakes.files.requests.back().filter, "256-Color Bitmap Files (*.bmp)|*.bmp||");
        EXPECT_EQ(fakes.files.requests.back().defaultExt, "bmp");
        ASSERT_NE(dlg->m_pImage, nullptr);
        // The file has 2 x 2 pixels, so this size can only come from the stretching. A
        // single-colour picture stays pure red however it is stretched.
        EXPECT_EQ(dlg->m_pImage->GetWidth(), 732);
        EXPECT_EQ(dlg->m_pImage->GetHeight(), 484);
        EXPECT_TRUE(previewIsRed());

        // Refusals say why and leave no picture.
        const struct { const std::string* file; const char* why; } refused[] = {
            {&deep, "The file is either corrupt or not a 256-Color Bitmap file!"},
            {&cut, "File size appears smaller than expected!"},
        };
        for (const auto& r : refused) {
            // Emptied for each file, so that the count of one below stands for this import alone.
            fakes.messages.shown.clear();
            fakes.files.choices.push_back(*r.file);
            QTest::mouseClick(import, Qt::LeftButton);
            ASSERT_EQ(fakes.messages.shown.size(), 1u) << r.why;
            EXPECT_EQ(fakes.messages.Last(), reason + r.why);
            // The mask keeps the icon bits of the message box type, so the set of buttons does not
            // matter to this check.
            EXPECT_EQ(fakes.messages.shown.back().type & 0xF0u, unsigned(MB_ICONEXCLAMATION));
            // On the first refusal a good picture was loaded just before, so this also shows that
            // a refused file takes the earlier picture away.
            EXPECT_EQ(dlg->m_pImage, nullptr);
            EXPECT_FALSE(previewIsRed());
        }

        // Clearing the box discards the picture and turns Import off.
        fakes.files.choices.push_back(good);
        QTest::mouseClick(import, Qt::LeftButton);
        ASSERT_TRUE(previewIsRed());
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(dlg->m_pImage, nullptr);
        EXPECT_FALSE(import->isEnabled());
        EXPECT_FALSE(previewText->isEnabled());
        EXPECT_FALSE(previewIsRed());
        // Ticked again and closed with OK: the project keeps nothing of it.
        QTest::mouseClick(box, Qt::LeftButton);
        fakes.files.choices.push_back(good);
        QTest::mouseClick(import, Qt::LeftButton);
        dlg->accept();
    });
    watch.start();
    ASSERT_TRUE(Run(ID_PV20_PANEL_PROPERTIES));
    ASSERT_TRUE(Run(ID_PV20_PANEL_PROPERTIES));
    watch.stop();
    // Without this count, a dialog that never appeared would pass, because the expectations sit
    // inside the timer's handler.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Store(*doc), before);
}

TEST_F(PV20PanesWindow, ButtonPropertiesShowAndHideAndTheContentPopupRenamesAndDeletes)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // The check mark of the action is brought up to date in an idle pass, which is why one
    // precedes each look at isChecked in this test.
    frame->IdlePass();
    EXPECT_TRUE(frame->Router().Action(ID_PV20_BUTTON_PROPERTIES)->isChecked());
    // At their first places the design view and the button properties leave
    // each other in sight.
    {
        // Lets the windows settle before their places are read. The rectangles compared are those
        // of the two MDI frames, which share one coordinate system.
        QCoreApplication::processEvents();
        auto* design = dynamic_cast<QWidget*>(doc->FindViewOfClass("CPV20View"));
        auto* props = dynamic_cast<QWidget*>(doc->FindViewOfClass("CTabbedDialogView"));
        ASSERT_TRUE(design && props);
        EXPECT_TRUE(design->isVisible() && props->isVisible());
        EXPECT_FALSE(design->parentWidget()->geometry().intersects(props->parentWidget()->geometry()));
    }
    // The same command hides and shows the window. Hidden means gone: the project no longer finds
    // a view of that class, and showing it again creates a new one.
    ASSERT_TRUE(Run(ID_PV20_BUTTON_PROPERTIES));
    frame->IdlePass();
    EXPECT_FALSE(frame->Router().Action(ID_PV20_BUTTON_PROPERTIES)->isChecked());
    EXPECT_EQ(doc->FindViewOfClass("CTabbedDialogView"), nullptr);
    ASSERT_TRUE(Run(ID_PV20_BUTTON_PROPERTIES));
    frame->IdlePass();
    EXPECT_TRUE(frame->Router().Action(ID_PV20_BUTTON_PROPERTIES)->isChecked());
    EXPECT_NE(doc->FindViewOfClass("CTabbedDialogView"), nullptr);
    // The window has no close box; closed all the same, it loses its check
    // mark, and one press brings it back.
    {
        auto* props = dynamic_cast<QWidget*>(doc->FindViewOfClass("CTabbedDialogView"));
        auto* sub = qobject_cast<QMdiSubWindow*>(props->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
        sub->close();
        // A closed MDI window is deleted later, through a posted event that waits for the event
        // loop. Sending it by hand makes the deletion happen here. `props` and `sub` end with the
        // braces, so neither can be used after it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(doc->FindViewOfClass("CTabbedDialogView"), nullptr);
    frame->IdlePass();
    EXPECT_FALSE(frame->Router().Action(ID_PV20_BUTTON_PROPERTIES)->isChecked());
    ASSERT_TRUE(Run(ID_PV20_BUTTON_PROPERTIES));
    frame->IdlePass();
    EXPECT_NE(doc->FindViewOfClass("CTabbedDialogView"), nullptr);
    EXPECT_TRUE(frame->Router().Action(ID_PV20_BUTTON_PROPERTIES)->isChecked());

    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    auto* content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_NE(content, nullptr);
    QTreeWidgetItem* panelItem = content->topLevelItem(0)->child(0);
    ASSERT_EQ(panelItem->childCount(), 1);

    // Closed, the design view takes Add Source with it; a click on a source brings it back.
    doc->SetDesignViewClosed(true);
    EXPECT_EQ(doc->FindViewOfClass("CPV20View"), nullptr);
    // With the design view gone nobody handles Add Source, so Run reports false.
    EXPECT_FALSE(Run(ID_PV20_ADD_SOURCE));
    ShowTab("Content");
    ClickItem(content, panelItem->child(0));
    EXPECT_NE(doc->FindViewOfClass("CPV20View"), nullptr);
    EXPECT_FALSE(doc->IsDesignViewClosed());
    // The view made anew takes the menu's commands again, also after the old
    // one, closed while it was the active window, has gone.
    {
        auto* view = dynamic_cast<QWidget*>(doc->FindViewOfClass("CPV20View"));
        frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
        doc->SetDesignViewClosed(true);
        // An idle pass on each side of the deletion: the first meets the closed window while it
        // still waits to be deleted, the second comes when it is gone. Neither may disturb the
        // window made next.
        frame->IdlePass();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame->IdlePass();
        ClickItem(content, panelItem->child(0));
        ASSERT_NE(doc->FindViewOfClass("CPV20View"), nullptr);
        EXPECT_NE(doc->m_pDesign, nullptr);
        // Kept so that the added source can be found at the end of the tree, at index `sources`,
        // and deleted again. The steps after this block count on having a single source.
        const size_t sources = doc->GetCurrentPanel()->m_sources.size();
        ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
        ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), sources + 1);
        ASSERT_EQ(panelItem->childCount(), int(sources + 1));
        ClickItem(content, panelItem->child(int(sources)));
        frame->IdlePass();
        QMenu menu;
        QAction* del = PopupItem(menu, "Content View", ID_PV20_CONTENT_DELETE);
        ASSERT_NE(del, nullptr);
        del->trigger();
        ASSERT_EQ(panelItem->childCount(), int(sources));
    }

    // The pane's popup, with its frame the active window.
    frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(content->parentWidget()));
    ClickItem(content, panelItem->child(0));
    {
        QMenu menu;
        QAction* rename = PopupItem(menu, "Content View", ID_PV20_CONTENT_RENAME);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->text(), "Edit Description");
        ASSERT_TRUE(rename->isEnabled());
        // Queues the answer for the fake prompt, which would otherwise count as cancelled, as the
        // first-session test shows with an empty list.
        fakes.dialogs.promptAnswers = {"Den"};
        rename->trigger();
    }
    EXPECT_EQ(doc->GetCurrentPanel()->m_sources.front()->m_strName, "Den");
    EXPECT_EQ(panelItem->child(0)->text(0).toStdString(), PV20SourceItemText(*doc->GetCurrentPanel()->m_sources.front()));
    // Without a selection, Rename is off and named so again.
    content->SelectItem(nullptr);
    {
        QMenu menu;
        QAction* rename = PopupItem(menu, "Content View", ID_PV20_CONTENT_RENAME);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->text(), "Rename");
        EXPECT_FALSE(rename->isEnabled());
    }
    // The item had its selection taken away just above, and Delete acts on the selected one, so it
    // is clicked again.
    ClickItem(content, panelItem->child(0));
    {
        QMenu menu;
        QAction* del = PopupItem(menu, "Content View", ID_PV20_CONTENT_DELETE);
        ASSERT_NE(del, nullptr);
        ASSERT_TRUE(del->isEnabled());
        del->trigger();
    }
    EXPECT_TRUE(doc->GetCurrentPanel()->m_sources.empty());
    EXPECT_EQ(panelItem->childCount(), 0);

    // Undone, the panel is made anew from its snapshot and the tree follows it.
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    ASSERT_EQ(content->topLevelItemCount(), 1);
    ASSERT_EQ(content->topLevelItem(0)->childCount(), 1);
    ASSERT_EQ(content->topLevelItem(0)->child(0)->childCount(), 1);
    EXPECT_EQ(content->topLevelItem(0)->child(0)->child(0)->text(0).toStdString(),
              PV20SourceItemText(*doc->GetCurrentPanel()->m_sources.front()));
}

// The whole first session of a new user, through the main window's actions
// and the project's own windows only.
TEST_F(PV20PanesWindow, ANewUsersFirstProjectThroughTheMenusAndPanes)
{
    // A DVD template and a library code set of its type.
    const std::string templates = profile.dir.File("PV20/Templates/Source/");
    std::filesystem::create_directories(templates);
    g_strPV20SourceTemplateDir = templates;
    {
        // A panel outside any project, used just to make a source that can be saved as a template.
        // Its name "OLD" must not turn up later, since the wizard takes the name from the file and
        // then from the user.
        CPV20Panel made;
        CPV20Source* s = made.AddSource("OLD", 3);
        // The same type, 6, is given to the library rows below, so the wizard has a code set to
        // offer for this template, and the finished source is checked for it.
        s->m_nComponentType = 6;
        s->AddTab("Main");
        ASSERT_TRUE(s->SaveToFile(templates + "Dvd.tem"));
        CBCMSet bcm(&g_libraryDb);
        bcm.Open();
        for (uint8_t recordType : {uint8_t(BCM_COMPONENT), uint8_t(BCM_MODEL)})
            AddRow(bcm, recordType, "DENON", "", recordType == BCM_MODEL ? "DV-1" : "", 6);
    }

    // File › New › "PV-2.0 Project", as the menu holds it.
    QAction* newPv20 = nullptr;
    // Walks the menu bar by the visible texts, without the '&' that marks the shortcut letter. The
    // action stays null if any level is missing, which the check below reports.
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu() && top->text().remove('&') == "File")
            for (QAction* a : top->menu()->actions())
                if (a->menu() && a->text().remove('&') == "New")
                    for (QAction* n : a->menu()->actions())
                        if (n->text() == "PV-2.0 Project") newPv20 = n;
    ASSERT_NE(newPv20, nullptr);
    const std::string path = profile.dir.File("House_401.jtp");
    fakes.files.choices.push_back(path);
    frame->IdlePass();
    newPv20->trigger();
    CPV20Doc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Content", "Buttons", "Library"}));
    auto* design = View<CPV20View>(doc, "CPV20View");
    ASSERT_NE(design, nullptr);
    auto* content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_NE(content, nullptr);

    // Every command of the project where the user finds it.
    {
        // Collects the command ids of a menu or toolbar, leaving out separators and submenus,
        // which are not commands of their own. As a set it ignores order and repetition.
        auto idsOf = [](const QList<QAction*>& actions) {
            std::set<unsigned> ids;
            for (QAction* a : actions)
                if (!a->isSeparator() && !a->menu()) ids.insert(a->data().toUInt());
            return ids;
        };
        std::set<unsigned> menu;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() && top->text() == "PV-2.0") menu = idsOf(top->menu()->actions());
        EXPECT_EQ(menu, (std::set<unsigned>{32787, 32813, 32788, 32814, 32811, 32812, 32834, 32776, 32919, 32900}));
        const std::set<unsigned> tools = idsOf(frame->MainToolBar()->actions());
        // The toolbar is shared with other commands, so it is just asked for these ids, while the
        // menu and the popup must match their sets exactly.
        for (unsigned id : {32911u, 32787u, 32788u, 32814u, 32919u, 32900u}) EXPECT_TRUE(tools.count(id)) << id;
        QMenu popup;
        ASSERT_TRUE(frame->Router().BuildPopup(&popup, 77, "Content View"));
        EXPECT_EQ(idsOf(popup.actions()), (std::set<unsigned>{32787, 32811, 32788, 32812, 32816, 32792}));
        const struct {
            unsigned id;
            const char* text;
            Qt::Key key;
        } keys[] = {{32787, "Add &Source", Qt::Key_F2}, {32788, "Add &Tab", Qt::Key_F3},
                    {32814, "Pelvanta Properties", Qt::Key_F4}, {32813, "New Source Wizard...", Qt::Key(0)}};
        for (const auto& k : keys) {
            QAction* a = frame->Router().Action(k.id);
            EXPECT_EQ(a->text(), k.text) << k.id;
            // A key of 0 marks a command without a shortcut to check, as for the wizard.
            if (k.key) {
                EXPECT_EQ(a->shortcut(), QKeySequence(k.key)) << k.id;
            }
        }
    }

    // The wizard: the template, a typed name, a code set, Finish.
    bool driven = false;
    // Queued before the command runs, as Run waits until the wizard closes; the handler fires from
    // the wizard's own event loop. If another window is active then, it returns with `driven`
    // still false and the test fails below.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget());
        if (!sheet) return;
        ASSERT_EQ(sheet->TemplateList()->count(), 1);
        EXPECT_EQ(sheet->TemplateList()->item(0)->text(), "DVD");
        sheet->TemplateList()->setCurrentRow(0);
        QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
        // The page starts with the template's name, so the text is selected first and the typing
        // replaces it instead of adding to it. The description is treated the same way.
        EXPECT_EQ(sheet->NameEdit()->text(), "DVD");
        sheet->NameEdit()->selectAll();
        QTest::keyClicks(sheet->NameEdit(), "Den");
        EXPECT_EQ(sheet->DescriptionEdit()->text(), "Description");
        sheet->DescriptionEdit()->selectAll();
        QTest::keyClicks(sheet->DescriptionEdit(), "Sony DVP-NS900V");
        QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
        EXPECT_EQ(sheet->BrandList()->currentText(), "DENON");
        ASSERT_NE(sheet->CodeSetTree()->topLevelItem(0), nullptr);
        sheet->CodeSetTree()->setCurrentItem(sheet->CodeSetTree()->topLevelItem(0));
        // Set after the checks and before the click that ends the wizard, so true means that the
        // steps up to Finish went through.
        driven = true;
        QTest::mouseClick(sheet->FinishButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Run(ID_PV20_NEW_SOURCE_WIZARD));
    ASSERT_TRUE(driven);
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    CPV20Source* source = doc->GetCurrentPanel()->m_sources.front().get();
    // The typed name labels the source button, the description is the
    // source's name: the tree shows both, and "Edit Description" edits it.
    EXPECT_EQ(source->GetSourceButton()->m_strLabel, "Den");
    EXPECT_EQ(source->m_strName, "Sony DVP-NS900V");
    EXPECT_EQ(source->m_nComponentType, 6);
    QTreeWidgetItem* panelItem = content->topLevelItem(0)->child(0);
    ASSERT_EQ(panelItem->childCount(), 1);
    EXPECT_EQ(panelItem->child(0)->text(0), "Den (Sony DVP-NS900V)");

    // The source chosen in the tree; a tab; a button dragged from the themes pane.
    ShowTab("Content");
    ClickItem(content, panelItem->child(0));
    ASSERT_EQ(doc->GetCurrentSource(), source);
    {
        QMenu menu;
        QAction* edit = PopupItem(menu, "Content View", ID_PV20_CONTENT_RENAME);
        ASSERT_NE(edit, nullptr);
        fakes.dialogs.promptAnswers.clear();   // cancelled
        edit->trigger();
        // Shows that the prompt did appear, and guards the calls of back() below, which need a
        // list that is not empty. The cancelled prompt must leave the source's name as it was.
        ASSERT_FALSE(fakes.dialogs.promptTitles.empty());
        EXPECT_EQ(fakes.dialogs.promptTitles.back(), "Edit Description");
        EXPECT_EQ(fakes.dialogs.promptTexts.back(), "Sony DVP-NS900V");
        EXPECT_EQ(source->m_strName, "Sony DVP-NS900V");
    }
    // Compared as a difference, since the template already brought a tab of its own.
    const int tabs = source->GetTabCount();
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    EXPECT_EQ(source->GetTabCount(), tabs + 1);
    auto* themes = View<CPV20ThemeView>(doc, "CPV20ThemeView");
    ASSERT_NE(themes, nullptr);
    ShowTab("Buttons");
    // Lets the pane fill itself once its tab is shown, as for a user; OnInitialUpdate is not
    // called by hand here.
    QApplication::processEvents();
    ASSERT_EQ(themes->ImageList()->count(), 1);
    DragFirstImageCancelled(themes);
    DropOnDesignView(design);
    ASSERT_EQ(source->m_buttons.front()->m_nImageId, kDesigner);
    CPV20Button* button = source->m_buttons.front().get();

    // Selecting it marks nothing.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    ASSERT_FALSE(doc->IsModified());
    frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(design->parentWidget()));
    const QPoint onButton = design->ToDevice(RECT{button->m_position.x + 10, button->m_position.y + 10,
                                                  button->m_position.x + 10, button->m_position.y + 10}).topLeft();
    QTest::mouseClick(design, Qt::LeftButton, Qt::NoModifier, onButton);
    ASSERT_EQ(doc->GetCurrentButton(), button);
    EXPECT_FALSE(doc->IsModified());

    // The "Name" page of the project's own button-properties window.
    auto* props = View<CTabbedDialogView>(doc, "CTabbedDialogView");
    ASSERT_NE(props, nullptr);
    auto* page = dynamic_cast<CPV20ButtonVisualDlg*>(props->FindPageOfClass(CRuntimeClass::FromName("CPV20ButtonVisualDlg")));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(props->GetPageCount(), 2);
    EXPECT_EQ(props->GetPage(1), page);
    EXPECT_EQ(page->GetTemplateId(), 18u);
    EXPECT_EQ(props->GetActivePage(), props->GetPage(0));
    EXPECT_EQ(props->LoadedToolBar(), 74u);
    // Each page brings its own toolbar: 74 for the command list and 73 for this page. The ids are
    // then compared in order, and showing the page must not modify the project.
    props->ShowPage(1);
    EXPECT_EQ(props->LoadedToolBar(), 73u);
    std::vector<unsigned> buttons;
    for (QAction* a : props->ToolBar()->actions())
        if (!a->isSeparator()) buttons.push_back(a->data().toUInt());
    EXPECT_EQ(buttons, (std::vector<unsigned>{32775u, 32875u, 32876u, 32877u}));
    EXPECT_FALSE(doc->IsModified());
    page->TextBox()->setFocus();
    page->TextBox()->selectAll();
    // The label follows the typing at once: nothing is confirmed and the focus does not leave the
    // box before the check.
    QTest::keyClicks(page->TextBox(), "PLAY");
    EXPECT_EQ(button->m_strLabel, "PLAY");
    EXPECT_TRUE(doc->IsModified());
    // Measured before the style changes, as the value to compare the bold width with.
    const SIZE regular = button->LabelSize();
    frame->IdlePass();
    QAction* bold = nullptr;
    for (QAction* a : props->ToolBar()->actions())
        if (a->data().toUInt() == ID_PV20_BOLD) bold = a;
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(bold->isEnabled());
    // Bold toggles the style and measures the label again; the label ends bold.
    const int style = button->m_nFontStyle;
    bold->trigger();
    EXPECT_EQ(button->m_nFontStyle, style ^ FontStyleBold);
    EXPECT_NE(button->LabelSize().cx, regular.cx);
    // Covers a button that was bold to begin with: the first press then took the style off, and
    // the second puts it back and must give the starting width again. Either way the label ends
    // bold.
    if (!(button->m_nFontStyle & FontStyleBold)) {
        bold->trigger();
        EXPECT_EQ(button->LabelSize().cx, regular.cx);
    }
    frame->IdlePass();
    EXPECT_TRUE(bold->isChecked());
    ASSERT_EQ(button->m_nFontStyle & FontStyleBold, FontStyleBold);
    const SIZE boldSize = button->LabelSize();
    const int size18 = page->SizeList()->findText("18");
    // The position is fixed as well as the text, because the list is expected to stand at index 6
    // again after the redo.
    ASSERT_EQ(size18, 6);
    page->SizeList()->setCurrentIndex(size18);
    emit page->SizeList()->activated(size18);
    EXPECT_EQ(button->m_nFontSize, 18);
    EXPECT_GT(button->LabelSize().cy, boldSize.cy);

    // Undone and done again, the button's look follows.
    // Undone and done again, the project stays where the user was: the same
    // panel, source and selected button, whose look follows.
    const int buttonId = button->m_nButtonId;
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    ASSERT_NE(doc->GetCurrentSource(), nullptr);
    button = doc->GetCurrentButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_nButtonId, buttonId);
    EXPECT_NE(button->m_nFontSize, 18);
    EXPECT_EQ(page->SizeList()->currentIndex(), SizeListIndex(button->m_nFontSize));
    ASSERT_TRUE(Run(ID_EDIT_REDO));
    button = doc->GetCurrentButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_nFontSize, 18);
    EXPECT_EQ(button->m_strLabel, "PLAY");
    EXPECT_EQ(page->SizeList()->currentIndex(), 6);
    // The source is fetched again for the same reason; the pointer from before the undo may no
    // longer be good.
    source = doc->GetCurrentSource();

    // A library command under the button.
    frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(design->parentWidget()));
    // The old click point still serves, as the changes to label, style and size did not move the
    // button.
    QTest::mouseClick(design, Qt::LeftButton, Qt::NoModifier, onButton);
    ASSERT_EQ(doc->GetCurrentButton(), button);
    ASSERT_NO_FATAL_FAILURE(PlaceLibraryCommand(doc, "PLAY"));
    ASSERT_NE(doc->GetCurrentMacro(), nullptr);
    ASSERT_EQ(doc->GetCurrentMacro()->GetSize(), 1);

    // Pelvanta Properties: sleep "01 : 30".
    ASSERT_NO_FATAL_FAILURE(RunWithPropertiesDialog(ID_PV20_PANEL_PROPERTIES, [&](CPV20PropertiesDlg* dlg) {
        dlg->SleepCombo()->setCurrentIndex(dlg->SleepCombo()->findText("01 : 30"));
        dlg->accept();
    }));
    EXPECT_EQ(doc->GetCurrentPanel()->m_nSleepIndex, 18);

    // Saved, closed with the design view the active window, opened: the same bytes.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    const Bytes saved = ReadWholeFile(path);
    frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(design->parentWidget()));
    ASSERT_TRUE(Run(ID_FILE_CLOSE));
    ASSERT_EQ(OpenDoc(), nullptr);
    // The idle pass runs first while the closed windows still wait for their deletion, then the
    // deletion and the remaining events are carried out, and a second idle pass meets a main
    // window without them.
    frame->IdlePass();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    frame->IdlePass();
    fakes.files.choices.push_back(path);
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_EQ(doc->GetCurrentPanel()->m_nSleepIndex, 18);
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(ReadWholeFile(path), saved);

    // The toolbar's empty Pelvanta.
    ASSERT_TRUE(Run(ID_PV20_ADD_PANEL));
    ASSERT_EQ(doc->m_panels.size(), 2u);
    EXPECT_EQ(doc->GetCurrentPanel()->m_strName, "Pelvanta 2");
    content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_EQ(content->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(content->topLevelItem(0)->child(1)->text(0), "Pelvanta 2");
}

// A project closed while one of its windows is the active one: the window
// stays until the next idle pass, whose queries must not reach the project.
TEST_F(PV20PanesWindow, ClosingWhileAnyOfItsWindowsIsActiveLeavesNothingBehind)
{
    // One full round of open, activate and close for each kind of window, as each is asked for its
    // commands in the idle pass when it is the active one.
    for (const char* cls : {"CTabbedDialogView", "CPV20View", "CPV20ContentView", "CPV20ThemeView", "CCmdLibView"}) {
        SCOPED_TRACE(cls);
        CPV20Doc* doc = NewProject();
        ASSERT_NE(doc, nullptr);
        auto* props = View<CTabbedDialogView>(doc, "CTabbedDialogView");
        ASSERT_NE(props, nullptr);
        props->ShowPage(0);   // the command list, whose commands ask the project
        auto* window = dynamic_cast<QWidget*>(doc->FindViewOfClass(cls));
        ASSERT_NE(window, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        sub->show();
        frame->MDIClient()->setActiveSubWindow(sub);
        ASSERT_TRUE(Run(ID_FILE_CLOSE));
        ASSERT_EQ(OpenDoc(), nullptr);
        // `props` can still be read here because the closed window is not deleted until the posted
        // events are sent below. Its pages must already have let go of the project, or a query in
        // the idle pass would reach a document that is gone.
        for (int i = 0; i < props->GetPageCount(); ++i) EXPECT_EQ(props->GetPage(i)->GetDocument(), nullptr) << i;
        frame->IdlePass();
        EXPECT_FALSE(frame->Router().Action(ID_EDIT_COPY)->isEnabled());
        // Finishes the deletion within the round, so the next project starts without windows left
        // from this one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame->IdlePass();
    }
}

// The hint that a drop has nowhere to go lasts only while that is so: after
// the tab is added, the drop that lands leaves no stale hint behind.
TEST_F(PV20PanesWindow, ARefusedDropsHintGoesWithTheDropThatLands)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    auto* design = View<CPV20View>(doc, "CPV20View");
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    ShowTab("Content");
    auto* content = View<CPV20ContentView>(doc, "CPV20ContentView");
    ASSERT_NE(content, nullptr);
    // The source is chosen but has no tab yet, which is what makes the first drop below fail.
    ClickItem(content, content->topLevelItem(0)->child(0)->child(0));
    ASSERT_NE(doc->GetCurrentSource(), nullptr);
    auto* themes = View<CPV20ThemeView>(doc, "CPV20ThemeView");
    ASSERT_NE(themes, nullptr);
    ShowTab("Buttons");
    QApplication::processEvents();
    ASSERT_GE(themes->ImageList()->count(), 1);
    // Asks the document for the text of the status pane in the way a command update does. If the
    // document sets none, the result is an empty string, which also counts as no hint.
    const auto hint = [&] {
        CCmdUI pane(ID_INDICATOR_STATUS2);
        doc->OnCmdMsg(ID_INDICATOR_STATUS2, &pane);
        return pane.m_text.value_or("");
    };
    // The record left by this one drag serves both drops, so the tab added in between is what
    // makes the difference.
    DragFirstImageCancelled(themes);
    QMimeData data;
    data.setData(kThemeImageFormat, QByteArray());
    EXPECT_FALSE(DragInto(design, &data, false));
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    // Counted after the tab is added, because a tab brings a button of its own. The one more
    // expected below is then the dropped button.
    const size_t before = doc->GetCurrentSource()->m_buttons.size();
    DropOnDesignView(design);
    ASSERT_EQ(doc->GetCurrentSource()->m_buttons.size(), before + 1);
    EXPECT_EQ(hint().find("add one with Add Tab"), std::string::npos) << hint();
}

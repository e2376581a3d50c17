// The design view in the main window: opened with a new project, fed a
// gallery image by drag and drop, the button clicked, dragged onto a grid
// line, nudged with the arrows, cut and pasted through the view's popup.
#include "PanelWindowsSupport.h"
#include "PanelFixture.h"

#include "commands/CJyCommand.h"
#include "model/AppClipboard.h"
#include "model/ui/CButtonView.h"
#include "panel/ui/CPV20View.h"
#include "shell/CJyToolsApp.h"
#include "shell/ProjectTypes.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <filesystem>
#include <functional>
#include <set>

using namespace panelfixture;

namespace {
constexpr uint32_t kDesigner = 0x10001;

class PV20DesignWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        g_strRootDir = profile.dir.Path();
        g_nIrDatabase = 2;
        g_appClipboard.Clear();
        std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
        CButtonGallery theme;
        theme.Add(Filled(PV20_BACKGROUND, 8, 8, 1));
        theme.Add(Filled(PV20_SOURCE_BUTTON, 100, 40, 2));
        theme.Add(Filled(PV20_TAB_BUTTON_0, 100, 30, 3));
        auto designer = Filled(kDesigner, 100, 40, 4);
        designer->m_rcLabel = {0, 0, 100, 40};
        theme.Add(std::move(designer));
        theme.SaveToFile(profile.dir.File("PV20/Themes/Original.thm"));
        RegisterProjectTemplates(app);
        ASSERT_TRUE(windows.CreateMainFrame());
        frame = windows.MainFrame();
    }
    void TearDown() override
    {
        app.CloseAllProjects();
        DocTemplates::RemoveAll();
        g_appClipboard.Clear();
    }
    bool Run(unsigned id) { return RunAction(frame, id); }
    CPV20Doc* OpenDoc()
    {
        const auto& docs = DocTemplates::FindByFileNewName("Pelvanta Project")->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CPV20Doc*>(docs.front().get());
    }
    CPV20View* View(CPV20Doc* doc)
    {
        return dynamic_cast<CPV20View*>(doc->FindView(CRuntimeClass::FromName("CPV20View")));
    }
    void Activate(CPV20View* view)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
        ASSERT_NE(sub, nullptr);
        frame->MDIClient()->setActiveSubWindow(sub);
    }
    // The device point of a logical one, as the view maps it now.
    QPoint At(CPV20View* v, int x, int y) { return v->ToDevice(RECT{x, y, x, y}).topLeft(); }
    void Mouse(CPV20View* v, QEvent::Type type, QPoint p, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(p), v->mapToGlobal(QPointF(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
    // The popup's own item of a command, as the user would pick it.
    bool Pick(const char* popup, unsigned id)
    {
        frame->IdlePass();
        QMenu menu;
        if (!frame->Router().BuildPopup(&menu, 77, popup)) return false;
        for (QAction* a : menu.actions())
            if (a->data().toUInt() == id && a->isEnabled()) {
                a->trigger();
                return true;
            }
        return false;
    }

    TempProfile profile;
    FakeServices fakes;
    CJyToolsApp app;
    CShellWindows windows{app};
    CMainFrame* frame = nullptr;
};
} // namespace

TEST_F(PV20DesignWindow, NewProjectOpensTheViewWhereAButtonIsDroppedDraggedAndPasted)
{
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_NEW_PV20));
    CPV20Doc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    CPV20View* view = View(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(406, 268));
    Activate(view);

    // A source chosen by a click on its button, then a tab.
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    const POINT src = CPV20Panel::GetSourceButtonPosition(0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, src.x + 10, src.y + 10));
    ASSERT_NE(doc->GetCurrentSource(), nullptr);
    ASSERT_TRUE(Run(ID_PV20_ADD_TAB));
    CPV20Source* source = doc->GetCurrentSource();

    // A gallery image dragged in lands at (368, 296) with an id of its own.
    QMimeData* data = CreateGalleryImageDragData(kDesigner);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDragMoveEvent over(QPoint(60, 60), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &over);
    EXPECT_TRUE(over.isAccepted());
    QDropEvent drop(QPointF(60, 60), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    delete data;
    CPV20Button* b = source->m_buttons.front().get();
    ASSERT_EQ(b->m_nImageId, kDesigner);
    EXPECT_EQ(b->m_position, (POINT{368, 296}));
    EXPECT_GE(b->m_nButtonId, 0);

    // A click selects it: the selection frame is drawn around it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(view, 378, 306));
    ASSERT_EQ(view->GetSelectedButton(), b);
    EXPECT_EQ(view->RenderPlane().pixel(368, 316), 0xFFFF0096u);

    // Grid 1 through its menu action: rulers, snap; a drag beyond 30 units
    // puts the left edge onto the line at 290.
    ASSERT_TRUE(Run(ID_PV20_GRID_FIRST));
    EXPECT_EQ(view->size(), QSize(426, 288));
    Mouse(view, QEvent::MouseButtonPress, At(view, 378, 306), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(view, 282, 300), Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, At(view, 282, 300), Qt::NoButton);
    EXPECT_EQ(b->m_position.x, 290);
    EXPECT_TRUE(doc->IsModified());
    // Show/Hide Grid hides the rulers again; snap goes with them.
    ASSERT_TRUE(Run(ID_PV20_SHOW_GRID));
    frame->IdlePass();
    EXPECT_FALSE(frame->Router().Action(ID_PV20_SHOW_GRID)->isChecked());
    EXPECT_FALSE(frame->Router().Action(ID_PV20_SNAP_TO_GRID)->isEnabled());
    EXPECT_EQ(view->size(), QSize(406, 268));

    // The arrows nudge it.
    const POINT before = b->m_position;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(b->m_position, (POINT{before.x + 2, before.y + 1}));

    // Cut and paste through the view's popup keep its commands.
    doc->GetCurrentButtonData()->m_macro.Add(CJyCommand::CreateFromBytes(Bytes{0x42, 0x05}));
    const int cutId = b->m_nButtonId;
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_EDIT_CUT));
    EXPECT_EQ(source->FindButton(cutId), nullptr);
    ASSERT_TRUE(Pick("PV20 View", ID_PV20_EDIT_PASTE));
    const CPV20Button& pasted = *source->m_buttons.front();
    EXPECT_EQ(pasted.m_nImageId, kDesigner);
    EXPECT_EQ(pasted.m_position, (POINT{368, 296}));
    const CButtonData* key = doc->m_buttonBag.Find(doc->GetCurrentPanel()->m_nPanelId, source->m_nSourceId, 0,
                                                   pasted.m_nButtonId);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_macro.GetSize(), 1);
    EXPECT_FALSE(Pick("PV20 View", ID_PV20_EDIT_PASTE));
}

TEST_F(PV20DesignWindow, EveryCommandOfTheViewIsInItsPopupOrOnTheToolbar)
{
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_NEW_PV20));
    std::set<unsigned> ids;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu()) walk(a->menu());
            else if (!a->isSeparator()) ids.insert(a->data().toUInt());
        }
    };
    QMenu menu;
    ASSERT_TRUE(frame->Router().BuildPopup(&menu, 77, "PV20 View"));
    walk(&menu);
    for (unsigned id = 32790; id <= 32812; ++id) {
        if (id == 32792) continue;   // not a command of the view
        EXPECT_TRUE(ids.count(id)) << id;
    }
    for (unsigned id : {32815u, 32818u, 57634u, 57635u, 57637u}) EXPECT_TRUE(ids.count(id)) << id;
    ids.clear();
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu()) walk(a->menu());
    EXPECT_TRUE(ids.count(ID_PV20_IMPORT_SOURCE_TEMPLATE));
    EXPECT_TRUE(ids.count(ID_PV20_IMPORT_TAB_TEMPLATE));
    std::set<unsigned> tools;
    for (QAction* a : frame->MainToolBar()->actions()) tools.insert(a->data().toUInt());
    for (unsigned id : {32810u, 32806u, 32809u}) EXPECT_TRUE(tools.count(id)) << id;
}

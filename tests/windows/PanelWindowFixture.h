#pragma once
// A touch-panel project in the main window on the fakes: the profile's
// folders, a theme, the project types registered and the main frame made.
#include "panel/PanelFixture.h"
#include "PanelWindowsSupport.h"
#include "support/WidgetTestApp.h"

#include "app/ProjectTypes.h"
#include "model/CButtonGallery.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include <filesystem>
#include <set>
#include <string>

namespace panelfixture {

class PanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        g_strRootDir = profile.dir.Path();
        g_nIrDatabase = 2;
        std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
        BeforeMainFrame();
        if (HasFatalFailure()) return;
        RegisterProjectTemplates(app);
        ASSERT_TRUE(windows.CreateMainFrame());
        frame = windows.MainFrame();
    }
    void TearDown() override
    {
        app.CloseAllProjects();
        DocTemplates::RemoveAll();
    }
    // What the test installs before the project types are registered and
    // the main frame is made (the theme, the library, window hooks).
    virtual void BeforeMainFrame() {}

    void SaveTheme(const CButtonGallery& theme, const std::string& file = "Original.thm")
    {
        theme.SaveToFile(profile.dir.File("PV20/Themes/" + file));
    }

    // The main frame shown and active, as the program runs: the shell is the
    // application's host.
    void ShowProgram()
    {
        app.SetHost(&windows);
        frame->show();
        QApplication::setActiveWindow(frame);
    }

    bool Run(unsigned id) { return RunAction(frame, id); }
    CPV20Doc* OpenDoc()
    {
        const auto& docs = DocTemplates::FindByFileNewName("Pelvanta Project")->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CPV20Doc*>(docs.front().get());
    }
    // File › New of a touch-panel project, saved as House_401.jtp; the project, or null.
    CPV20Doc* NewProject()
    {
        fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
        EXPECT_TRUE(Run(ID_FILE_NEW_PV20));
        return OpenDoc();
    }

    // The commands of the menu's items, its submenus' included.
    static void AddItemIds(QMenu* menu, std::set<unsigned>& ids)
    {
        for (QAction* a : menu->actions()) {
            if (a->menu()) AddItemIds(a->menu(), ids);
            else if (!a->isSeparator()) ids.insert(a->data().toUInt());
        }
    }
    std::set<unsigned> MenuBarIds()
    {
        std::set<unsigned> ids;
        for (QAction* a : frame->menuBar()->actions())
            if (a->menu()) AddItemIds(a->menu(), ids);
        return ids;
    }

    // Drags `data` into the widget and over it, then drops it there or leaves
    // it again; answers whether the widget accepted the move.
    static bool DragInto(QWidget* w, const QMimeData* data, bool drop)
    {
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDragMoveEvent over(QPoint(60, 60), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &over);
        if (drop) {
            QDropEvent dropped(QPointF(60, 60), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &dropped);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(w, &leave);
        }
        return over.isAccepted();
    }

    QApplication& qtApp = WidgetTestApp();   // the test program's one application, before any window
    TempProfile profile;
    FakeServices fakes;
    CJyToolsApp app;
    CShellWindows windows{app};
    CMainFrame* frame = nullptr;
};

} // namespace panelfixture

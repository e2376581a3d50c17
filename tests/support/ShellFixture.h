#pragma once
// The running program on the fakes of the services: the application with
// every project type, its main window, a temporary profile and projects
// folder. A family's fixture registers its templates and windows first
// (RegisterFamily), as the program's start does.
#include "model/CJyDocument.h"
#include "multizone/ui/MultiZoneDialogHost.h"
#include "shell/ui/MainFrameWindowHost.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CView.h"
#include "shell/CDocTemplateProject.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"
#include "support/WidgetTestApp.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// The open document of a project type (its file-new name), or null.
template <class T>
T* OpenDocumentOf(const std::string& type)
{
    CDocTemplate* tmpl = DocTemplates::FindByFileNewName(type);
    if (!tmpl || tmpl->GetDocuments().empty()) return nullptr;
    return dynamic_cast<T*>(tmpl->GetDocuments().front().get());
}

// The document's view of that class, or null.
template <class T>
T* ViewOf(CDocument& doc)
{
    for (CView* v : doc.GetViews())
        if (auto* t = dynamic_cast<T*>(v)) return t;
    return nullptr;
}

class QAction;
class QMenu;

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { EndProgram(); }
    virtual void RegisterFamily() {}

    // Closes the projects and the main window and ends the application.
    void EndProgram();
    CMainFrame* frame() const { return windows->MainFrame(); }
    CCommandRouter& router() const { return frame()->Router(); }

    // The model of the open project, or null.
    template <class Doc = CJyDocument>
    Doc* OpenProject() const
    {
        auto* project = dynamic_cast<CDocProject*>(app->GetOpenDocument());
        return project ? dynamic_cast<Doc*>(project->Document()) : nullptr;
    }
    // A new project through the router's File > New `command`, saved as
    // `file` of the projects folder: its model, or null. What the new
    // project showed (no key-image library here) is forgotten.
    template <class Doc = CJyDocument>
    Doc* FileNew(unsigned command, const std::string& file)
    {
        fakes.files.choices.push_back(dir.File(file));
        EXPECT_TRUE(router().Execute(command)) << command;
        fakes.messages.shown.clear();
        return OpenProject<Doc>();
    }

    // Runs the enabled item `id` of a popup of menu resource `menu`, as the user's choice would.
    bool ChoosePopupItem(unsigned menu, const char* popup, unsigned id);
    // Builds that popup into `items`: its item of that text (the last, should
    // two share it), or null.
    QAction* PopupItem(QMenu& items, unsigned menu, const char* popup, const QString& text);

    FakeServices fakes;
    TempProfile profile;
    TempDir dir;
    std::unique_ptr<CJyToolsApp> app;
    std::unique_ptr<MainFrameWindowHost> windowHost;
    MultiZoneDialogHost multiZoneDialogs;
    std::unique_ptr<CShellWindows> windows;
};

#pragma once
// The program as the user has it, offscreen: a fresh profile with the
// shipped key-image library, the largest QRV-66 project saved there, the
// main frame shown. What the benches that time a command of the main frame
// share.
#include "Median.h"
#include "adapter/CIRRS232Doc.h"
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "library/CommandLibrary.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/MultiZoneDialogHost.h"
#include "shell/ui/MainFrameWindowHost.h"
#include "platform/concurrency/DeferredRelease.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CommandIds.h"
#include "shell/CDocTemplateProject.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "support/BigLibrary.h"
#include "support/FakeServices.h"
#include "support/LargestProject.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QSize>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

struct ProgramScene {
    TempProfile profile;
    FakeServices services;
    CJyToolsApp app;
    CShellWindows windows{app};
    MainFrameWindowHost host;
    MultiZoneDialogHost dialogs;
    std::string project;

    // sourceDir: the source tree, whose key-image library is installed (the
    // bench passes JY_SOURCE_DIR, which the build gives the files that name
    // it); bigLibrary: a command library of 2,000 brands and 200,000
    // commands; size: the main frame's, when given.
    ProgramScene(const std::string& sourceDir, bool bigLibrary, QSize size = {})
    {
        g_strRootDir = profile.dir.Path();
        std::filesystem::copy_file(sourceDir + "/resources/JyPad.dat", profile.dir.File("JyPad.dat"));
        g_strLibraryDir = profile.dir.File("Library/");
        std::filesystem::create_directories(g_strLibraryDir);
        if (bigLibrary) MakeBigLibrary();
        {
            std::unique_ptr<CQRV66Doc> doc = MakeLargestQrv66Project(profile, services);
            project = doc->GetPathName();
            if (!doc->OnSaveDocument(project)) Fail("saved project");
        }
        // Every family, as the program has them.
        RegisterKeypadControllerTemplate();
        RegisterAdapterTemplate();
        RegisterProjectTemplates(app);
        if (!windows.CreateMainFrame()) Fail("main frame");
        app.SetHost(&windows);
        if (size.isValid()) windows.MainFrame()->resize(size);
        windows.MainFrame()->show();
        QApplication::processEvents();
    }

    [[noreturn]] void Fail(const char* what)
    {
        std::fprintf(stderr, "no %s\n", what);
        for (const std::string& t : services.messages.Texts()) std::fprintf(stderr, "%s\n", t.c_str());
        std::abort();
    }

    // The project through File > Open, its windows shown.
    void OpenProject()
    {
        services.files.choices.push_back(project);
        if (!windows.MainFrame()->Router().Execute(ID_FILE_OPEN)) Fail("File > Open");
        QApplication::processEvents();
        if (!app.GetOpenDocument()) Fail("open project");
    }

    // A project of the template with that File New name, made new and
    // saved as it is in the profile's folder; answers its file.
    std::string NewProject(const char* type, const char* name)
    {
        CDocTemplate* tmpl = DocTemplates::FindByFileNewName(type);
        std::unique_ptr<CDocument> doc = tmpl ? tmpl->CreateNewDocument() : nullptr;
        if (!doc) Fail(type);
        services.files.choices.push_back(profile.dir.File(std::string(name) + ".jtp"));
        if (!doc->OnNewDocument() || !doc->OnSaveDocument(doc->GetPathName())) Fail("new project saved");
        services.messages.shown.clear();
        return doc->GetPathName();
    }

    // The deferred deletes and the slices of frees run to their end, as the
    // program runs them: the idle pass that follows an open starts the
    // slices, one per turn of the event loop. Without it nothing would free
    // and the loop would only turn.
    void FinishFrees()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        windows.MainFrame()->IdlePass();
        for (int turns = 0;; ++turns) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (DeferredRelease::Pending() == 0) break;
            if (turns == 100000) std::abort();   // the slices stopped before the end
            QApplication::processEvents();
        }
    }

    // The document of the open project.
    CQRV66Doc* Document()
    {
        auto* open = dynamic_cast<CDocProject*>(app.GetOpenDocument());
        return open ? dynamic_cast<CQRV66Doc*>(open->Document()) : nullptr;
    }
};

// A bench's scene: made on first use, dropped before the application object.
template <class Scene>
Scene*& ScenePointer()
{
    static Scene* scene = nullptr;
    return scene;
}
template <class Scene>
Scene& TheScene()
{
    Scene*& s = ScenePointer<Scene>();
    if (!s) s = new Scene;
    return *s;
}
template <class Scene>
void DropScene()
{
    delete std::exchange(ScenePointer<Scene>(), nullptr);
}

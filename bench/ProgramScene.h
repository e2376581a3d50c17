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

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSize>
#include <QTimer>

#include <chrono>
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

    // The project through File > Open, as the user opens it, until the
    // program is idle again.
    void OpenProject()
    {
        Choose(ID_FILE_OPEN, project);
        Settle();
        if (!app.GetOpenDocument()) Fail("open project");
    }

    // The command as a click on its menu item gives it: the click's release
    // goes through the program's input watch first, so the idle pass
    // follows the command as it follows the user's click. `file`: the
    // file dialog's answer, when the command asks for one.
    void Choose(unsigned id, const std::string& file = {})
    {
        if (!file.empty()) services.files.choices.push_back(file);
        QMenuBar* bar = windows.MainFrame()->menuBar();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), bar->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                            {}, {});
        QApplication::sendEvent(bar, &release);
        if (!windows.MainFrame()->Router().Execute(id)) Fail("the command");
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

    // The event loop turned as the program's own turns it, until it would
    // wait: each turn delivers what is queued (the deferred deletes too, as
    // the loop at the top level runs them); when a turn finds nothing, the
    // loop says it is about to block, as it does before it waits, and the
    // frame queues the idle pass that follows input, which then starts the
    // slices of frees, one a turn. Settled when that brings nothing either.
    // Answers the ms of the turn right after the first such signal: the
    // idle pass, when input asked for one.
    double Settle()
    {
        EventCount count(windows.MainFrame()->findChild<QTimer*>("idlePass"));
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        double idleMs = -1;
        for (int turns = 0;; ++turns) {
            if (turns == 100000) std::abort();   // the queue never empties
            count.events = 0;
            Turn();
            if (count.events > 0) continue;
            Q_EMIT loop->aboutToBlock();
            const auto t0 = std::chrono::steady_clock::now();
            Turn();
            if (idleMs < 0) idleMs = MsSince(t0);
            if (count.events == 0) break;
        }
        return idleMs;
    }

    // The user's pause: the loop runs as it does while the user does
    // nothing, until the work the program keeps for such a pause is done
    // (at most a few seconds), then settles.
    void Pause()
    {
        QTimer* quiet = windows.MainFrame()->findChild<QTimer*>("quietStep");
        if (!quiet) Fail("the quiet-step timer");
        const auto t0 = std::chrono::steady_clock::now();
        while (quiet->isActive() && MsSince(t0) < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Settle();
    }

    static void Turn()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Events delivered while it lives, but the ticks of the idle pass's
    // own timer: it runs the pass every 250 ms, queue idle or not.
    struct EventCount : QObject {
        explicit EventCount(QObject* idleTimer) : idleTimer(idleTimer) { qApp->installEventFilter(this); }
        ~EventCount() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (!(o == idleTimer && e->type() == QEvent::Timer)) ++events;
            return false;
        }
        QObject* idleTimer;
        long events = 0;
    };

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

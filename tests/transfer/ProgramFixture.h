#pragma once
// A project in the running program over the simulated controller: the main
// window with its menus, commands chosen from them as a user does.
#include "app/ProjectTypes.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "transfer/TransferFixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <fstream>
#include <iterator>

inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ProgramFixture : public TransferFixture {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "jytools-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
        TransferFixture::SetUp();
        RegisterProjectTemplates(app);
        ASSERT_TRUE(windows.CreateMainFrame());
        app.SetHost(&windows);
    }
    void TearDown() override
    {
        app.CloseAllProjects();
        TransferFixture::TearDown();
    }
    CMainFrame* frame() { return windows.MainFrame(); }

    // The item of a menu of the menu bar with that text, as a user opens the menu.
    QAction* MenuItem(const std::string& menu, const std::string& text)
    {
        for (QAction* top : frame()->menuBar()->actions()) {
            if (top->text().toStdString() != menu || !top->menu()) continue;
            emit top->menu()->aboutToShow();
            for (QAction* a : top->menu()->actions())
                if (a->text().toStdString() == text) return a;
        }
        return nullptr;
    }
    // Runs that item; false when it is missing or disabled.
    bool Choose(const std::string& menu, const std::string& text)
    {
        QAction* a = MenuItem(menu, text);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }

    // "Download Binary Project" of that menu, given a file of these bytes,
    // with the device's log and the messages cleared first.
    void DownloadBinaryFile(const std::string& menu, const std::string& path, const Bytes& bytes)
    {
        WriteAll(path, bytes);
        sim.ClearLog();
        services.messages.shown.clear();
        services.files.choices.push_back(path);
        ASSERT_TRUE(Choose(menu, "Download Binary Project"));
    }
    // A refused download: nothing erased or programmed, the memory as it was.
    void ExpectNothingWritten(uint32_t start, const Bytes& stored) { ::ExpectNothingWritten(sim, start, stored); }

    CJyToolsApp app;
    CShellWindows windows{app};
};

#pragma once
// The application object: start-up (settings, single instance, folders,
// library, serial port), the project templates and the commands that open
// and create projects, the Tools commands, auto-save on idle and the exit.
#include "platform/doc/CmdTarget.h"
#include "shell/CRecentFileList.h"
#include "shell/ProjectTemplate.h"
#include "shell/AppHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Settings clamps, kept apart so that the rules are plain to see.
int ClampLastPort(int port);        // 1..50
int ClampAutoSave(int minutes);     // 0..10

class CDocument;

class CJyToolsApp : public CCmdTarget {
public:
    CJyToolsApp();
    ~CJyToolsApp() override;

    // What other subsystems lend the start-up and the Tools commands. A hook
    // left empty means that part of the program is not there: start-up goes
    // on without it and its command is disabled.
    struct Hooks {
        // Counts down to the next compaction, opens the library and mends
        // it from its backup when it cannot; false (after its message) ends start-up.
        std::function<bool()> startLibrary;
        std::function<void()> closeLibrary;
        std::function<bool(const std::string& path)> createEmptyLibrary;
        // The library file at path is missing: offers its backup; true when it is back.
        std::function<bool(const std::string& path)> restoreLibraryBackup;
        std::function<bool(int port)> openPort;
        std::function<void()> closePort;
        std::function<void()> identifyDevice;       // device check with messages, any product
        std::function<void()> getProductFirmwareVersion;
        std::function<void()> updateFirmware;       // the firmware wizard, modal
        std::function<void()> mergeLibraries;       // the library merge command
        std::function<void()> registerClipboardFormat;
    } hooks;

    void SetHost(AppHost* host) { m_host = host; }
    void SetInstanceLock(InstanceLock* lock) { m_lock = lock; }
    void AddDocTemplate(std::unique_ptr<ProjectTemplate> t);
    // Replaces the template of that new-file name (a document type that lands later).
    void ReplaceDocTemplate(std::unique_ptr<ProjectTemplate> t);
    const std::vector<std::unique_ptr<ProjectTemplate>>& Templates() const { return m_templates; }
    ProjectTemplate* FindTemplate(const std::string& fileNewName) const;

    // args: the command line without the program name.
    bool InitInstance(const std::vector<std::string>& args);
    int ExitInstance();
    bool OnIdle(long count);
    // While the user pauses: one window the open project may show next made
    // to wait for it; false when there is nothing left to make.
    bool MakeWindowToWait();

    bool StartUp(bool showSplash);
    void LoadSettings();
    bool CheckSingleInstance();
    bool CheckDirectories();
    bool ReportMissingDirectory(const std::string& path, const std::string& name);
    bool ReportMissingFile(const std::string& path, const std::string& name);
    std::string BrowseForRootDirectory();

    ProjectDocument* GetOpenDocument() const;
    bool CloseAllProjects();
    ProjectDocument* OpenDocumentFile(const std::string& path);
    // File > Open of a file named already (the command line, a file handed
    // over by a later start): the save question, then OpenChosenProject.
    ProjectDocument* OpenProjectFile(const std::string& path);

    void OnFileOpen();
    // The file File > Open asked for is read, or File > New's project has its
    // name: the projects it replaces close now, their windows storing what
    // they keep before the new one's read it, and their panes go to the new
    // one rather than being built again.
    void ProjectFileRead(CDocument& read);
    void OnFileMru(int index);
    void OnFileNew(const std::string& fileNewName);
    void OnToolsOptions();
    void OnGetProductFirmwareVersion();
    void OnUpdateFirmware();
    void OnCommandLibraryMerge();
    void OnAppAbout();

    CRecentFileList& RecentFiles() { return m_recent; }
    void AddToRecentFileList(const std::string& path);

    // When the next automatic save is due (tick count, ms).
    uint32_t NextAutoSaveTime() const { return m_nextAutoSave; }
    bool OwnsInstance() const { return m_lock && m_lock->IsHeld(); }
    const std::string& HelpFilePath() const { return m_helpFile; }
    // The open project's help file, or the program's when none is open or
    // the project names none: a project tried and given up has no say.
    std::string CurrentHelpFile() const;

private:
    void RegisterCommands();
    // Asks to save each modified project; false when the user cancels.
    bool SaveAllProjects();
    // The rest of File > Open once the file is chosen: the name rule of the
    // IR database, the file's type, then the open projects give way to it.
    ProjectDocument* OpenChosenProject(const std::string& path);
    // Closes, without asking again, every project but the one just opened
    // in `opened` (null: every project).
    void CloseProjectsBefore(ProjectTemplate* opened);
    // The checks of a file before it is opened, each with its message: the
    // template of its type, or null.
    ProjectTemplate* TemplateForFile(const std::string& path);

    std::vector<std::unique_ptr<ProjectTemplate>> m_templates;
    CRecentFileList m_recent{5};
    AppHost* m_host = nullptr;
    InstanceLock* m_lock = nullptr;
    uint32_t m_nextAutoSave = 0;
    std::string m_helpFile;
    bool m_closeWhenRead = false;   // File > Open or New makes a project over the open ones
};

// The one application object of the program.
extern CJyToolsApp* g_pApp;

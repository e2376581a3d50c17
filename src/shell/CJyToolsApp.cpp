/*
 * Runs the application from start to exit: it brings up the frame, settings, folders, library and
 * port, then opens, creates, auto-saves and closes projects through a list of templates. File
 * commands follow one path: unsaved projects are asked about first, the new document is read, and
 * the old projects close once the read has succeeded. ProjectFileRead does that closing in the
 * middle of the open, armed by m_closeWhenRead. Device and library work goes through optional
 * hooks, and settings live in globals that LoadSettings fills and OnToolsOptions writes back.
 */
#include "shell/CJyToolsApp.h"

#include "shell/CDocTemplateProject.h"

#include "model/AppGlobals.h"
#include "model/CJyDocument.h"

#include "platform/concurrency/DeferredRelease.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/doc/CommandIds.h"
#include "platform/doc/DocHost.h"
#include "shell/InstallLayout.h"
#include "shell/ProjectFileRules.h"
#include "shell/ShellGlobals.h"
#include "shell/Utility.h"
#include "shell/WindowOpeners.h"

#include <filesystem>
#include <system_error>

CJyToolsApp* g_pApp = nullptr;

namespace {
const char* const kSettings = "Settings";
const char* const kUnexpectedFormat = "Unexpected file format.";

// The new commands of the models, by the new-file name of their template.
struct NewCommand {
    unsigned id;
    const char* fileNewName;
};
const NewCommand kNewCommands[] = {
    {ID_FILE_NEW_PV20, "Pelvanta Project"},  {ID_FILE_NEW_JYC10, "Jy Pad Project"},
    {ID_FILE_NEW_QRV66, "QRV-66 Project"},   {ID_FILE_NEW_QRV88, "QRV-88 Project"},
    {ID_FILE_NEW_QRV64, "QRV-64 Project"},   {ID_FILE_NEW_KDA10, "ZI-DE232 Project"},
};

bool DirExists(const std::string& p) { return Paths::DirExists(p); }

// Signed distance on the wrapping tick clock.
bool TickPassed(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) > 0; }
} // namespace

// Keeps the port within 1 to 50: 0 becomes 1 and 99 becomes 50.
int ClampLastPort(int port) { return port < 1 ? 1 : port > 50 ? 50 : port; }
// Keeps the interval within 0 to 10 minutes, so 45 becomes 10; 0 passes through and OnIdle takes
// it as auto-save off.
int ClampAutoSave(int minutes) { return minutes < 0 ? 0 : minutes > 10 ? 10 : minutes; }

CJyToolsApp::CJyToolsApp()
{
    // The first object constructed becomes the global one; a further one leaves it alone, and the
    // destructor clears the pointer just for the object it names.
    if (!g_pApp) g_pApp = this;
    RegisterCommands();
}

CJyToolsApp::~CJyToolsApp()
{
    if (g_pApp == this) g_pApp = nullptr;
}

void CJyToolsApp::RegisterCommands()
{
    for (const auto& n : kNewCommands) {
        std::string name = n.fileNewName;
        // The handler holds the name, not a template pointer, because this runs in the constructor
        // before any template is added, and ReplaceDocTemplate may later swap the object behind
        // the name.
        OnCommand(n.id, [this, name] { OnFileNew(name); });
        OnUpdate(n.id, [this, name](CCmdUI& ui) {
            ProjectTemplate* t = FindTemplate(name);
            ui.Enable(t && t->IsAvailable());
        });
    }
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_FILE_NEW, [] {});
    OnCommand(ID_FILE_CLOSE, [] {});
    // Close belongs to the open project, which answers it first.
    OnUpdate(ID_FILE_CLOSE, [](CCmdUI& ui) { ui.Enable(false); });
    // The offset in the range is the list index: ID_FILE_MRU_FILE1 gives 0 and ID_FILE_MRU_FILE5
    // gives 4.
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE5, [this](unsigned id) { OnFileMru(int(id - ID_FILE_MRU_FILE1)); });
    OnUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE5, [this](unsigned id, CCmdUI& ui) {
        std::string p = m_recent[int(id - ID_FILE_MRU_FILE1)];
        ui.Enable(!p.empty());
        // Entry 0 holding /p/a.jtp reads "&1 /p/a.jtp", the ampersand making the digit the menu's
        // mnemonic.
        if (!p.empty()) ui.SetText("&" + std::to_string(id - ID_FILE_MRU_FILE1 + 1) + " " + p);
    });
    OnCommand(ID_GET_PRODUCT_FIRMWARE_VERSION, [this] { OnGetProductFirmwareVersion(); });
    OnUpdate(ID_GET_PRODUCT_FIRMWARE_VERSION, [this](CCmdUI& ui) { ui.Enable(bool(hooks.getProductFirmwareVersion)); });
    OnCommand(ID_UPDATE_FIRMWARE, [this] { OnUpdateFirmware(); });
    OnUpdate(ID_UPDATE_FIRMWARE, [this](CCmdUI& ui) { ui.Enable(bool(hooks.updateFirmware)); });
    OnCommand(ID_TOOLS_OPTIONS, [this] { OnToolsOptions(); });
    OnCommand(ID_COMMAND_LIBRARY_MERGE, [this] { OnCommandLibraryMerge(); });
    OnUpdate(ID_COMMAND_LIBRARY_MERGE, [this](CCmdUI& ui) { ui.Enable(bool(hooks.mergeLibraries)); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

void CJyToolsApp::AddDocTemplate(std::unique_ptr<ProjectTemplate> t) { m_templates.push_back(std::move(t)); }

void CJyToolsApp::ReplaceDocTemplate(std::unique_ptr<ProjectTemplate> t)
{
    // Matched by new-file name. A replacement keeps its predecessor's place in the search order
    // and destroys it, so pointers from FindTemplate must not be kept across this call; without a
    // match the template is appended.
    for (auto& have : m_templates)
        if (have->GetFileNewName() == t->GetFileNewName()) {
            have = std::move(t);
            return;
        }
    AddDocTemplate(std::move(t));
}

ProjectTemplate* CJyToolsApp::FindTemplate(const std::string& fileNewName) const
{
    for (const auto& t : m_templates)
        if (t->GetFileNewName() == fileNewName) return t.get();
    return nullptr;
}

// The order matters: the frame must exist before StartUp asks the host anything, StartUp must have
// set the root folder before the help path is built from it, and a project is opened last, into a
// placed frame.
bool CJyToolsApp::InitInstance(const std::vector<std::string>& args)
{
    m_recent.ReadList();
    if (!m_host || !m_host->CreateMainFrame()) return false;

    // Only a file named on the command line does anything; nothing else is registered.
    std::string fileToOpen;
    // The first argument that is neither empty nor starts with a dash wins: "-x a.jtp b.jtp" opens
    // a.jtp and ignores the rest.
    for (const auto& a : args)
        if (!a.empty() && a[0] != '-') {
            fileToOpen = a;
            break;
        }

    if (!StartUp(fileToOpen.empty())) return false;
    m_helpFile = g_strRootDir + "/Jy Tools.chm";
    g_strHelpFile = m_helpFile;
    m_host->SetHelpFile(m_helpFile);
    m_host->RestoreMainPlacement();
    if (!fileToOpen.empty()) OpenChosenProject(fileToOpen);   // the first project: nothing to save
    return true;
}

// Five progress steps run in a fixed order, each depending on the ones before. A failure clears ok
// instead of returning, so the later stages are skipped but the splash is still hidden and the
// settings are still synced.
bool CJyToolsApp::StartUp(bool showSplash)
{
    if (showSplash && m_host) {
        m_host->ShowSplash();
        Sleep(1500);
    }
    bool ok = true;
    {
        CProgressScope progress(5, "Jy Tools Startup", "Initializing Jy Tools...");
        if (hooks.registerClipboardFormat) hooks.registerClipboardFormat();

        g_nIrDatabase = m_host ? m_host->AskIrDatabase() : 2;
        // Any answer other than 1 counts as 2, so later code has just two values to tell apart.
        // This is settled before LoadSettings, which derives the folders from it.
        if (g_nIrDatabase != 1) g_nIrDatabase = 2;
        LoadSettings();
        // A settings problem is reported but does not stop the start, which goes on with the
        // values LoadSettings arrived at.
        const std::string settingsProblem = Profile::Problem();
        if (!settingsProblem.empty()) AfxMessageBox(settingsProblem, MB_OK | MB_ICONEXCLAMATION);
        progress.Step();

        if (CheckSingleInstance()) {
            AfxMessageBox("Jy Tools is already running. This instance will now terminate", MB_OK | MB_ICONSTOP);
            ok = false;
        }
        // Failing to take the lock does not end the start; the name is then simply not written.
        if (ok && m_lock && m_lock->Acquire()) WriteProfileString("", "InstanceMutexName", m_lock->Name());
        if (ok) progress.Step();

        // CheckDirectories has already named what is missing, so the messages here only say how
        // the start ends. The user gets one chance to pick another root.
        if (ok && !CheckDirectories()) {
            std::string root = BrowseForRootDirectory();
            if (root.empty()) {
                AfxMessageBox("At least 1 directory, or file, could not be found.\n\nJy Tools will now terminate!",
                              MB_OK | MB_ICONSTOP);
                ok = false;
            } else {
                // Everything below the old root goes with it.
                DeriveFolders(root, g_nIrDatabase);
                // The chosen root must pass the same check before it is stored as the setup path,
                // so a wrong choice is not remembered for the next start.
                if (!CheckDirectories()) {
                    AfxMessageBox("At least 1 directory, or file, could not be found at the specified path.\n\n"
                                  "If you are sure that the directory you specified was the same directory the Jy "
                                  "Tools Setup created, please run the setup again to correct problem!",
                                  MB_OK | MB_ICONSTOP);
                    ok = false;
                } else {
                    WriteProfileString(kSettings, "Setup Path", root);
                }
            }
        }
        if (ok) progress.Step();

        // An unset hook counts as success; a library that fails to start ends the program.
        if (ok && hooks.startLibrary && !hooks.startLibrary()) ok = false;
        if (ok) progress.Step();

        // The flag is a one-time request, cleared once the merge command has run. With database 1
        // it is left set, waiting for a start with database 2.
        if (ok && GetProfileInt("", "MergeDB", 0) == 1 && g_nIrDatabase == 2) {
            OnCommandLibraryMerge();
            WriteProfileInt("", "MergeDB", 0);
        }

        if (ok && hooks.openPort) {
            // A port that does not open is shown in the progress window but leaves ok true, so
            // projects can be edited without a device. The device is identified only over an open
            // port.
            if (!hooks.openPort(g_nLastPort))
                progress.Fail(Format("Failed to open Port %d", g_nLastPort));
            else if (hooks.identifyDevice)
                hooks.identifyDevice();
        }
        if (ok) progress.Step();
    }
    if (m_host) m_host->HideSplash();
    // Minutes become ticks of a millisecond: 5 gives 300000. The unsigned sum may wrap past zero,
    // which TickPassed allows for.
    m_nextAutoSave = GetTickCount() + static_cast<uint32_t>(g_nAutoSave) * 60000u;
    Profile::Sync();
    return ok;
}

// Needs g_nIrDatabase to be set already. Missing entries give port 1, auto-save off, and both
// switches on; a stored switch counts as on only when it is exactly 1.
void CJyToolsApp::LoadSettings()
{
    g_nLastPort = ClampLastPort(GetProfileInt(kSettings, "Last Port", 1));
    g_nAutoSave = ClampAutoSave(GetProfileInt(kSettings, "AutoSave", 0));
    g_bAutoProto = GetProfileInt(kSettings, "AutoProto", 1) == 1;
    g_bBeeps = GetProfileInt(kSettings, "Beeps", 1) == 1;
    // Trailing slashes are cut because paths are built as root + "/...", and CheckDirectories
    // compares the root with the default one as text: "/data/jy//" becomes "/data/jy". A lone "/"
    // stays.
    std::string root = GetProfileString(kSettings, "Setup Path", Paths::DefaultDataRoot());
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    DeriveFolders(root, g_nIrDatabase);
}

// Without a lock object no other instance can be detected, and the answer is false.
bool CJyToolsApp::CheckSingleInstance() { return m_lock && m_lock->AnotherInstanceRuns(); }

// The result reads the other way round from the name: true means the directory was found, and
// CheckDirectories stops on false.
bool CJyToolsApp::ReportMissingDirectory(const std::string& path, const std::string& name)
{
    return CheckPathExists(path, Format("The '%s' directory could not be located", name.c_str()), true, true);
}

bool CJyToolsApp::ReportMissingFile(const std::string& path, const std::string& name)
{
    return CheckPathExists(path, Format("The '%s' file could not be located", name.c_str()), false, true);
}

// Fills the folder and library globals on the way and returns false at the first required item
// that is missing. On false the globals may be partly updated, which is why StartUp derives them
// anew before trying another root.
bool CJyToolsApp::CheckDirectories()
{
    const std::string root = g_strRootDir;
    // The program's own data folder is made on first start; any other root
    // is the user's and is only checked.
    if (root == Paths::DefaultDataRoot())
        LayOutInstallation(root, ResourcesDir(), g_nIrDatabase, hooks.createEmptyLibrary);

    if (!ReportMissingDirectory(root, "Jy Tools")) return false;
    // A missing projects folder does not fail the check: the user may choose another, and on
    // cancel the old path stays in force.
    if (!DirExists(g_strProjectsDir)) {
        ReportMissingDirectory(g_strProjectsDir, "Projects");
        std::string chosen;
        if (Services::Folder().BrowseForFolder(chosen, "Please choose the Project Files Directory location",
                                               g_strProjectsDir) && !chosen.empty()) {
            g_strProjectsDir = chosen;
            WriteProfileString(kSettings, "Projects Directory", chosen);
        }
    }
    g_strFirmwareDir = root + "/Firmware/";
    g_strLibraryDir = root + "/Library/";
    for (const auto& f : RequiredFolders())
        if (!ReportMissingDirectory(root + "/" + f + "/", f)) return false;

    g_strLibraryFile = LibraryFileName(g_nIrDatabase);
    g_strLibraryBackup = LibraryBackupName(g_nIrDatabase);
    if (!ReportMissingFile(root + "/" + kKeyImageLibrary, kKeyImageLibrary)) return false;
    std::string lib = "Library/" + g_strLibraryFile;
    // Before the library is reported missing, its backup is offered.
    if (!Paths::FileExists(root + "/" + lib) && hooks.restoreLibraryBackup)
        hooks.restoreLibraryBackup(root + "/" + lib);
    // Tested after the restore hook has had its turn, so a restore that brought no file back ends
    // the check here.
    if (!ReportMissingFile(root + "/" + lib, lib)) return false;

    std::string projects = g_strProjectsDir;
    DeriveFolders(root, g_nIrDatabase);
    g_strProjectsDir = projects;   // a folder picked above holds for this run
    return true;
}

// An empty result means the choice was cancelled, and StartUp then ends the program. Trailing
// slashes are cut for the same reason as in LoadSettings.
std::string CJyToolsApp::BrowseForRootDirectory()
{
    std::string folder;
    if (!Services::Folder().BrowseForFolder(folder,
            "Please choose the Jy Tools Root Directory (i.e. 'Jy Tools' which contains 'Projects', 'Library', etc...)",
            g_strRootDir))
        return {};
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool CJyToolsApp::OnIdle(long)
{
    ProjectDocument* doc = GetOpenDocument();
    if (doc && g_nAutoSave != 0) {
        uint32_t now = GetTickCount();
        // The signed difference holds across the tick clock's wrap: with now at 0xFFFFFFF0 and due
        // at 5000 it is -5016, so the save is still to come.
        if (TickPassed(now, m_nextAutoSave)) {
            // The next time is set before saving, so a save that fails is tried again after a full
            // interval and not on every idle pass.
            m_nextAutoSave = now + static_cast<uint32_t>(g_nAutoSave) * 60000u;
            doc->DoFileSave();
            doc = GetOpenDocument();   // a failed save may have closed nothing, but be sure
        }
    }
    if (doc) doc->OnAppIdle();
    return false;
}

int CJyToolsApp::ExitInstance()
{
    // However the program ends, no project outlives the objects it uses.
    if (GetOpenDocument()) CloseProjectsBefore(nullptr);
    // The library and port close only after the projects, which may still use them while closing.
    if (hooks.closeLibrary) hooks.closeLibrary();
    if (hooks.closePort) hooks.closePort();
    if (m_lock && m_lock->IsHeld()) {
        m_lock->Release();
        WriteProfileString("", "InstanceMutexName", "");
        WriteProfileInt("", "MainWndhWnd", 0);
    }
    // Written before the Sync below, so that the recent-file list is among the settings it covers.
    m_recent.WriteList();
    Profile::Sync();
    DeferredRelease::ReleaseNow();
    return 0;
}

// The first open CJyDocument found gives the answer, false included; projects of other kinds are
// passed over, and with none open the result is false.
bool CJyToolsApp::MakeWindowToWait()
{
    for (const auto& t : m_templates)
        if (auto* framework = dynamic_cast<CDocTemplateProject*>(t.get()))
            if (auto* project = dynamic_cast<CDocProject*>(framework->GetOpenDocument()))
                if (auto* doc = dynamic_cast<CJyDocument*>(project->Document())) return doc->MakeWindowToWait();
    return false;
}

// Templates are asked in registration order and the first open project wins, so the result is
// clear-cut only while a single template has one open.
ProjectDocument* CJyToolsApp::GetOpenDocument() const
{
    for (const auto& t : m_templates)
        if (ProjectDocument* d = t->GetOpenDocument()) return d;
    return nullptr;
}

// Prefers the open project's own help file, then the application's, and falls back to the global
// while InitInstance has not set the latter.
std::string CJyToolsApp::CurrentHelpFile() const
{
    if (ProjectDocument* open = GetOpenDocument()) {
        std::string own = open->HelpFile();
        if (!own.empty()) return own;
    }
    return m_helpFile.empty() ? g_strHelpFile : m_helpFile;
}

// Asks and closes template by template, so a refusal stops the loop with earlier templates already
// closed. The host is told in either case, because some windows may have to go.
bool CJyToolsApp::CloseAllProjects()
{
    if (m_host) m_host->SetWaitCursor(true);
    bool ok = true;
    for (const auto& t : m_templates) {
        if (!t->SaveAllModified()) {
            ok = false;
            break;
        }
        t->CloseAllDocuments();
    }
    if (m_host) {
        m_host->DocumentsClosed();
        m_host->SetWaitCursor(false);
    }
    return ok;
}

// Asks about every template but closes nothing, so a cancel leaves all projects open. Commands
// that replace the project call this first, because CloseProjectsBefore does not ask.
bool CJyToolsApp::SaveAllProjects()
{
    for (const auto& t : m_templates)
        if (!t->SaveAllModified()) return false;
    return true;
}

// Closes without asking, so unsaved changes must have been dealt with. With null every template
// closes all its documents; with a framework template, that one keeps its newest document and the
// others close everything.
void CJyToolsApp::CloseProjectsBefore(ProjectTemplate* opened)
{
    if (m_host) m_host->SetWaitCursor(true);
    for (const auto& t : m_templates) {
        auto* framework = dynamic_cast<CDocTemplateProject*>(t.get());
        if (t.get() == opened && framework) framework->CloseOlderDocuments();
        else if (t.get() != opened) t->CloseAllDocuments();
    }
    if (m_host) {
        m_host->DocumentsClosed();
        m_host->SetWaitCursor(false);
    }
    // The project closed last put back the toolbar of no project.
    if (auto* framework = dynamic_cast<CDocTemplateProject*>(opened))
        if (auto* project = dynamic_cast<CDocProject*>(framework->GetOpenDocument()))
            if (auto* doc = dynamic_cast<CJyDocument*>(project->Document())) doc->LoadModelToolBar();
}

// Every null result has already been explained to the user in a message, so callers just return.
ProjectTemplate* CJyToolsApp::TemplateForFile(const std::string& path)
{
    std::string type, error;
    bool refused = false;
    if (!ReadDocumentType(path, type, error, &refused)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        // A file refused unread has no format to speak of: its reason is all.
        if (!refused) AfxMessageBox(kUnexpectedFormat, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    type = NormalizeDocumentType(type);
    // Normalizing may leave an empty type, which is handled like one that no template answers to.
    ProjectTemplate* tmpl = type.empty() ? nullptr : FindTemplate(type);
    if (!tmpl) {
        AfxMessageBox(kUnexpectedFormat, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (!tmpl->IsAvailable()) {
        AfxMessageBox(Format("Projects of the type '%s' cannot be opened yet: this project type is not available "
                             "in this version of Jy Tools.", type.c_str()),
                      MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return tmpl;
}

// Applies no name rule, asks about no unsaved changes and closes nothing; OpenProjectFile is the
// complete route. The recent-file list is touched only after a successful open.
ProjectDocument* CJyToolsApp::OpenDocumentFile(const std::string& path)
{
    ProjectTemplate* tmpl = TemplateForFile(path);
    if (!tmpl) return nullptr;
    ProjectDocument* doc = tmpl->OpenDocumentFile(path);
    if (doc) AddToRecentFileList(path);
    return doc;
}

ProjectDocument* CJyToolsApp::OpenProjectFile(const std::string& path)
{
    // OpenChosenProject does not ask about unsaved changes itself, so the question has to come
    // before it.
    if (!SaveAllProjects()) return nullptr;
    return OpenChosenProject(path);
}

// A cancelled or failed open leaves the open project as it was: the file is
// chosen and checked, and where the template allows it read, before the
// open project closes.
void CJyToolsApp::OnFileOpen()
{
    if (!SaveAllProjects()) return;
    FileDialogRequest req;
    req.open = true;
    req.initialDir = g_strProjectsDir;
    req.filter = "Jy Tools Project Files (*.jtp)|*.jtp||";
    req.mustExist = true;
    std::error_code ec;
    // The error_code overload does not throw, so a projects folder that cannot be entered leaves
    // the working directory as it is and the dialog still opens.
    std::filesystem::current_path(g_strProjectsDir, ec);
    if (!Services::FileDialog().Run(req)) return;
    OpenChosenProject(req.fileName);
}

// Expects unsaved projects to be settled by the caller. The name rule and the file's type are
// checked first, while the open project is still untouched.
ProjectDocument* CJyToolsApp::OpenChosenProject(const std::string& path)
{
    const std::string refusal = ProjectNameRuleMessage(path, g_nIrDatabase);
    if (!refusal.empty()) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    ProjectTemplate* tmpl = TemplateForFile(path);
    if (!tmpl) return nullptr;
    // The places the closing project's windows store and the recent-file
    // list reach the settings file at the next idle pass, off the open's path.
    Profile::HoldWritesUntilIdle();
    // For a template outside the framework the projects close before the file is opened, so a
    // failure after this point leaves none open.
    if (!dynamic_cast<CDocTemplateProject*>(tmpl)) {
        CloseProjectsBefore(nullptr);
        return OpenDocumentFile(path);
    }
    // The open projects close once the file is read (ProjectFileRead): a
    // file that fails to read leaves them as they were, with their message.
    m_closeWhenRead = true;
    ProjectDocument* doc = nullptr;
    {
        // The closing project's toolbar of no project would be replaced at once.
        ToolBarHold hold(DocHost::Shell());
        doc = tmpl->OpenDocumentFile(path);
    }
    // Lowered here as well for an open that ended before ProjectFileRead; left raised, a later
    // read would close projects nobody had asked about.
    m_closeWhenRead = false;
    if (!doc) return nullptr;
    AddToRecentFileList(path);
    // ProjectFileRead has normally closed the old projects by now, but this call also loads the
    // new project's toolbar, which has to wait until the hold has ended. The returned wrapper
    // survives, since its document is the one kept.
    CloseProjectsBefore(tmpl);
    return doc;
}

void CJyToolsApp::ProjectFileRead(CDocument& read)
{
    if (!m_closeWhenRead) return;
    // Cleared before the closing starts, so one open triggers it at most once. Edit windows must
    // be passed on while the old documents still exist, hence before the close below.
    m_closeWhenRead = false;
    // Its editing windows too, where the family keeps them.
    for (const auto& t : m_templates)
        if (auto* framework = dynamic_cast<CDocTemplateProject*>(t.get()))
            if (auto* open = dynamic_cast<CDocProject*>(framework->GetOpenDocument()))
                if (CDocument* doc = open->Document()) ProjectWindows::Host().PassEditWindows(*doc, read);
    // The document being opened is in no template's list yet.
    CloseProjectsBefore(nullptr);
}

void CJyToolsApp::OnFileMru(int index)
{
    // A copy, because opening a project changes the list.
    std::string path = m_recent[index];
    if (path.empty()) return;
    if (!SaveAllProjects()) return;
    // A refused name stays in the list; a file that cannot be opened leaves it.
    std::string refusal = ProjectNameRuleMessage(path, g_nIrDatabase);
    // OpenChosenProject applies the same rule, but its null would not tell a refused name from a
    // failed open, and only the latter removes the entry.
    if (!refusal.empty()) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!OpenChosenProject(path)) {
        // Searched by path, not by index, as entries may have moved since the command arrived.
        for (int i = 0; i < m_recent.GetSize(); ++i)
            if (m_recent[i] == path) {
                m_recent.Remove(i);
                break;
            }
        if (m_host) m_host->RecentFilesChanged();
    }
}

// A New cancelled at its name question leaves the open project as it was.
// Once the name is given the open project closes (ProjectFileRead), so that
// its windows store what they keep before the new project's windows read it.
void CJyToolsApp::OnFileNew(const std::string& fileNewName)
{
    if (!SaveAllProjects()) return;
    ProjectTemplate* t = FindTemplate(fileNewName);
    if (!t || !t->IsAvailable()) {
        AfxMessageBox("Failed to create empty document.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!dynamic_cast<CDocTemplateProject*>(t)) {
        CloseProjectsBefore(nullptr);
        t->NewDocument();
        return;
    }
    // From here the sequence is that of OpenChosenProject: raise the flag, hold the toolbar while
    // the document is made, lower the flag, then close what is left. A change to one belongs in
    // the other.
    Profile::HoldWritesUntilIdle();
    m_closeWhenRead = true;
    ProjectDocument* doc = nullptr;
    {
        ToolBarHold hold(DocHost::Shell());
        doc = t->NewDocument();
    }
    m_closeWhenRead = false;
    if (!doc) return;
    CloseProjectsBefore(t);
}

void CJyToolsApp::OnToolsOptions()
{
    // The port is closed while the options are open and reopened afterwards, on the new number if
    // it changed and also after a cancel.
    if (hooks.closePort) hooks.closePort();
    // The dialog works on copies, so a cancel leaves the globals alone; accepted numbers are
    // clamped before use.
    int autoSave = g_nAutoSave, lastPort = g_nLastPort;
    bool autoProto = g_bAutoProto, beeps = g_bBeeps;
    if (m_host && m_host->RunOptions(autoSave, lastPort, autoProto, beeps)) {
        g_nAutoSave = ClampAutoSave(autoSave);
        g_nLastPort = ClampLastPort(lastPort);
        g_bAutoProto = autoProto;
        g_bBeeps = beeps;
    }
    if (hooks.openPort) hooks.openPort(g_nLastPort);
    // Written after a cancel too, which also stores a projects folder picked during this run.
    WriteProfileString(kSettings, "Projects Directory", g_strProjectsDir);
    WriteProfileInt(kSettings, "Last Port", g_nLastPort);
    WriteProfileInt(kSettings, "AutoSave", g_nAutoSave);
    WriteProfileInt(kSettings, "AutoProto", g_bAutoProto ? 1 : 0);
    WriteProfileInt(kSettings, "Beeps", g_bBeeps ? 1 : 0);
    Profile::Sync();
}

void CJyToolsApp::OnGetProductFirmwareVersion()
{
    if (hooks.getProductFirmwareVersion) hooks.getProductFirmwareVersion();
}

void CJyToolsApp::OnUpdateFirmware()
{
    if (!hooks.updateFirmware) return;
    if (hooks.closePort) hooks.closePort();
    hooks.updateFirmware();
    // Closes the port once more in case the update left it open, so that openPort starts from a
    // closed one.
    if (hooks.closePort) hooks.closePort();
    if (hooks.openPort) hooks.openPort(g_nLastPort);
}

void CJyToolsApp::OnCommandLibraryMerge()
{
    // Merging applies only to database 2; with 1 the command returns without a message.
    if (g_nIrDatabase == 1) return;
    if (hooks.mergeLibraries) hooks.mergeLibraries();
}

void CJyToolsApp::OnAppAbout()
{
    if (m_host) m_host->ShowAbout();
}

void CJyToolsApp::AddToRecentFileList(const std::string& path)
{
    m_recent.Add(path);
    if (m_host) m_host->RecentFilesChanged();
}

#pragma once
// What the program asks of its surroundings: message boxes, file and folder
// dialogs, time, beeps, the input queue, timers and the clipboard. The
// application installs window-backed implementations at start; tests install
// the fakes of tests/support. Without either, headless defaults answer.
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Message box types and answers.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF,
    MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The answer a box gives when nobody can answer it: its default button.
int DefaultMessageAnswer(unsigned type);

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int Show(const std::string& text, unsigned type, const std::string& caption) = 0;
};

struct FileDialogRequest {
    bool open = true;                 // false: a save dialog
    std::string title;
    std::string initialDir;
    std::string fileName;             // in: initial name; out: the full path chosen
    std::string filter;               // "Name (*.ext)|*.ext|...||"
    std::string defaultExt;           // without the dot
    bool overwritePrompt = false;
    bool mustExist = false;
    // Open only: several files at once, all of them in `fileNames` (and the
    // first in `fileName`); with orFolder, OK on a folder takes the folder.
    bool multiple = false;
    bool orFolder = false;
    std::vector<std::string> fileNames;
    // Asked on OK with the chosen full path; false keeps the dialog open.
    std::function<bool(const std::string&)> onOk;
    // An extra check box below the standard controls when optionOn: its
    // group label and label; optionChecked is its state in and out.
    bool optionOn = false;
    std::string optionGroupLabel = "Options";
    std::string optionCheckLabel = "Option 1";
    bool optionChecked = false;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual bool Run(FileDialogRequest& request) = 0;   // false: cancelled
};

class FolderService {
public:
    virtual ~FolderService() = default;
    // The chosen folder in `folder`; false and an empty folder on cancel.
    virtual bool BrowseForFolder(std::string& folder, const std::string& title, const std::string& initial) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t GetTickCount() = 0;    // milliseconds, monotonic, wraps
    virtual void Sleep(uint32_t ms) = 0;
    virtual int64_t Now() = 0;              // seconds since 1970-01-01 00:00 UTC
};

// The "Beeps" option: whether an operation's end is marked with a beep.
extern bool g_bBeeps;

class BeepService {
public:
    virtual ~BeepService() = default;
    virtual void MessageBeep(unsigned type) = 0;   // 0xFFFFFFFF: the plain beep
};

// The input queue while a long operation runs: Esc cancels, other user input
// is swallowed, paint and timer events keep the windows current. Every wait
// (platform/services/Wait.h) delivers events through it; a delivery never
// runs inside another one.
class InputGuard {
public:
    virtual ~InputGuard() = default;
    // True when Esc was pressed since the last ask within this operation.
    virtual bool EscapePressed() = 0;
    virtual void DiscardMouseInput() = 0;
    virtual void ProcessPaintEvents() = 0;
};

class TimerService {
public:
    virtual ~TimerService() = default;
    virtual int SetTimer(uint32_t intervalMs, std::function<void()> callback) = 0;   // id > 0
    virtual void KillTimer(int id) = 0;
};

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() = 0;
    virtual void SetData(const std::string& format, const Bytes& data) = 0;
    virtual bool GetData(const std::string& format, Bytes& data) = 0;
};

// The small helper dialogs that document operations ask.
class DialogService {
public:
    virtual ~DialogService() = default;
    // One line of text; false on Cancel.
    virtual bool Prompt(const std::string& title, const std::string& label, std::string& text) = 0;
    // A list of names entered one by one; noDuplicates refuses a name already
    // in the list. False on Cancel.
    virtual bool PromptNames(const std::string& title, const std::string& entryLabel, const std::string& listLabel,
                             bool noDuplicates, std::vector<std::string>& names) = 0;
    // One of the candidate addresses (shown "%X"); `chosen` holds the
    // preselection on entry. False on Cancel.
    virtual bool PickAddress(const std::string& caption, const std::string& prompt, const Bytes& candidates,
                             int& chosen) = 0;
};

// The pointer shown while the user waits for an operation that has no
// progress window. Requests nest; the pointer comes back with the last end.
class WaitCursorService {
public:
    virtual ~WaitCursorService() = default;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

namespace Services {
MessageService& Message();
FileDialogService& FileDialog();
FolderService& Folder();
Clock& Time();
BeepService& Beep();
InputGuard& Input();
TimerService& Timers();
ClipboardService& Clipboard();
DialogService& Dialogs();
WaitCursorService& WaitCursor();

// Not owned; null restores the headless default.
void Install(MessageService* s);
void Install(FileDialogService* s);
void Install(FolderService* s);
void Install(Clock* s);
void Install(BeepService* s);
void Install(InputGuard* s);
void Install(TimerService* s);
void Install(ClipboardService* s);
void Install(DialogService* s);
void Install(WaitCursorService* s);
} // namespace Services

// The wait cursor for the lifetime of a scope; Restore ends it early (before
// a message, say). It ends on the service it began on.
class CWaitCursor {
public:
    CWaitCursor() : m_service(&Services::WaitCursor()) { m_service->BeginWaitCursor(); }
    ~CWaitCursor() { Restore(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore()
    {
        if (!m_service) return;
        m_service->EndWaitCursor();
        m_service = nullptr;
    }

private:
    WaitCursorService* m_service;
};

// Shorthands in the program's own style.
int AfxMessageBox(const std::string& text, unsigned type = MB_OK | MB_ICONEXCLAMATION);
uint32_t GetTickCount();
void Sleep(uint32_t ms);
void MessageBeep(unsigned type);

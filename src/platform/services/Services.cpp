/*
 * Connects the program to replaceable services for messages, dialogs, time, input and the
 * clipboard. A Slot per service holds a built-in fallback and an optional installed pointer; the
 * accessors in Services choose between them at the time of the call, and Install swaps the
 * pointer. The free functions at the end go through these accessors, so they follow whatever is
 * installed. A reference obtained earlier does not change when another service is installed.
 */
#include "platform/services/Services.h"

#include "platform/services/Wait.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

bool g_bBeeps = true;

// Shifts the default-button bits down to an index from 0, then maps it to the answer of that
// button. MB_YESNO with MB_DEFBUTTON2 is 0x104: the index is 1 and the answer IDNO. An index
// beyond the last button gives the last one for three-button boxes and the first one for
// two-button boxes.
int DefaultMessageAnswer(unsigned type)
{
    int def = static_cast<int>((type & MB_DEFMASK) >> 8);
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return def == 1 ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE: return def == 0 ? IDABORT : def == 1 ? IDRETRY : IDIGNORE;
    case MB_YESNOCANCEL: return def == 0 ? IDYES : def == 1 ? IDNO : IDCANCEL;
    case MB_YESNO: return def == 1 ? IDNO : IDYES;
    case MB_RETRYCANCEL: return def == 1 ? IDCANCEL : IDRETRY;
    default: return IDOK;
    }
}

namespace {
class HeadlessMessages : public MessageService {
public:
    int Show(const std::string& text, unsigned type, const std::string&) override
    {
        // Goes to stderr so the text is not lost when there is no window; the caller gets an
        // answer at once and never blocks.
        std::fprintf(stderr, "Jy Tools: %s\n", text.c_str());
        return DefaultMessageAnswer(type);
    }
};

class HeadlessFileDialog : public FileDialogService {
public:
    bool Run(FileDialogRequest&) override { return false; }
};

class HeadlessFolder : public FolderService {
public:
    bool BrowseForFolder(std::string& folder, const std::string&, const std::string&) override
    {
        // Cleared because the interface promises an empty folder on cancel, whatever the caller
        // passed in.
        folder.clear();
        return false;
    }
};

class SystemClock : public Clock {
public:
    uint32_t GetTickCount() override
    {
        using namespace std::chrono;
        // The steady clock is unaffected by changes to the system time. The cast keeps the low 32
        // bits, so the value wraps after about 49.7 days; compare ticks by unsigned subtraction,
        // which stays right across one wrap.
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep(uint32_t ms) override { WaitFor(ms); }
    // Uses the calendar clock, unlike GetTickCount, so it can jump when the system time is set and
    // does not suit measuring intervals.
    int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }
};

class SilentBeep : public BeepService {
public:
    void MessageBeep(unsigned) override {}
};

class NoInput : public InputGuard {
public:
    bool EscapePressed() override { return false; }
    void DiscardMouseInput() override {}
    void ProcessPaintEvents() override {}
};

// Timers that never fire on their own; the program installs a real one.
class IdleTimers : public TimerService {
public:
    // Pre-increment makes the first id 1, keeping to the interface's rule that ids are above 0.
    // The callback is dropped.
    int SetTimer(uint32_t, std::function<void()>) override { return ++m_next; }
    void KillTimer(int) override {}
    int m_next = 0;
};

// Holds text and per-format data separately: setting one leaves the other in place, and setting a
// format again replaces its bytes.
class MemoryClipboard : public ClipboardService {
public:
    void SetText(const std::string& t) override { m_text = t; }
    std::string GetText() override { return m_text; }
    void SetData(const std::string& f, const Bytes& d) override { m_data[f] = d; }
    bool GetData(const std::string& f, Bytes& d) override
    {
        auto it = m_data.find(f);
        // An absent format leaves the caller's buffer untouched, so only the return value tells
        // whether it was filled.
        if (it == m_data.end()) return false;
        d = it->second;
        return true;
    }
    std::string m_text;
    std::map<std::string, Bytes> m_data;
};

// Without windows every helper dialog is cancelled.
class CancelDialogs : public DialogService {
public:
    bool Prompt(const std::string&, const std::string&, std::string&) override { return false; }
    bool PromptNames(const std::string&, const std::string&, const std::string&, bool,
                     std::vector<std::string>&) override { return false; }
    bool PickAddress(const std::string&, const std::string&, const Bytes&, int&) override { return false; }
};

class NoCursor : public WaitCursorService {
public:
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

template <class I, class D>
struct Slot {
    D fallback;
    I* current = nullptr;
    I& Get() { return current ? *current : fallback; }
};

// Each slot is a function-local static, built on first use. This lets constructors of globals in
// other source files call a service without depending on initialisation order.
Slot<MessageService, HeadlessMessages>& Msg() { static Slot<MessageService, HeadlessMessages> s; return s; }
Slot<FileDialogService, HeadlessFileDialog>& Fd() { static Slot<FileDialogService, HeadlessFileDialog> s; return s; }
Slot<FolderService, HeadlessFolder>& Fo() { static Slot<FolderService, HeadlessFolder> s; return s; }
Slot<Clock, SystemClock>& Ck() { static Slot<Clock, SystemClock> s; return s; }
Slot<BeepService, SilentBeep>& Bp() { static Slot<BeepService, SilentBeep> s; return s; }
Slot<InputGuard, NoInput>& In() { static Slot<InputGuard, NoInput> s; return s; }
Slot<TimerService, IdleTimers>& Tm() { static Slot<TimerService, IdleTimers> s; return s; }
Slot<ClipboardService, MemoryClipboard>& Cb() { static Slot<ClipboardService, MemoryClipboard> s; return s; }
Slot<DialogService, CancelDialogs>& Dg() { static Slot<DialogService, CancelDialogs> s; return s; }
Slot<WaitCursorService, NoCursor>& Wc() { static Slot<WaitCursorService, NoCursor> s; return s; }
} // namespace

namespace Services {
MessageService& Message() { return Msg().Get(); }
FileDialogService& FileDialog() { return Fd().Get(); }
FolderService& Folder() { return Fo().Get(); }
Clock& Time() { return Ck().Get(); }
BeepService& Beep() { return Bp().Get(); }
InputGuard& Input() { return In().Get(); }
TimerService& Timers() { return Tm().Get(); }
ClipboardService& Clipboard() { return Cb().Get(); }
DialogService& Dialogs() { return Dg().Get(); }
WaitCursorService& WaitCursor() { return Wc().Get(); }

// The overload is chosen by pointer type, so a bare nullptr is ambiguous; resetting needs a typed
// null such as static_cast<Clock*>(nullptr).
void Install(MessageService* s) { Msg().current = s; }
void Install(FileDialogService* s) { Fd().current = s; }
void Install(FolderService* s) { Fo().current = s; }
void Install(Clock* s) { Ck().current = s; }
void Install(BeepService* s) { Bp().current = s; }
void Install(InputGuard* s) { In().current = s; }
void Install(TimerService* s) { Tm().current = s; }
void Install(ClipboardService* s) { Cb().current = s; }
void Install(DialogService* s) { Dg().current = s; }
void Install(WaitCursorService* s) { Wc().current = s; }
} // namespace Services

int AfxMessageBox(const std::string& text, unsigned type)
{
    return Services::Message().Show(text, type, "Jy Tools");
}

uint32_t GetTickCount() { return Services::Time().GetTickCount(); }
void Sleep(uint32_t ms) { Services::Time().Sleep(ms); }
// Does not look at g_bBeeps; callers test the option themselves, as CProgressScope does.
void MessageBeep(unsigned type) { Services::Beep().MessageBeep(type); }

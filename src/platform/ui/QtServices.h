#pragma once
// The window-backed services the application installs at start: message
// boxes, the folder picker, beeps, the input guard of long operations,
// timers, the clipboard, printing and the wait cursor. The file dialog and
// the small prompts are the shell's helper dialogs (ShellDialogServices),
// installed beside these.
#include "platform/services/PrintDialog.h"
#include "platform/services/Services.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

class QPrintDialog;
class QPrinter;
class QTimer;
class QWidget;

// A message as its box shows it. Lines that begin with tabs are indented by
// them, their wrapped part too (rich text then); tabs that only pad the end
// of a line go.
QString MessageBoxText(const std::string& text, bool* rich);

class QtMessageService : public MessageService {
public:
    int Show(const std::string& text, unsigned type, const std::string& caption) override;
};

class QtFolderService : public FolderService {
public:
    bool BrowseForFolder(std::string& folder, const std::string& title, const std::string& initial) override;
};

class QtBeepService : public BeepService {
public:
    void MessageBeep(unsigned type) override;
};

// While a long operation delivers events through it, user input never
// reaches the windows: mouse and key events are swallowed, Esc is remembered
// until the operation asks for it, paints and Qt timers go through. An Esc
// nobody asked for is forgotten once the program is idle again.
class QtInputGuard : public QObject, public InputGuard {
    Q_OBJECT
public:
    bool EscapePressed() override;
    void DiscardMouseInput() override;
    void ProcessPaintEvents() override;
    // True while events are delivered; the program's own timers (auto-save,
    // the port's idle tick) and idle passes hold back meanwhile, so that no
    // command starts inside an operation.
    static bool Busy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Pump();
    bool m_escape = false;
    bool m_watchingIdle = false;
};

class QtTimerService : public TimerService {
public:
    ~QtTimerService() override;
    int SetTimer(uint32_t intervalMs, std::function<void()> callback) override;
    void KillTimer(int id) override;

private:
    std::map<int, QTimer*> m_timers;
    int m_next = 0;
};

class QtClipboardService : public ClipboardService {
public:
    void SetText(const std::string& text) override;
    std::string GetText() override;
    void SetData(const std::string& format, const Bytes& data) override;
    bool GetData(const std::string& format, Bytes& data) override;
};

// The application's override cursor; a message box over it shows the arrow.
class QtWaitCursorService : public WaitCursorService {
public:
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
};

// File > Print: the printer dialog over a printer that keeps its settings
// from one print to the next.
class QtPrintDialogService : public PrintDialogService {
public:
    QtPrintDialogService();
    ~QtPrintDialogService() override;
    std::unique_ptr<PrintJob> Run(const std::string& title) override;
    void Setup() override;
    // The printer the dialog starts from and sets up.
    QPrinter& Printer();

private:
    std::unique_ptr<QPrinter> m_printer;
};

// The Print Setup dialog over `printer`: it confirms with OK and prints nothing.
std::unique_ptr<QPrintDialog> MakePrintSetupDialog(QPrinter& printer, QWidget* parent);

// Installs every one of them for its lifetime.
class QtServices {
public:
    QtServices();
    ~QtServices();
    QtServices(const QtServices&) = delete;
    QtMessageService messages;
    QtFolderService folders;
    QtBeepService beeps;
    QtInputGuard input;
    QtTimerService timers;
    QtClipboardService clipboard;
    QtPrintDialogService printDialog;
    QtWaitCursorService waitCursor;
};

/*
 * Puts Qt behind the program's service interfaces, mostly as thin adapters over one Qt class each.
 * Constructing a QtServices registers its members with Services, and destroying it replaces them
 * with null. Long operations deliver events through QtInputGuard; while it does so, a depth count
 * shared by this code makes the guard swallow input and QtTimerService skip its callbacks. Dialogs
 * are parented to whichever window is active when they open, and both print dialogs work on one
 * kept QPrinter.
 */
#include "platform/ui/QtServices.h"

#include "platform/text/Text.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {
// Above zero while Pump delivers events. It is kept outside the guard object so that the static
// Busy() can read it without an instance. Pump refuses to nest, so the value is 0 or 1.
int g_guardDepth = 0;

// Null when none of the program's windows is active; the dialog then opens without a parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }
} // namespace

// Works in two passes, because a single indented line turns the whole message into HTML and that
// is known only after every line has been looked at. `rich` may be null.
QString MessageBoxText(const std::string& text, bool* rich)
{
    QStringList lines = ToQString(text).split('\n');
    bool indented = false;
    for (QString& line : lines) {
        while (line.endsWith('\t')) line.chop(1);
        // Tested after the trailing tabs are gone: a line of nothing but tabs is empty by now and
        // does not make the message rich.
        indented |= line.startsWith('\t');
    }
    if (rich) *rich = indented;
    if (!indented) return lines.join('\n');
    QString html;
    for (const QString& line : lines) {
        qsizetype tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') ++tabs;
        // Rich text would read a `<` or `&` of the message as markup.
        const QString rest = line.mid(tabs).toHtmlEscaped();
        // The margin belongs to the paragraph, so wrapped rows keep it: two leading tabs give 4em.
        // pre-wrap keeps runs of spaces, and a blank line gets a non-breaking space so that its
        // paragraph is not empty.
        html += QString("<p style=\"margin:0; margin-left:%1em; white-space:pre-wrap\">%2</p>")
                    .arg(2 * tabs)
                    .arg(rest.isEmpty() ? QString("&nbsp;") : rest);
    }
    return html;
}

// `type` packs the Win32 MB_ flags: icon, button set and default button sit in separate bit
// fields, each taken out with its own mask. The answer goes back as a Win32 ID.
int QtMessageService::Show(const std::string& text, unsigned type, const std::string& caption)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(ToQString(caption.empty() ? std::string("Jy Tools") : caption));
    bool rich = false;
    const QString shown = MessageBoxText(text, &rich);
    // Set explicitly, since Qt's default format guesses, and could take a plain message containing
    // tags for rich text.
    box.setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    box.setText(shown);
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton b; int id; };
    // Kept in Win32 order, because the default button is given as an index into it; Qt may arrange
    // the buttons differently on screen.
    std::vector<B> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.b;
    box.setStandardButtons(all);
    // MB_DEFBUTTON2 is 0x100, which gives index 1: No in a Yes/No box. An index past the table
    // sets no default and leaves the choice to Qt.
    size_t def = (type & MB_DEFMASK) >> 8;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].b);
    // Esc answers Cancel where there is one, else the only button.
    for (auto& b : buttons)
        if (b.id == IDCANCEL) box.setEscapeButton(b.b);
    if (buttons.size() == 1) box.setEscapeButton(buttons[0].b);
    // A box that asks something is no wait: the arrow while it shows.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    int r = box.exec();
    if (waiting) QApplication::restoreOverrideCursor();
    for (auto& b : buttons)
        if (r == b.b) return b.id;
    // Reached when the result matches no listed button. In a box with several buttons a default of
    // IDOK becomes IDCANCEL, so that leaving without a choice does not count as agreeing.
    return DefaultMessageAnswer(type) == IDOK && buttons.size() > 1 ? IDCANCEL : DefaultMessageAnswer(type);
}

// Qt stacks override cursors, so each call needs its own EndWaitCursor; the wait cursor stays
// until the outermost one ends.
void QtWaitCursorService::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtWaitCursorService::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

// `folder` is overwritten on cancel too: Qt returns an empty path, so the caller's earlier value
// is lost and the result is false.
bool QtFolderService::BrowseForFolder(std::string& folder, const std::string& title, const std::string& initial)
{
    QString dir = QFileDialog::getExistingDirectory(DialogParent(), ToQString(title), QString::fromStdString(initial),
                                                    QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    folder = dir.toStdString();
    return !folder.empty();
}

void QtBeepService::MessageBeep(unsigned) { QApplication::beep(); }

bool QtInputGuard::Busy() { return g_guardDepth > 0; }

// Installed on the application object, so it sees events before their receivers do. Returning true
// drops an event for good; it is not replayed after the operation.
bool QtInputGuard::eventFilter(QObject*, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) m_escape = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Delivers pending events for up to 20 ms. User input is let in and swallowed by the filter rather
// than excluded, since excluded events would stay queued and reach the windows later.
void QtInputGuard::Pump()
{
    if (!qApp || g_guardDepth > 0) return;   // never re-entered from inside a delivery
    if (!m_watchingIdle) {
        // The main loop about to sleep means the operation is over: an Esc
        // pressed in it must not cancel the next one.
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            // Connected once, at the first pump that finds a dispatcher. With `this` as context,
            // the connection ends with the guard.
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (g_guardDepth == 0) m_escape = false;
            });
            m_watchingIdle = true;
        }
    }
    // Depth and filter are in place before the first event goes out, and are undone only after the
    // last.
    ++g_guardDepth;
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qApp->removeEventFilter(this);
    --g_guardDepth;
}

// Reading clears the flag, so one Esc answers true to one call only.
bool QtInputGuard::EscapePressed()
{
    // An Esc taken by a wait earlier in the operation counts as well.
    Pump();
    const bool pressed = m_escape;
    m_escape = false;
    return pressed;
}

// The same pump as ProcessPaintEvents: either call also repaints, drops keys and remembers Esc.
void QtInputGuard::DiscardMouseInput() { Pump(); }

void QtInputGuard::ProcessPaintEvents() { Pump(); }

// The timers have no Qt parent; the map owns them.
QtTimerService::~QtTimerService()
{
    for (auto& [id, t] : m_timers) delete t;
}

// The timer repeats until killed. Ids count up from 1 and are not reused after KillTimer, so a
// stale id does not hit a newer timer. A tick that falls while the guard is busy is lost, and the
// next comes an interval later.
int QtTimerService::SetTimer(uint32_t intervalMs, std::function<void()> callback)
{
    int id = ++m_next;
    auto* t = new QTimer;
    t->setInterval(static_cast<int>(intervalMs));
    QObject::connect(t, &QTimer::timeout, [callback] {
        if (!QtInputGuard::Busy()) callback();
    });
    t->start();
    m_timers[id] = t;
    return id;
}

void QtTimerService::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    // Stopped first, as the object lives on until the event loop deletes it. Erasing the entry
    // keeps the destructor from deleting it again.
    it->second->stop();
    it->second->deleteLater();   // the callback being run may be this timer's
    m_timers.erase(it);
}

void QtClipboardService::SetText(const std::string& text) { QApplication::clipboard()->setText(ToQString(text)); }

std::string QtClipboardService::GetText() { return FromQString(QApplication::clipboard()->text()); }

void QtClipboardService::SetData(const std::string& format, const Bytes& data)
{
    // The clipboard takes ownership of this object. Setting it replaces the whole clipboard
    // content, text included.
    auto* mime = new QMimeData;
    mime->setData(ToQString(format),
                  QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
    QApplication::clipboard()->setMimeData(mime);
}

// Without the format `data` is left untouched; a format present but empty gives true and empty
// data.
bool QtClipboardService::GetData(const std::string& format, Bytes& data)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ToQString(format))) return false;
    QByteArray b = mime->data(ToQString(format));
    data.assign(b.begin(), b.end());
    return true;
}

QtServices::QtServices()
{
    Services::Install(&messages);
    Services::Install(&folders);
    Services::Install(&beeps);
    // QtInputGuard has two bases, QObject and InputGuard; the cast names the interface to
    // register.
    Services::Install(static_cast<InputGuard*>(&input));
    Services::Install(&timers);
    Services::Install(&clipboard);
    Services::Install(&printDialog);
    Services::Install(&waitCursor);
}

// The body runs before the members are destroyed, so the services are withdrawn while they still
// exist. The casts tell which interface each null is for.
QtServices::~QtServices()
{
    Services::Install(static_cast<MessageService*>(nullptr));
    Services::Install(static_cast<FolderService*>(nullptr));
    Services::Install(static_cast<BeepService*>(nullptr));
    Services::Install(static_cast<InputGuard*>(nullptr));
    Services::Install(static_cast<TimerService*>(nullptr));
    Services::Install(static_cast<ClipboardService*>(nullptr));
    Services::Install(static_cast<PrintDialogService*>(nullptr));
    Services::Install(static_cast<WaitCursorService*>(nullptr));
}

// ---- File > Print ---------------------------------------------------------------------

QtPrintDialogService::QtPrintDialogService() = default;
// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it; the
// header only declares the class.
QtPrintDialogService::~QtPrintDialogService() = default;

// Made on first use and then kept, so the reference stays valid as long as the service.
QPrinter& QtPrintDialogService::Printer()
{
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void QtPrintDialogService::Setup() { MakePrintSetupDialog(Printer(), DialogParent())->exec(); }

// The button is looked up in the dialog's children; if there is no such box or button, the label
// stays as it is.
std::unique_ptr<QPrintDialog> MakePrintSetupDialog(QPrinter& printer, QWidget* parent)
{
    auto dlg = std::make_unique<QPrintDialog>(&printer, parent);
    dlg->setWindowTitle("Print Setup");
    dlg->setOption(QAbstractPrintDialog::PrintToFile, true);
    // Setup only chooses the printer and its settings: nothing prints on OK.
    if (auto* box = dlg->findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText("OK");
    return dlg;
}

// Null means either that the dialog was cancelled or that the pages could not be set up; the
// caller cannot tell which.
std::unique_ptr<PrintJob> QtPrintDialogService::Run(const std::string& title)
{
    QPrintDialog dlg(&Printer(), DialogParent());
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dlg.exec() != QDialog::Accepted) return nullptr;
    // m_printer is set by now: the Printer() call above made it if need be.
    m_printer->setDocName(ToQString(title));
    auto job = std::make_unique<PrintJob>();
    job->pages = std::make_unique<CPrintPages>(*m_printer);
    if (!job->pages->IsValid()) return nullptr;
    return job;
}

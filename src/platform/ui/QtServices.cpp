#include "platform/ui/QtServices.h"

#include "platform/services/NewCommandList.h"
#include "platform/text/Text.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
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
int g_guardDepth = 0;

QWidget* DialogParent() { return QApplication::activeWindow(); }
} // namespace

QString MessageBoxText(const std::string& text, bool* rich)
{
    QStringList lines = ToQString(text).split('\n');
    bool indented = false;
    for (QString& line : lines) {
        while (line.endsWith('\t')) line.chop(1);
        indented |= line.startsWith('\t');
    }
    if (rich) *rich = indented;
    if (!indented) return lines.join('\n');
    QString html;
    for (const QString& line : lines) {
        qsizetype tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') ++tabs;
        const QString rest = line.mid(tabs).toHtmlEscaped();
        html += QString("<p style=\"margin:0; margin-left:%1em; white-space:pre-wrap\">%2</p>")
                    .arg(2 * tabs)
                    .arg(rest.isEmpty() ? QString("&nbsp;") : rest);
    }
    return html;
}

int QtMessageService::Show(const std::string& text, unsigned type, const std::string& caption)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(ToQString(caption.empty() ? std::string("Jy Tools") : caption));
    bool rich = false;
    const QString shown = MessageBoxText(text, &rich);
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
    return DefaultMessageAnswer(type) == IDOK && buttons.size() > 1 ? IDCANCEL : DefaultMessageAnswer(type);
}

void QtWaitCursorService::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtWaitCursorService::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

QStringList FilterToNameFilters(const std::string& filter)
{
    QStringList parts = ToQString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString name = parts[i];
        QString pattern = parts[i + 1];
        // Qt reads the patterns from the brackets of the name.
        if (!name.contains('(')) name += " (" + QString(pattern).replace(';', ' ') + ")";
        out << name;
    }
    return out;
}

namespace {
// A file dialog whose OK can be refused by the caller's hook.
class HookedFileDialog : public QFileDialog {
public:
    HookedFileDialog(QWidget* parent, FileDialogRequest& r) : QFileDialog(parent), m_r(r) {}
    void accept() override
    {
        QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        if (m_r.open && m_r.multiple) {
            // A folder chosen is the choice itself, not a folder to enter.
            const bool folder = files.size() == 1 && QFileInfo(files.first()).isDir();
            if (folder && !m_r.orFolder) return QFileDialog::accept();
            m_all = files;
            m_chosen = files.first();
            if (m_r.onOk && !m_r.onOk(m_chosen.toStdString())) return;
            return folder ? QDialog::accept() : QFileDialog::accept();
        }
        QString path = files.first();
        if (!m_r.open && !m_r.defaultExt.empty() && QFileInfo(path).suffix().isEmpty())
            path += "." + QString::fromStdString(m_r.defaultExt);
        if (m_r.onOk && !m_r.onOk(path.toStdString())) return;
        m_chosen = path;
        QFileDialog::accept();
    }
    QString m_chosen;
    QStringList m_all;

private:
    FileDialogRequest& m_r;
};
} // namespace

bool QtFileDialogService::Run(FileDialogRequest& r)
{
    HookedFileDialog dlg(DialogParent(), r);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(ToQString(r.title.empty() ? std::string(r.open ? "Open" : "Save As") : r.title));
    dlg.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(r.open && r.multiple ? QFileDialog::ExistingFiles
                    : r.open && r.mustExist ? QFileDialog::ExistingFile
                                            : QFileDialog::AnyFile);
    // The caller's hook decides about replacing a file.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
    QStringList filters = FilterToNameFilters(r.filter);
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
    if (!r.defaultExt.empty()) dlg.setDefaultSuffix(ToQString(r.defaultExt));
    // Paths are the file system's own (UTF-8), unlike the program's texts.
    if (!r.initialDir.empty()) dlg.setDirectory(QString::fromStdString(r.initialDir));
    if (!r.fileName.empty()) dlg.selectFile(QString::fromStdString(r.fileName));
    if (dlg.exec() != QDialog::Accepted || dlg.m_chosen.isEmpty()) return false;
    r.fileName = dlg.m_chosen.toStdString();
    r.fileNames.clear();
    for (const QString& f : dlg.m_all) r.fileNames.push_back(f.toStdString());
    if (r.fileNames.empty()) r.fileNames.push_back(r.fileName);
    return true;
}

bool QtFolderService::BrowseForFolder(std::string& folder, const std::string& title, const std::string& initial)
{
    QString dir = QFileDialog::getExistingDirectory(DialogParent(), ToQString(title), QString::fromStdString(initial),
                                                    QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    folder = dir.toStdString();
    return !folder.empty();
}

void QtBeepService::MessageBeep(unsigned) { QApplication::beep(); }

bool QtInputGuard::Busy() { return g_guardDepth > 0; }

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

void QtInputGuard::Pump()
{
    if (!qApp || g_guardDepth > 0) return;   // never re-entered from inside a delivery
    if (!m_watchingIdle) {
        // The main loop about to sleep means the operation is over: an Esc
        // pressed in it must not cancel the next one.
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (g_guardDepth == 0) m_escape = false;
            });
            m_watchingIdle = true;
        }
    }
    ++g_guardDepth;
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qApp->removeEventFilter(this);
    --g_guardDepth;
}

bool QtInputGuard::EscapePressed()
{
    // An Esc taken by a wait earlier in the operation counts as well.
    Pump();
    const bool pressed = m_escape;
    m_escape = false;
    return pressed;
}

void QtInputGuard::DiscardMouseInput() { Pump(); }

void QtInputGuard::ProcessPaintEvents() { Pump(); }

QtTimerService::~QtTimerService()
{
    for (auto& [id, t] : m_timers) delete t;
}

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
    it->second->stop();
    it->second->deleteLater();   // the callback being run may be this timer's
    m_timers.erase(it);
}

void QtClipboardService::SetText(const std::string& text) { QApplication::clipboard()->setText(ToQString(text)); }

std::string QtClipboardService::GetText() { return FromQString(QApplication::clipboard()->text()); }

void QtClipboardService::SetData(const std::string& format, const Bytes& data)
{
    auto* mime = new QMimeData;
    mime->setData(ToQString(format),
                  QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
    QApplication::clipboard()->setMimeData(mime);
}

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
    Services::Install(&files);
    Services::Install(&folders);
    Services::Install(&beeps);
    Services::Install(static_cast<InputGuard*>(&input));
    Services::Install(&timers);
    Services::Install(&clipboard);
    Services::Install(&dialogs);
    Services::Install(&printDialog);
    Services::Install(&waitCursor);
}

QtServices::~QtServices()
{
    Services::Install(static_cast<MessageService*>(nullptr));
    Services::Install(static_cast<FileDialogService*>(nullptr));
    Services::Install(static_cast<FolderService*>(nullptr));
    Services::Install(static_cast<BeepService*>(nullptr));
    Services::Install(static_cast<InputGuard*>(nullptr));
    Services::Install(static_cast<TimerService*>(nullptr));
    Services::Install(static_cast<ClipboardService*>(nullptr));
    Services::Install(static_cast<DialogService*>(nullptr));
    Services::Install(static_cast<PrintDialogService*>(nullptr));
    Services::Install(static_cast<WaitCursorService*>(nullptr));
}

bool QtDialogService::Prompt(const std::string& title, const std::string& label, std::string& text)
{
    bool ok = false;
    QString answer = QInputDialog::getText(DialogParent(), ToQString(title), ToQString(label), QLineEdit::Normal,
                                           ToQString(text), &ok);
    if (ok) text = FromQString(answer);
    return ok;
}

bool QtDialogService::PromptNames(const std::string& title, const std::string& entryLabel,
                                  const std::string& listLabel, bool noDuplicates, std::vector<std::string>& names)
{
    QDialog dlg(DialogParent());
    dlg.setWindowTitle(ToQString(title));
    auto* edit = new QLineEdit(&dlg);
    edit->setMaxLength(kMaxCommandName);
    auto* add = new QPushButton("Add", &dlg);
    auto* remove = new QPushButton("Remove", &dlg);
    auto* list = new QListWidget(&dlg);
    for (const auto& n : names) list->addItem(ToQString(n));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(edit, 1);
    entryRow->addWidget(add);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(ToQString(entryLabel), &dlg));
    layout->addLayout(entryRow);
    layout->addWidget(new QLabel(ToQString(listLabel), &dlg));
    layout->addWidget(list);
    layout->addWidget(remove, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
    NewCommandList entries(noDuplicates);
    entries.SetNames(names);
    QObject::connect(add, &QPushButton::clicked, &dlg, [&] {
        const NewCommandList::AddOutcome r = entries.Add(FromQString(edit->text()));
        if (!r.message.empty()) AfxMessageBox(r.message, MB_OK | (r.added ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        if (!r.added) return;
        list->addItem(ToQString(entries.Names().back()));
        edit->clear();
        edit->setFocus();
    });
    QObject::connect(edit, &QLineEdit::returnPressed, add, &QPushButton::click);
    QObject::connect(remove, &QPushButton::clicked, &dlg, [&] {
        const int row = list->currentRow();
        if (row < 0) return;
        entries.Remove(row);
        delete list->takeItem(row);
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    add->setAutoDefault(false);
    if (dlg.exec() != QDialog::Accepted) return false;
    names = entries.Names();
    return true;
}

bool QtDialogService::PickAddress(const std::string& caption, const std::string& prompt, const Bytes& candidates,
                                  int& chosen)
{
    QStringList items;
    int current = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        items << QString::number(candidates[i], 16).toUpper();
        if (candidates[i] == chosen) current = static_cast<int>(i);
    }
    if (items.isEmpty()) return false;
    bool ok = false;
    QString answer = QInputDialog::getItem(DialogParent(), ToQString(caption), ToQString(prompt), items, current,
                                           false, &ok);
    if (!ok) return false;
    int index = static_cast<int>(items.indexOf(answer));
    if (index < 0) return false;
    chosen = candidates[static_cast<size_t>(index)];
    return true;
}

// ---- File > Print ---------------------------------------------------------------------

QtPrintDialogService::QtPrintDialogService() = default;
QtPrintDialogService::~QtPrintDialogService() = default;

QPrinter& QtPrintDialogService::Printer()
{
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void QtPrintDialogService::Setup() { MakePrintSetupDialog(Printer(), DialogParent())->exec(); }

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

std::unique_ptr<PrintJob> QtPrintDialogService::Run(const std::string& title)
{
    QPrintDialog dlg(&Printer(), DialogParent());
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dlg.exec() != QDialog::Accepted) return nullptr;
    m_printer->setDocName(ToQString(title));
    auto job = std::make_unique<PrintJob>();
    job->pages = std::make_unique<CPrintPages>(*m_printer);
    if (!job->pages->IsValid()) return nullptr;
    return job;
}

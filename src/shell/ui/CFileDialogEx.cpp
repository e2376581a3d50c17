/*
 * Runs one file request in Qt's own dialog. The constructors turn the request into dialog settings
 * through Setup, DoModal adds the optional check box and shows the dialog, and accept decides
 * whether OK enters a folder, keeps the dialog open or ends it. Only accept fills m_chosen, so the
 * path getters stay empty until a choice has passed its checks. The service copies the result into
 * the request only after OK.
 */
#include "shell/ui/CFileDialogEx.h"

#include "platform/services/FileDialogFolders.h"
#include "platform/text/Text.h"
#include "platform/ui/CHelperDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Wide enough for a name beside the size, type and date columns.
constexpr int kDetailsWidth = 760;

// Paths are the file system's own bytes, unlike the program's texts.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
} // namespace

// Takes the parts in pairs of name and pattern and stops at the first empty name, which is how the
// closing "||" ends the list. "Text|*.txt;*.log||" splits into Text, *.txt;*.log and two empty
// parts, and gives the single entry "Text (*.txt *.log)". A name that already has a bracket is
// used as it is and its pattern part is ignored.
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

CFileDialogEx::CFileDialogEx(bool open, const std::string& defaultExt, const std::string& fileName,
                             const std::string& filter, QWidget* parent)
    : QFileDialog(parent), m_bOpen(open)
{
    Setup(open, defaultExt, filter);
    if (!fileName.empty()) selectFile(FromPath(fileName));
}

CFileDialogEx::CFileDialogEx(const FileDialogRequest& r, QWidget* parent) : QFileDialog(parent), m_bOpen(r.open)
{
    // Each flag is kept only for the direction it applies to, so a save request with multiple set
    // still yields one path.
    m_bMultiple = r.open && r.multiple;
    m_bOrFolder = r.open && r.orFolder;
    m_bMustExist = r.open && r.mustExist;
    m_bOverwritePrompt = !r.open && r.overwritePrompt;
    Setup(r.open, r.defaultExt, r.filter);
    // Ctrl and Shift clicks add to the selection only where several files may be chosen.
    setFileMode(m_bMultiple                   ? QFileDialog::ExistingFiles
                : m_bMustExist || m_bOrFolder ? QFileDialog::ExistingFile
                                              : QFileDialog::AnyFile);
    // A name given with its folder starts there; otherwise the caller's
    // folder, else the user's documents (never the program's working folder).
    const bool nameHasFolder = !r.fileName.empty() && QFileInfo(FromPath(r.fileName)).isAbsolute();
    if (!r.initialDir.empty()) setDirectory(FromPath(r.initialDir));
    else if (!nameHasFolder) setDirectory(FromPath(UserDocumentsFolder()));
    // Done after the folder is set: a full path moves the dialog to its own folder, even when
    // initialDir names another.
    if (!r.fileName.empty()) selectFile(FromPath(r.fileName));
    setWindowTitle(ToQString(r.title.empty() ? std::string(r.open ? "Open" : "Save As") : r.title));
    onOk = r.onOk;
    m_bOptionOn = r.optionOn;
    m_bCheckState = r.optionChecked;
    m_strGroupLabel = r.optionGroupLabel;
    m_strCheckLabel = r.optionCheckLabel;
}

void CFileDialogEx::Setup(bool open, const std::string& defaultExt, const std::string& filter)
{
    // ShowDetailsWhole, AddOption and accept work on the widgets of Qt's own dialog, which a
    // native dialog would not offer, so this option comes first.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The question before a file is replaced is asked in accept, before the caller's hook.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    ShowDetailsWhole();
    m_defaultExt = defaultExt;
    if (!defaultExt.empty()) setDefaultSuffix(ToQString(defaultExt));
    QStringList filters = FilterToNameFilters(filter);
    if (!filters.isEmpty()) setNameFilters(filters);
}

void CFileDialogEx::ShowDetailsWhole()
{
    // Size, type and date take the room their texts need; the name has the rest.
    auto* details = findChild<QTreeView*>("treeView");
    // The tree is found by the object name it has inside Qt's dialog; if there is none, the
    // columns and the width stay as Qt made them.
    if (!details) return;
    for (int column = 1; column < details->header()->count(); ++column)
        details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    details->header()->setStretchLastSection(false);
    resize(std::max(width(), kDetailsWidth), height());
}

void CFileDialogEx::AddOption()
{
    // Keeps a second DoModal on the same dialog from adding another group box.
    if (m_group) return;
    m_group = new QGroupBox(this);
    m_group->setObjectName(QString("id%1").arg(IDC_FILE_OPTION_GROUP));
    m_check = new QCheckBox(m_group);
    m_check->setObjectName(QString("id%1").arg(IDC_FILE_OPTION_CHECK));
    auto* inner = new QVBoxLayout(m_group);
    inner->addWidget(m_check);
    // The row count is the first free row below Qt's controls, and the span covers the full width
    // of the grid.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_group, grid->rowCount(), 0, 1, grid->columnCount());
    else if (layout())
        layout()->addWidget(m_group);
}

int CFileDialogEx::DoModal()
{
    if (m_bOptionOn) {
        AddOption();
        m_group->setTitle(ToQString(m_strGroupLabel));
        m_check->setText(ToQString(m_strCheckLabel));
        m_check->setChecked(m_bCheckState);
    }
    // A dialog that asks something is no wait: the arrow while it shows.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = exec();
    if (waiting) QApplication::restoreOverrideCursor();
    // An OK that left no path counts as cancelled, so IDOK means that GetPathNames holds at least
    // one entry.
    return result == QDialog::Accepted && !m_chosen.empty() ? IDOK : IDCANCEL;
}

bool CFileDialogEx::AllThere(const QStringList& files)
{
    // Stops at the first missing file, so one message appears however many are missing.
    for (const QString& f : files) {
        if (QFileInfo::exists(f)) continue;
        AfxMessageBox(FromQString(QFileInfo(f).fileName()) +
                          "\nFile not found.\nPlease verify the correct file name was given.",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// A bare return leaves the dialog open, and QFileDialog::accept is called where Qt should enter a
// folder. The QDialog::accept at the end closes the dialog with a choice and passes over the file
// handling of QFileDialog, since the checks are made here.
void CFileDialogEx::accept()
{
    // Read first, so that m_bCheckState is current when onOk runs.
    if (m_bOptionOn && m_check) m_bCheckState = m_check->isChecked();
    QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    const bool up = edit && edit->text() == "..";
    const bool anyFolder = std::any_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo(f).isDir(); });
    // A folder is entered, unless the request lets a folder be the choice.
    if (up || (anyFolder && !m_bOrFolder)) return QFileDialog::accept();
    if (m_bOpen) {
        if ((m_bMustExist || m_bMultiple || m_bOrFolder) && !AllThere(files)) return;
        if (!m_bMultiple) files = QStringList{files.first()};
    } else {
        QString path = files.first();
        // With the default extension txt, "notes" becomes "notes.txt" while "notes.log" stays.
        // This comes before the replace question and the hook, so both see the final name.
        if (!m_defaultExt.empty() && QFileInfo(path).suffix().isEmpty()) path += "." + ToQString(m_defaultExt);
        // The added extension may have turned the name into that of an existing folder, so the
        // folder test is repeated.
        if (QFileInfo(path).isDir()) return QFileDialog::accept();
        if (m_bOverwritePrompt && QFileInfo::exists(path) &&
            AfxMessageBox(ToPath(path) + " already exists.\nDo you want to replace it?",
                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return;
        files = QStringList{path};
    }
    std::vector<std::string> chosen;
    for (const QString& f : files) {
        chosen.push_back(ToPath(f));
        // A refusal partway leaves m_chosen untouched, although the hook has already been asked
        // about the earlier paths.
        if (onOk && !onOk(chosen.back())) return;
    }
    m_chosen = std::move(chosen);
    QDialog::accept();
}

bool CFileDialogExService::Run(FileDialogRequest& r)
{
    CFileDialogEx dlg(r, ActiveDialogParent());
    // On cancel the request stays as it was, the state of its check box included.
    if (dlg.DoModal() != IDOK) return false;
    r.fileName = dlg.GetPathName();
    r.fileNames = dlg.GetPathNames();
    if (r.optionOn) r.optionChecked = dlg.m_bCheckState;
    return true;
}

#include "shell/ui/CFileDialogEx.h"

#include "platform/text/Text.h"
#include "platform/ui/CHelperDialog.h"
#include "platform/ui/QtServices.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Wide enough for a name beside the size, type and date columns.
constexpr int kDetailsWidth = 760;
} // namespace

CFileDialogEx::CFileDialogEx(bool open, const std::string& defaultExt, const std::string& fileName,
                             const std::string& filter, QWidget* parent)
    : QFileDialog(parent), m_bOpen(open)
{
    Setup(open, defaultExt, fileName, filter);
}

CFileDialogEx::CFileDialogEx(FileDialogRequest& r, QWidget* parent) : QFileDialog(parent), m_bOpen(r.open)
{
    Setup(r.open, r.defaultExt, std::string(), r.filter);
    setWindowTitle(ToQString(r.title.empty() ? std::string(r.open ? "Open" : "Save As") : r.title));
    setFileMode(r.open && r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The caller's hook decides about replacing a file.
    setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
    // Paths are the file system's own (UTF-8), unlike the program's texts.
    if (!r.initialDir.empty()) setDirectory(QString::fromStdString(r.initialDir));
    if (!r.fileName.empty()) selectFile(QString::fromStdString(r.fileName));
    onOk = r.onOk;
    m_bOptionOn = r.optionOn;
    m_bCheckState = r.optionChecked;
    m_strGroupLabel = r.optionGroupLabel;
    m_strCheckLabel = r.optionCheckLabel;
}

void CFileDialogEx::Setup(bool open, const std::string& defaultExt, const std::string& fileName,
                          const std::string& filter)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    ShowDetailsWhole();
    m_defaultExt = defaultExt;
    if (!defaultExt.empty()) setDefaultSuffix(ToQString(defaultExt));
    QStringList filters = FilterToNameFilters(filter);
    if (!filters.isEmpty()) setNameFilters(filters);
    if (!fileName.empty()) selectFile(QString::fromStdString(fileName));
}

void CFileDialogEx::ShowDetailsWhole()
{
    // Size, type and date take the room their texts need; the name has the rest.
    auto* details = findChild<QTreeView*>("treeView");
    if (!details) return;
    for (int column = 1; column < details->header()->count(); ++column)
        details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    details->header()->setStretchLastSection(false);
    resize(std::max(width(), kDetailsWidth), height());
}

void CFileDialogEx::AddOption()
{
    if (m_group) return;
    m_group = new QGroupBox(this);
    m_group->setObjectName(QString("id%1").arg(IDC_FILE_OPTION_GROUP));
    m_check = new QCheckBox(m_group);
    m_check->setObjectName(QString("id%1").arg(IDC_FILE_OPTION_CHECK));
    auto* inner = new QVBoxLayout(m_group);
    inner->addWidget(m_check);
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
    return exec() == QDialog::Accepted && !m_chosen.empty() ? IDOK : IDCANCEL;
}

void CFileDialogEx::accept()
{
    if (m_bOptionOn && m_check) m_bCheckState = m_check->isChecked();
    QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    QString path = files.first();
    if (!m_bOpen && !m_defaultExt.empty() && QFileInfo(path).suffix().isEmpty())
        path += "." + QString::fromStdString(m_defaultExt);
    if (onOk && !onOk(path.toStdString())) return;
    m_chosen = path.toStdString();
    QFileDialog::accept();
}

bool CFileDialogExService::Run(FileDialogRequest& r)
{
    CFileDialogEx dlg(r, ActiveDialogParent());
    if (dlg.DoModal() != IDOK) return false;
    r.fileName = dlg.GetPathName();
    if (r.optionOn) r.optionChecked = dlg.m_bCheckState;
    return true;
}

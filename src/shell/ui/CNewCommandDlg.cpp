/*
 * Edits a working list of names and copies it out only on OK. OnInitDialog starts the list from
 * the caller's fields, OnAdd and OnRemove change it and have ShowList rebuild the widget from it,
 * and accept appends its names to m_names.
 */
#include "shell/ui/CNewCommandDlg.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CNewCommandDlg::CNewCommandDlg(QWidget* parent) : CHelperDialog(parent)
{
    m_nameLabel = new QLabel(this);
    Name(m_nameLabel, IDC_NEW_COMMAND_NAME_LABEL);
    m_listLabel = new QLabel(this);
    Name(m_listLabel, IDC_NEW_COMMAND_LIST_LABEL);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(kMaxCommandName);
    Name(m_name, IDC_NEW_COMMAND_NAME);
    m_list = new QListWidget(this);
    Name(m_list, IDC_NEW_COMMAND_LIST);
    auto* add = new QPushButton(">>", this);
    Name(add, IDC_NEW_COMMAND_ADD);
    // A push button in a dialog is an auto-default one unless told otherwise, and Enter in the
    // name field could then press it.
    add->setAutoDefault(false);
    auto* remove = new QPushButton("<<", this);
    Name(remove, IDC_NEW_COMMAND_REMOVE);
    remove->setAutoDefault(false);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(add);
    arrows->addWidget(remove);
    arrows->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(m_nameLabel, 0, 0);
    grid->addWidget(m_listLabel, 0, 2);
    grid->addWidget(m_name, 1, 0, Qt::AlignTop);
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(m_list, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_buttons);
    connect(add, &QPushButton::clicked, this, &CNewCommandDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CNewCommandDlg::OnRemove);
}

void CNewCommandDlg::OnInitDialog()
{
    // The duplicate rule is taken here, so the caller sets m_bNoDuplicates before the dialog
    // initialises.
    m_entries = NewCommandList(m_bNoDuplicates);
    m_nameLabel->setText(ToQString(m_strNameLabel));
    m_listLabel->setText(ToQString(m_strListLabel));
    m_name->setText(ToQString(m_strName));
    setWindowTitle(ToQString(m_strCaption));
    ShowList();
}

void CNewCommandDlg::ShowList()
{
    m_list->clear();
    for (const std::string& n : m_entries.Names()) m_list->addItem(ToQString(n));
}

void CNewCommandDlg::OnAdd()
{
    NewCommandList::AddOutcome r = m_entries.Add(FromQString(m_name->text()));
    // The message and the outcome are tested separately; when nothing was added, the typed text
    // stays for correction.
    if (!r.message.empty()) AfxMessageBox(r.message, MB_OK | MB_ICONEXCLAMATION);
    if (!r.added) return;
    ShowList();
    m_name->clear();
    m_name->setFocus();
}

void CNewCommandDlg::OnRemove()
{
    // ShowList fills the widget in the order of Names(), so the row serves as the index into
    // m_entries; it is -1 without a current item.
    int row = m_list->currentRow();
    if (row < 0) return;
    std::string name = m_entries.Remove(row);
    ShowList();
    m_name->setText(ToQString(name));
}

void CNewCommandDlg::accept()
{
    for (const std::string& n : m_entries.Names()) m_names.push_back(n);
    // Text still in the name field goes to m_strName alone and does not join m_names.
    m_strName = FromQString(m_name->text());
    QDialog::accept();
}

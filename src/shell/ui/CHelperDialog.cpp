/*
 * Gives derived dialogs a modal run that fills their controls first, ready-wired OK and Cancel
 * buttons, and lookup of controls by number.
 */
#include "shell/ui/CHelperDialog.h"

#include "platform/services/Services.h"

#include <QApplication>
#include <QDialogButtonBox>

CHelperDialog::CHelperDialog(QWidget* parent) : QDialog(parent)
{
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CHelperDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

int CHelperDialog::exec()
{
    // Runs on each exec, before the dialog shows, so running it again fills it anew.
    OnInitDialog();
    return QDialog::exec();
}

QWidget* CHelperDialog::GetDlgItem(int id) const { return findChild<QWidget*>(QString("id%1").arg(id)); }

// Id 164 becomes "id164", the name GetDlgItem searches for.
void CHelperDialog::Name(QWidget* w, int id) { w->setObjectName(QString("id%1").arg(id)); }

QWidget* ActiveDialogParent() { return QApplication::activeWindow(); }

#include "platform/ui/CHelperDialog.h"

#include "platform/services/Services.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>

CHelperDialog::CHelperDialog(QWidget* parent) : QDialog(parent)
{
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CHelperDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

int CHelperDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CHelperDialog::showEvent(QShowEvent* e)
{
    KeepCaptionWhole(this);
    QDialog::showEvent(e);
}

void KeepCaptionWhole(QWidget* dialog)
{
    // Title bars draw the caption in bold; their buttons take about 120 pixels.
    QFont title = dialog->font();
    title.setBold(true);
    const int need = QFontMetrics(title).horizontalAdvance(dialog->windowTitle()) + 120;
    if (dialog->minimumWidth() < need) dialog->setMinimumWidth(need);
    if (dialog->width() < need) dialog->resize(need, dialog->height());
}

QWidget* CHelperDialog::GetDlgItem(int id) const { return findChild<QWidget*>(QString("id%1").arg(id)); }

void CHelperDialog::Name(QWidget* w, int id) { w->setObjectName(QString("id%1").arg(id)); }

QWidget* ActiveDialogParent() { return QApplication::activeWindow(); }

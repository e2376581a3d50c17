#include "platform/ui/CHelperDialog.h"

#include "platform/services/Services.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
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

QFont DesktopTitleFont()
{
    // Asked of the font configuration once: every progress window (each Undo
    // has one) measures its caption with it.
    static const QFont* const title = [] {
        // Without a desktop theme the system font is the program's own small one.
        auto* f = new QFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        f->setBold(true);
        if (f->pointSizeF() < 11) f->setPointSizeF(11);
        return f;
    }();
    return *title;
}

int CaptionWidth(const QWidget* window)
{
    // The window's icon, its close, minimise and maximise buttons and the
    // caption's padding.
    constexpr int kButtonsRoom = 140;
    return QFontMetrics(DesktopTitleFont()).horizontalAdvance(window->windowTitle()) + kButtonsRoom;
}

void KeepCaptionWhole(QWidget* dialog)
{
    const int need = CaptionWidth(dialog);
    if (dialog->maximumWidth() < need) dialog->setMaximumWidth(need);
    if (dialog->minimumWidth() < need) dialog->setMinimumWidth(need);
    if (dialog->width() < need) dialog->resize(need, dialog->height());
}

QWidget* CHelperDialog::GetDlgItem(int id) const { return findChild<QWidget*>(QString("id%1").arg(id)); }

void CHelperDialog::Name(QWidget* w, int id) { w->setObjectName(QString("id%1").arg(id)); }

QWidget* ActiveDialogParent() { return QApplication::activeWindow(); }

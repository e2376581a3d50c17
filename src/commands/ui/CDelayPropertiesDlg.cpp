/*
 * Keeps a delay in tenths of a second and shows it as seconds with one decimal. Typed text and
 * spin steps both end in m_nDelay, and ShowDelay then rewrites the edit from it, so the text
 * follows the stored number. The caller sets m_nDelay before the run and reads it afterwards.
 */
#include "commands/ui/CDelayPropertiesDlg.h"

#include "commands/CommandDialogRules.h"
#include "commands/ui/CSpinButton.h"
#include "platform/text/Text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CDelayPropertiesDlg::CDelayPropertiesDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Delay Properties");
    m_edit = new QLineEdit(this);
    Name(m_edit, IDC_COMMAND_EDIT);
    m_spin = new CSpinButton(this);
    Name(m_spin, IDC_COMMAND_SPIN);
    m_spin->SetAccelerations({{0, 1}, {1, 5}, {2, 10}, {3, 50}});
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Delay Time (Seconds)", this), 0, 0, 1, 2);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(m_spin, 1, 1);
    grid->addWidget(m_buttons, 2, 0, 1, 2);
    connect(m_edit, &QLineEdit::editingFinished, this, &CDelayPropertiesDlg::ReadDelay);
    connect(m_spin, &CSpinButton::delta, this, &CDelayPropertiesDlg::OnSpin);
}

void CDelayPropertiesDlg::OnInitDialog()
{
    ShowDelay();
    m_edit->setFocus();
    m_edit->selectAll();
}

// A delay of 10 shows as 1.0, and the largest uint8_t value, 255, as 25.5.
void CDelayPropertiesDlg::ShowDelay() { m_edit->setText(ToQString(Format("%.1f", m_nDelay * 0.1))); }

void CDelayPropertiesDlg::ReadDelay()
{
    m_nDelay = DelayRules::ReadDelay(FromQString(m_edit->text()), m_nDelay);
    ShowDelay();
}

void CDelayPropertiesDlg::OnSpin(int delta)
{
    // Typed text is taken in first, so the step starts from what the edit shows and not from an
    // older delay.
    ReadDelay();
    m_nDelay = DelayRules::StepDelay(m_nDelay, delta);
    ShowDelay();
}

void CDelayPropertiesDlg::accept()
{
    ReadDelay();   // the edit loses the focus to OK
    CHelperDialog::accept();
}

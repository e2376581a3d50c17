/*
 * Carries a mode and an input index from the caller's fields into the controls and back. The
 * chosen mode decides through PowerInputEnabled whether the input list can be used, both at the
 * start and after each click on a mode.
 */
#include "shell/ui/CPowerManagementDlg.h"

#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CPowerManagementDlg::CPowerManagementDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Toggle Power Management");
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    m_mode = new QButtonGroup(this);
    m_mode->setObjectName(QString("id%1").arg(IDC_POWER_MODE));
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(kPowerModeTexts[i], box);
        b->setObjectName(QString("id%1_%2").arg(IDC_POWER_MODE).arg(i));
        boxLayout->addWidget(b);
        // The button's id is the mode number itself, 0 to 2, so checkedId() can be stored
        // directly.
        m_mode->addButton(b, i);
    }
    m_input = new QComboBox(this);
    Name(m_input, IDC_POWER_INPUT);
    auto* form = new QFormLayout;
    form->addRow("Status Input:", m_input);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    connect(m_mode, &QButtonGroup::idClicked, this, [this](int) { OnModeClicked(); });
}

void CPowerManagementDlg::OnInitDialog()
{
    m_input->clear();
    for (const std::string& n : m_inputNames) m_input->addItem(ToQString(n));
    // An index outside the list selects nothing: with two names, 2 becomes -1.
    m_input->setCurrentIndex(m_nInputIndex >= 0 && m_nInputIndex < m_input->count() ? m_nInputIndex : -1);
    if (QAbstractButton* b = m_mode->button(m_nPowerMode)) b->setChecked(true);
    // Checking a button from code emits no idClicked, so the enabled state is set here as well.
    m_input->setEnabled(PowerInputEnabled(m_nPowerMode));
}

void CPowerManagementDlg::OnModeClicked()
{
    m_nPowerMode = m_mode->checkedId();
    m_nInputIndex = m_input->currentIndex();
    m_input->setEnabled(PowerInputEnabled(m_nPowerMode));
}

void CPowerManagementDlg::accept()
{
    m_nPowerMode = m_mode->checkedId();
    // The index is stored even while the list is disabled; it is -1 when nothing is selected.
    m_nInputIndex = m_input->currentIndex();
    QDialog::accept();
}

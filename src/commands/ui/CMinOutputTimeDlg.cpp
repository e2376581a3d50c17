/*
 * Edits one time value, in tenths of a second, while the command stays in a private clone. The
 * constructor takes the value and the clone from the command, exec ends at once without a clone,
 * and spin steps change just the dialog's own value. That value reaches the clone when a test
 * starts; the caller reads it from the dialog after OK.
 */
#include "commands/ui/CMinOutputTimeDlg.h"

#include "commands/CJyCmd45.h"
#include "commands/CJyCmd46.h"
#include "commands/IrDialogRules.h"
#include "commands/Commands.h"
#include "commands/ui/CDelayPropertiesDlg.h"
#include "commands/ui/CSpinButton.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr uint8_t kKeypadControllerProduct = 2;
}

// Works by run-time type, so a command of neither class passes through unchanged.
void SetMinOutputTime(CJyCommand& cmd, uint8_t tenths)
{
    if (auto* e = dynamic_cast<CJyCmd45*>(&cmd)) e->m_nMinOutputTime = tenths;
    if (auto* f = dynamic_cast<CJyCmd46*>(&cmd)) f->m_nMinOutputTime = tenths;
}

CMinOutputTimeDlg::CMinOutputTimeDlg(const CJyCommand& cmd, QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Command Properties");
    if (auto* e = dynamic_cast<const CJyCmd45*>(&cmd)) m_nMinOutputTime = e->m_nMinOutputTime;
    if (auto* f = dynamic_cast<const CJyCmd46*>(&cmd)) m_nMinOutputTime = f->m_nMinOutputTime;
    // The source command is const and stays as it is: tests run on this clone, and a null
    // m_working marks a command the dialog cannot edit.
    if (cmd.GetOpcode() == 'E' || cmd.GetOpcode() == 'F') m_working = cmd.Clone();

    m_name = new QLabel(this);
    Name(m_name, IDC_COMMAND_NAME);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    Name(m_edit, IDC_COMMAND_EDIT);
    m_spin = new CSpinButton(this);
    Name(m_spin, IDC_COMMAND_SPIN);
    m_spin->SetAccelerations({{0, 1}, {1, 4}, {2, 10}});
    auto* test = new QPushButton("Test IR", this);
    Name(test, IDC_TEST_IR);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_name, 0, 0, 1, 3);
    grid->addWidget(new QLabel("Minimum Output Time (Sec.)", this), 1, 0, 1, 3);
    grid->addWidget(m_edit, 2, 0);
    grid->addWidget(m_spin, 2, 1);
    grid->addWidget(test, 2, 2);
    grid->addWidget(m_buttons, 3, 0, 1, 3);
    connect(m_spin, &CSpinButton::delta, this, &CMinOutputTimeDlg::OnSpin);
    connect(test, &QPushButton::clicked, this, &CMinOutputTimeDlg::OnTestIr);
}

CMinOutputTimeDlg::~CMinOutputTimeDlg() = default;

int CMinOutputTimeDlg::exec()
{
    if (!m_working) return QDialog::Rejected;
    return CHelperDialog::exec();
}

void CMinOutputTimeDlg::OnInitDialog()
{
    m_name->setText(ToQString(m_working ? m_working->GetName() : std::string()));
    ShowTime();
}

void CMinOutputTimeDlg::ShowTime() { m_edit->setText(ToQString(IrDialogRules::FormatTenths(m_nMinOutputTime))); }

void CMinOutputTimeDlg::OnSpin(int delta)
{
    // The edit is read-only, so typing cannot change the value; user input reaches it through this
    // step.
    m_nMinOutputTime = IrDialogRules::StepMinOutputTime(m_nMinOutputTime, delta);
    ShowTime();
}

void CMinOutputTimeDlg::OnTestIr()
{
    if (!m_working) return;
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return;
    if (protocol.m_product == kKeypadControllerProduct) {
        // The keypad controller runs an IR command only in a context.
        protocol.Ping();
        CJyCmd52 context(0, 0, 0, 255);
        context.Test(protocol);
    }
    // The spin changes the dialog's value but not the clone, so the clone must get it before Test,
    // or the unit would run with the original time or that of the last test.
    SetMinOutputTime(*m_working, m_nMinOutputTime);
    CProgressScope progress(1, "Test IR Command", "Testing...");
    m_working->Test(protocol);
    progress.Step();
}

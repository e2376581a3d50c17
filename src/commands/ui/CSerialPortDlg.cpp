/*
 * Shows four radio groups whose button ids equal positions in the text tables, so a setting
 * travels as a plain index from member to button and back. The caller sets the index members
 * before the dialog opens, OnInitDialog checks the matching buttons, and accept writes the members
 * back once the combination passes CheckSerialSettings.
 */
#include "commands/ui/CSerialPortDlg.h"

#include "platform/services/Services.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The count must not exceed the entries in texts, as it alone ends the loop. The index becomes the
// button id: the third entry reads back as 2.
QButtonGroup* MakeGroup(QWidget* owner, QGridLayout* grid, int row, int col, const char* title, int id,
                        const char* const* texts, int count)
{
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString("id%1").arg(id));
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton(texts[i], box);
        b->setObjectName(QString("id%1_%2").arg(id).arg(i));
        layout->addWidget(b);
        group->addButton(b, i);
    }
    grid->addWidget(box, row, col);
    return group;
}

void Select(QButtonGroup* g, int index)
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop. An index of -1 matches no button and leaves the group empty.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(g->id(b) == index);
    g->setExclusive(true);
}
} // namespace

CSerialPortDlg::CSerialPortDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Serial Port Settings");
    auto* grid = new QGridLayout;
    m_baud = MakeGroup(this, grid, 0, 0, "Baud Rate", IDC_BAUD, kBaudTexts, 8);
    m_data = MakeGroup(this, grid, 0, 1, "Data Bits", IDC_DATA_BITS, kDataBitsTexts, 2);
    m_stop = MakeGroup(this, grid, 0, 2, "Stop Bits", IDC_STOP_BITS, kStopBitsTexts, 2);
    m_parity = MakeGroup(this, grid, 0, 3, "Parity", IDC_PARITY, kParityTexts, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_buttons);
}

QButtonGroup* CSerialPortDlg::Group(int id) const
{
    switch (id) {
    case IDC_BAUD: return m_baud;
    case IDC_DATA_BITS: return m_data;
    case IDC_STOP_BITS: return m_stop;
    case IDC_PARITY: return m_parity;
    default: return nullptr;
    }
}

void CSerialPortDlg::OnInitDialog()
{
    Select(m_baud, m_nBaud);
    Select(m_data, m_nDataBits);
    Select(m_stop, m_nStopBits);
    Select(m_parity, m_nParity);
}

void CSerialPortDlg::accept()
{
    // A group with no choice gives -1, which goes to the check like other values. A refusal keeps
    // the dialog open and the members unchanged.
    SerialSettings s{m_baud->checkedId(), m_data->checkedId(), m_stop->checkedId(), m_parity->checkedId()};
    std::string refusal = CheckSerialSettings(s);
    if (!refusal.empty()) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nBaud = s.baud;
    m_nDataBits = s.dataBits;
    m_nStopBits = s.stopBits;
    m_nParity = s.parity;
    QDialog::accept();
}

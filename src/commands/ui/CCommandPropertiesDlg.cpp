/*
 * Edits a private copy of a serial command and leaves the caller's object alone. The constructor
 * copies the command and builds the widgets, and OnInitDialog puts the copy's values into them.
 * List picks and the Modify dialog write straight into m_working, while the data bytes stay in the
 * grid until exec takes them back. UpdateSerialSettings is the one path from m_working to the
 * lists and labels, so it has to run after a change to the flags.
 */
#include "commands/ui/CCommandPropertiesDlg.h"

#include "commands/ui/CMinOutputTimeDlg.h"
#include "commands/ui/CSerialPortDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "platform/ui/CByteGrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kGridMaxLength = 100;

// The object name carries the numeric id, and the items keep the order they come in, because the
// index of an item is the value stored in the command.
QComboBox* MakeList(QWidget* owner, int id, const std::vector<std::string>& items)
{
    auto* box = new QComboBox(owner);
    box->setObjectName(QString("id%1").arg(id));
    for (const std::string& s : items) box->addItem(ToQString(s));
    return box;
}
} // namespace

CCommandPropertiesDlg::CCommandPropertiesDlg(const CJyCmd47& cmd, QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Command Properties");
    // The outcome is kept because exec refuses to open the dialog on a failed copy.
    m_bCopied = m_working.CopyFrom(cmd);

    auto* name = new QLabel(this);
    Name(name, IDC_COMMAND_NAME);
    m_grid = new CByteGrid(this);
    m_grid->setObjectName("id193");
    auto* editor = new QGroupBox("Command/Data Editor", this);
    (new QVBoxLayout(editor))->addWidget(m_grid);

    auto* serial = new QGroupBox("Serial Port Settings", this);
    auto* serialLayout = new QGridLayout(serial);
    // The order here fixes which label is which: UpdateSerialSettings writes baud, data bits, stop
    // bits and parity to m_labels[0] to [3]. The labels fill two columns, so i = 2 lands in row 1,
    // column 0.
    const int ids[4] = {IDC_RS232_BAUD, IDC_RS232_DATA_BITS, IDC_RS232_STOP_BITS, IDC_RS232_PARITY};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(serial);
        Name(m_labels[i], ids[i]);
        serialLayout->addWidget(m_labels[i], i / 2, i % 2);
    }
    auto* modify = new QPushButton("Modify", serial);
    Name(modify, IDC_RS232_MODIFY);
    serialLayout->addWidget(modify, 0, 2, 2, 1);

    m_charDelay = MakeList(this, IDC_RS232_CHAR_DELAY, SerialRules::CharDelayItems());
    m_respLength = MakeList(this, IDC_RS232_RESP_LENGTH, SerialRules::RespLengthItems());
    m_respTimeout = MakeList(this, IDC_RS232_RESP_TIMEOUT, SerialRules::RespTimeoutItems());

    auto* grid = new QGridLayout(this);
    grid->addWidget(name, 0, 0, 1, 3);
    grid->addWidget(editor, 1, 0, 1, 3);
    grid->addWidget(serial, 2, 0, 1, 3);
    grid->addWidget(new QLabel("Character Delay (mS)", this), 3, 0);
    grid->addWidget(new QLabel("Response Length (Chars.)", this), 3, 1);
    grid->addWidget(new QLabel("Response Timeout (Sec.)", this), 3, 2);
    grid->addWidget(m_charDelay, 4, 0);
    grid->addWidget(m_respLength, 4, 1);
    grid->addWidget(m_respTimeout, 4, 2);
    grid->addWidget(m_buttons, 5, 0, 1, 3);

    connect(modify, &QPushButton::clicked, this, &CCommandPropertiesDlg::OnModify);
    // activated fires for the user's picks only, so setCurrentIndex in UpdateSerialSettings does
    // not write back. A negative index becomes 0 before the narrowing, where -1 would otherwise
    // turn into 255.
    connect(m_charDelay, &QComboBox::activated, this,
            [this](int i) { m_working.m_nCharDelay = static_cast<uint8_t>(std::max(i, 0)); });
    connect(m_respLength, &QComboBox::activated, this,
            [this](int i) { m_working.m_nRespLength = static_cast<uint8_t>(std::max(i, 0)); });
    connect(m_respTimeout, &QComboBox::activated, this,
            [this](int i) { m_working.m_nRespTimeout = static_cast<uint8_t>(std::max(i, 0)); });
}

// Gives null for an id that is not one of the three lists.
QComboBox* CCommandPropertiesDlg::List(int id) const
{
    switch (id) {
    case IDC_RS232_CHAR_DELAY: return m_charDelay;
    case IDC_RS232_RESP_LENGTH: return m_respLength;
    case IDC_RS232_RESP_TIMEOUT: return m_respTimeout;
    default: return nullptr;
    }
}

int CCommandPropertiesDlg::exec()
{
    if (!m_bCopied) return QDialog::Rejected;
    const int result = CHelperDialog::exec();
    // This runs after Cancel as well, so a caller must look at the result before using m_working.
    m_working.m_data = m_grid->GetBytes();
    return result;
}

void CCommandPropertiesDlg::OnInitDialog()
{
    // A longer string from the library keeps all of its bytes.
    m_grid->SetMaxLength(std::max<int>(kGridMaxLength, static_cast<int>(m_working.m_data.size())));
    // The maximum length is set first so that it already fits these bytes when they go in.
    m_grid->SetBytes(m_working.m_data);
    m_grid->Refresh();
    if (auto* name = findChild<QLabel*>("id231")) name->setText(ToQString(m_working.GetName()));
    // Works on m_working itself and comes before the update, so the list shows the limited delay.
    SerialRules::LimitCharDelay(m_working);
    UpdateSerialSettings();
}

void CCommandPropertiesDlg::UpdateSerialSettings()
{
    // The three minimums bound only the selection: a stored value past the last entry shows that
    // entry, while m_working keeps its number until the user picks another.
    m_charDelay->setCurrentIndex(std::min<int>(m_working.m_nCharDelay, SerialRules::kMaxCharDelay));
    m_respLength->setCurrentIndex(std::min<int>(m_working.m_nRespLength, SerialRules::kMaxRespLength));
    m_respTimeout->setCurrentIndex(std::min<int>(m_working.m_nRespTimeout, SerialRules::kMaxRespTimeout));
    m_labels[0]->setText(ToQString(SerialRules::BaudLabel(m_working.m_nFlags2)));
    m_labels[1]->setText(ToQString(SerialRules::DataBitsLabel(m_working.m_nFlags1)));
    m_labels[2]->setText(ToQString(SerialRules::StopBitsLabel(m_working.m_nFlags1)));
    m_labels[3]->setText(ToQString(SerialRules::ParityLabel(m_working.m_nFlags1)));
}

void CCommandPropertiesDlg::OnModify()
{
    // The flags are decoded once and kept as the starting point, since ApplyChoice takes both the
    // old and the new choice. Cancel skips it and leaves both flag values as they were.
    const SerialRules::Choice shown = SerialRules::FromFlags(m_working.m_nFlags1, m_working.m_nFlags2);
    SerialRules::Choice chosen = shown;
    CSerialPortDlg dlg(this);
    dlg.m_nBaud = shown.baud;
    dlg.m_nDataBits = shown.dataBits;
    dlg.m_nStopBits = shown.stopBits;
    dlg.m_nParity = shown.parity;
    if (dlg.DoModal() == IDOK) {
        chosen = {dlg.m_nBaud, dlg.m_nDataBits, dlg.m_nStopBits, dlg.m_nParity};
        SerialRules::ApplyChoice(shown, chosen, m_working.m_nFlags1, m_working.m_nFlags2);
    }
    UpdateSerialSettings();
}

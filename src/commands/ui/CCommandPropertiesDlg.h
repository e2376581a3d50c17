#pragma once
// An RS-232 command: its data bytes in the byte grid, the serial settings
// it is sent with, the character delay and the reply it waits for.
#include "commands/CJyCmd47.h"
#include "commands/CommandDialogRules.h"
#include "platform/ui/CHelperDialog.h"

class CByteGrid;
class QComboBox;
class QLabel;

enum : int {
    IDD_RS232_PROPERTIES = 59,
    IDC_RS232_GRID = 193,
    IDC_RS232_MODIFY = 101,
    IDC_RS232_BAUD = 232,
    IDC_RS232_DATA_BITS = 233,
    IDC_RS232_STOP_BITS = 234,
    IDC_RS232_PARITY = 235,
    IDC_RS232_CHAR_DELAY = 107,
    IDC_RS232_RESP_LENGTH = 108,
    IDC_RS232_RESP_TIMEOUT = 109,
};

class CCommandPropertiesDlg : public CHelperDialog {
    Q_OBJECT
public:
    CCommandPropertiesDlg(const CJyCmd47& cmd, QWidget* parent = nullptr);
    // Cancel without a window when the command could not be copied; after
    // the run the grid's bytes are the working command's data.
    int exec() override;

    void OnModify();
    void UpdateSerialSettings();

    CJyCmd47 m_working;
    bool m_bCopied = false;
    CByteGrid* Grid() const { return m_grid; }
    QComboBox* List(int id) const;

protected:
    void OnInitDialog() override;

private:
    CByteGrid* m_grid;
    QLabel* m_labels[4];
    QComboBox* m_charDelay;
    QComboBox* m_respLength;
    QComboBox* m_respTimeout;
};

#pragma once
// "Serial Port Settings" of an RS-232 command: baud rate, data bits, stop
// bits and parity as radio groups. OK refuses the settings no line takes.
#include "platform/ui/CHelperDialog.h"
#include "commands/SerialPortRules.h"

#include <vector>

class QButtonGroup;

enum : int { IDD_SERIAL_PORT = 60, IDC_BAUD = 208, IDC_DATA_BITS = 216, IDC_STOP_BITS = 218, IDC_PARITY = 220 };

class CSerialPortDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CSerialPortDlg(QWidget* parent = nullptr);

    int m_nBaud = -1;
    int m_nDataBits = -1;
    int m_nStopBits = -1;
    int m_nParity = -1;

    QButtonGroup* Group(int id) const;
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QButtonGroup* m_baud;
    QButtonGroup* m_data;
    QButtonGroup* m_stop;
    QButtonGroup* m_parity;
};

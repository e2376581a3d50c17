#pragma once
// "Jy Tools Settings": the serial port (with a device search when one is
// chosen, and auto-detection), the auto-save minutes, auto-protocol and beeps.
// The serial port is left closed; the caller opens it again.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit COptionsDlg(QWidget* parent = nullptr);
    int exec() override;

    int m_nAutoSave = 0;
    int m_nPort = 1;
    bool m_bAutoProto = true;
    bool m_bBeeps = true;

    void accept() override;

private:
    void OnSelchangePort(int index);
    void OnAutoDetect();
    void SelectPort(int port);
    // Lists every port with what is behind it now.
    void FillPorts();

    QComboBox* m_port;
    QSpinBox* m_autoSave;
    QCheckBox* m_autoProto;
    QCheckBox* m_beeps;
};

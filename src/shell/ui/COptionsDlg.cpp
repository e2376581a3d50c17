#include "shell/ui/COptionsDlg.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "platform/serial/SerialPorts.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"
#include "platform/ui/CHelperDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

COptionsDlg::COptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Jy Tools Settings");
    m_port = new QComboBox(this);
    m_port->setObjectName("port");
    // Every entry reads whole, also one that a search adds while the dialog is open.
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* detect = new QPushButton("Auto-Detect", this);
    detect->setObjectName("autoDetect");
    m_autoSave = new QSpinBox(this);
    m_autoSave->setObjectName("autoSave");
    m_autoSave->setRange(0, 10);
    m_autoProto = new QCheckBox("Auto-Protocol (IR Learning)", this);
    m_beeps = new QCheckBox("Audible Feedback (Beeping)", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_port, 1);
    portRow->addWidget(detect);
    auto* form = new QFormLayout;
    form->addRow("Serial Port:", portRow);
    form->addRow("AutoSave (minutes):", m_autoSave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_autoProto);
    layout->addWidget(m_beeps);
    layout->addWidget(buttons);

    connect(m_port, &QComboBox::activated, this, &COptionsDlg::OnSelchangePort);
    connect(detect, &QPushButton::clicked, this, &COptionsDlg::OnAutoDetect);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int COptionsDlg::exec()
{
    g_comm.Close();
    FillPorts();
    m_autoSave->setValue(std::clamp(m_nAutoSave, 0, 10));
    m_autoProto->setChecked(m_bAutoProto);
    m_beeps->setChecked(m_bBeeps);
    // The port list sets the width; the caption must still show whole.
    adjustSize();
    KeepCaptionWhole(this);
    return QDialog::exec();
}

void COptionsDlg::FillPorts()
{
    {
        QSignalBlocker block(m_port);
        m_port->clear();
        // Each number with its device; a bound number whose device is away
        // is listed as absent rather than left out, so it is not mistaken
        // for another. The number in use is always there, even while its
        // device is busy or away, so that the box never reads empty.
        for (int port = 1; port <= 20; ++port)
            if (g_comm.PortExists(port) || SerialPortBound(port) || port == m_nPort)
                m_port->addItem(ToQString(SerialPortLabel(port)), port);
    }
    SelectPort(m_nPort);
    if (isVisible()) {
        // Grown for the list as it is now; never shrunk under the user.
        layout()->activate();
        resize(size().expandedTo(sizeHint()));
    }
}

void COptionsDlg::SelectPort(int port)
{
    QSignalBlocker block(m_port);
    m_port->setCurrentIndex(m_port->findData(port));
}

void COptionsDlg::OnSelchangePort(int index)
{
    if (index < 0) return;
    m_nPort = m_port->itemData(index).toInt();
    CProgressScope progress(1, "Search for Device", "Searching for any Device...");
    g_comm.Close();
    // The system console is talked to only once the user chose it here.
    if (CMyComm::ConsoleWithheld(m_nPort)) BindSerialPort(m_nPort);
    if (!g_comm.Open(m_nPort, 57600)) {
        progress.Fail(Format("Failed to open Port %d", m_nPort));
    } else {
        BindSerialPort(m_nPort);   // the number keeps meaning this device
        CJyProtocol protocol(&g_comm);
        if (protocol.CheckDevice(true, true, 0)) {
            progress.Step();
            progress.Done(Format("Found Device on Port %d", m_nPort));
        } else {
            progress.Fail("Failed to Communicate with any Device");
        }
    }
    g_comm.Close();
}

void COptionsDlg::OnAutoDetect()
{
    int port = 0;
    {
        CJyProtocol protocol(&g_comm);
        port = protocol.AutoDetectPort();
    }
    g_comm.Close();
    if (port > 0) {
        m_nPort = port;
        BindSerialPort(port);
    }
    // The search may have found a device that came after the list was made.
    FillPorts();
}

void COptionsDlg::accept()
{
    m_nAutoSave = m_autoSave->value();
    m_bAutoProto = m_autoProto->isChecked();
    m_bBeeps = m_beeps->isChecked();
    QDialog::accept();
}

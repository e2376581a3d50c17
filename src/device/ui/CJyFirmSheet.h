#pragma once
// The firmware upgrade wizard: five pages in a stack, each with explicit
// Next and Back targets chosen by FirmwareUpgrader, which holds everything
// the pages show.
#include "device/FirmwareUpgrader.h"
#include "platform/ui/CWizardSheet.h"

class CMyComm;
class QComboBox;
class QLabel;
class QPlainTextEdit;

class CJyFirmSheet : public CWizardSheet {
    Q_OBJECT
public:
    CJyFirmSheet(CMyComm* port, const std::string& firmwareFolder, QWidget* parent = nullptr);
    ~CJyFirmSheet() override;

    FirmwareUpgrader& Upgrader() { return m_up; }
    int CurrentPage() const { return m_current; }

    // Identifies the device on the chosen port (kept on the sheet, as the pages ask it).
    void DetectDevice() { m_up.DetectDevice(); }

private:
    void BuildModePage();
    void BuildManualPage();
    void BuildLocationPage();
    void BuildFlashPage();
    void BuildDonePage();
    // Begins page `id`, with its caption.
    QWidget* MakePage(int id);
    void OnNext() override;
    void OnBack() override;
    void OnUpgrade();
    // Shows the page and runs its activation; kFirmPageStay only refreshes.
    void GoTo(int id);
    void Refresh();

    FirmwareUpgrader m_up;
    int m_current = kFirmPageStay;
    bool m_modeInitDone = false;

    QComboBox* m_portCombo = nullptr;
    QComboBox* m_productCombo = nullptr;
    QComboBox* m_versionCombo = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_noFirmware = nullptr;
    QComboBox* m_addressCombo = nullptr;
    QComboBox* m_busPortCombo = nullptr;
    QPushButton* m_upgrade = nullptr;
    QLabel* m_steps[3] = {};
    QLabel* m_summary = nullptr;
    QLabel* m_reminder = nullptr;
};

// Tools / "Update Product's Firmware...": the wizard, modal over the active
// window, on the program's port and firmware folder.
void RunFirmwareWizard();

#pragma once
// The firmware upgrade wizard: five pages in a stack, each with explicit
// Next and Back targets chosen by FirmwareUpgrader, which holds everything
// the pages show. Controls are named "id<control id>"; each page is named
// "page<dialog id>".
#include "device/FirmwareUpgrader.h"

#include <QDialog>
#include <map>

class CMyComm;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class CJyFirmSheet : public QDialog {
    Q_OBJECT
public:
    CJyFirmSheet(CMyComm* port, const std::string& firmwareFolder, QWidget* parent = nullptr);
    ~CJyFirmSheet() override;

    FirmwareUpgrader& Upgrader() { return m_up; }
    int CurrentPage() const { return m_current; }
    QWidget* Page(int id) const;

    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* FinishButton() const { return m_finish; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Identifies the device on the chosen port (kept on the sheet, as the pages ask it).
    void DetectDevice() { m_up.DetectDevice(); }

private:
    void BuildModePage();
    void BuildManualPage();
    void BuildLocationPage();
    void BuildFlashPage();
    void BuildDonePage();
    void OnNext();
    void OnBack();
    void OnUpgrade();
    // Shows the page and runs its activation; kFirmPageStay only refreshes.
    void GoTo(int id);
    void Refresh();

    FirmwareUpgrader m_up;
    QStackedWidget* m_stack = nullptr;
    std::map<int, QWidget*> m_pages;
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

    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Tools / "Update Product's Firmware...": the wizard, modal over the active
// window, on the program's port and firmware folder.
void RunFirmwareWizard();

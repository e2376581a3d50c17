#pragma once
// "Pelvanta Properties": a panel's name, bus address and sleep time-out,
// and a preview of a custom background picture. The project has no place
// for the picture: it lives as long as the dialog.
#include "platform/ui/CHelperDialog.h"

#include <memory>
#include <string>

class CImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

enum : int {
    IDD_PV20_PROPERTIES = 21,
    IDC_PV20_PROP_ADDRESS = 158,
    IDC_PV20_PROP_CUSTOM = 159,
    IDC_PV20_PROP_PREVIEW = 160,
    IDC_PV20_PROP_IMPORT = 161,
    IDC_PV20_PROP_DESCRIPTION = 162,
    IDC_PV20_PROP_SLEEP = 163,
    IDC_PV20_PROP_PREVIEW_TEXT = 247,
};

class CPV20PropertiesDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CPV20PropertiesDlg(QWidget* parent = nullptr);
    ~CPV20PropertiesDlg() override;

    std::string m_strDescription;
    int m_nSleepIndex = -1;
    int m_nAddressIndex = -1;
    bool m_bCustomImage = false;
    std::unique_ptr<CImage> m_pImage;

    void OnCustomImage();
    void OnImport();
    void accept() override;

    QComboBox* AddressCombo() const { return m_address; }
    QComboBox* SleepCombo() const { return m_sleep; }
    QLineEdit* DescriptionEdit() const { return m_description; }

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* e) override;

private:
    void EnableImport();
    QLineEdit* m_description;
    QComboBox* m_address;
    QComboBox* m_sleep;
    QCheckBox* m_custom;
    QPushButton* m_import;
    QLabel* m_previewText;
    QLabel* m_preview;
};

// Installs the panel properties dialog and the touch-panel windows' hooks.
void InstallPanelWindows();

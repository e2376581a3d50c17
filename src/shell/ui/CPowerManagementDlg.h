#pragma once
// "Toggle Power Management" of a component: the mode and, for the modes
// that power the component, the status input that tells its state.
#include "platform/ui/CHelperDialog.h"

#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;

enum : int { IDD_POWER_MANAGEMENT = 66, IDC_POWER_INPUT = 107, IDC_POWER_MODE = 208 };

class CPowerManagementDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CPowerManagementDlg(QWidget* parent = nullptr);

    int m_nPowerMode = 0;
    int m_nInputIndex = 0;
    std::vector<std::string> m_inputNames;

    QButtonGroup* ModeGroup() const { return m_mode; }
    QComboBox* InputCombo() const { return m_input; }
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void OnModeClicked();
    QButtonGroup* m_mode;
    QComboBox* m_input;
};

#pragma once
// "Delay Properties": the time of a delay in seconds, typed or stepped.
#include "platform/ui/CHelperDialog.h"

#include <cstdint>

class CSpinButton;
class QLineEdit;

enum : int { IDD_DELAY_PROPERTIES = 22, IDC_COMMAND_EDIT = 165, IDC_COMMAND_SPIN = 230 };

class CDelayPropertiesDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CDelayPropertiesDlg(QWidget* parent = nullptr);
    uint8_t m_nDelay = 10;   // tenths of a second

    // Takes the edit's text into the delay and shows the result.
    void ReadDelay();
    void OnSpin(int delta);
    QLineEdit* Edit() const { return m_edit; }
    CSpinButton* Spin() const { return m_spin; }
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void ShowDelay();
    QLineEdit* m_edit;
    CSpinButton* m_spin;
};

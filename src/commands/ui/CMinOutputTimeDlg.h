#pragma once
// The minimum output time of a compact IR command, with a test of the
// command on the connected unit.
#include "platform/ui/CHelperDialog.h"

#include <cstdint>
#include <memory>

class CJyCommand;
class CSpinButton;
class QLabel;
class QLineEdit;

enum : int { IDD_MIN_OUTPUT_TIME = 38, IDC_COMMAND_NAME = 231, IDC_TEST_IR = 101 };

class CMinOutputTimeDlg : public CHelperDialog {
    Q_OBJECT
public:
    // Only an 'E' or 'F' command gets a working copy; without one DoModal
    // answers Cancel at once.
    CMinOutputTimeDlg(const CJyCommand& cmd, QWidget* parent = nullptr);
    ~CMinOutputTimeDlg() override;
    int exec() override;

    uint8_t m_nMinOutputTime = 0;   // tenths of a second
    void OnSpin(int delta);
    void OnTestIr();
    CJyCommand* WorkingCopy() const { return m_working.get(); }
    QLineEdit* Edit() const { return m_edit; }

protected:
    void OnInitDialog() override;

private:
    void ShowTime();
    std::unique_ptr<CJyCommand> m_working;
    QLabel* m_name;
    QLineEdit* m_edit;
    CSpinButton* m_spin;
};

// Gives an 'E' or 'F' command its minimum output time.
void SetMinOutputTime(CJyCommand& cmd, uint8_t tenths);

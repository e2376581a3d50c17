#pragma once
// "Address Picker": one of the candidate bus addresses, shown in hexadecimal
// in a sorted combo. The caller may preset the chosen address.
#include "platform/core/Types.h"
#include "platform/ui/CHelperDialog.h"

#include <string>

class QComboBox;
class QLabel;

enum : int { IDD_ADDRESS_PICKER = 12, IDC_ADDRESS_COMBO = 157, IDC_ADDRESS_PROMPT = 231 };

class CAddressPickerDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CAddressPickerDlg(QWidget* parent = nullptr);

    std::string m_strPrompt;
    std::string m_strCaption = "Address Picker";
    Bytes m_candidates;
    int m_nChosen = -1;
    int m_nIndex = -1;

    QComboBox* Combo() const { return m_combo; }

protected:
    void OnInitDialog() override;

private:
    void OnSelChange();
    QLabel* m_prompt;
    QComboBox* m_combo;
};

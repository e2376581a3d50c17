#pragma once
// "Add Code Group": one of the free code groups, shown "0x%.2X"; the index
// of the choice, -1 when cancelled.
#include "platform/core/Types.h"
#include "platform/ui/CHelperDialog.h"

class QComboBox;

enum : int { IDD_ADD_CODE_GROUP = 15, IDC_CODE_GROUP_COMBO = 157 };

class CAddCodeGroupDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CAddCodeGroupDlg(QWidget* parent = nullptr);

    Bytes m_freeGroups;
    int m_nIndex = -1;

    QComboBox* Combo() const { return m_combo; }
    void accept() override;
    void reject() override;

protected:
    void OnInitDialog() override;

private:
    QComboBox* m_combo;
};

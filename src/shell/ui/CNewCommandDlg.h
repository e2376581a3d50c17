#pragma once
// "New Command": names entered one by one into a list (">>" adds the name,
// "<<" takes the selected entry back into the name field); OK hands every
// entry, in list order, to the caller.
#include "platform/ui/CHelperDialog.h"
#include "shell/DialogRules.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

enum : int { IDD_NEW_COMMAND = 50, IDC_NEW_COMMAND_LIST = 195, IDC_NEW_COMMAND_NAME = 165,
             IDC_NEW_COMMAND_NAME_LABEL = 231, IDC_NEW_COMMAND_LIST_LABEL = 232, IDC_NEW_COMMAND_ADD = 101,
             IDC_NEW_COMMAND_REMOVE = 102 };

class CNewCommandDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CNewCommandDlg(QWidget* parent = nullptr);

    std::string m_strName;
    std::string m_strNameLabel = "New Command Name";
    std::string m_strListLabel = "New Command List";
    std::vector<std::string> m_names;     // the result
    bool m_bNoDuplicates = false;
    std::string m_strCaption = "New Commands";

    void OnAdd();
    void OnRemove();
    void accept() override;
    QLineEdit* NameEdit() const { return m_name; }
    QListWidget* List() const { return m_list; }

protected:
    void OnInitDialog() override;

private:
    void ShowList();
    NewCommandList m_entries;
    QListWidget* m_list;
    QLineEdit* m_name;
    QLabel* m_nameLabel;
    QLabel* m_listLabel;
};

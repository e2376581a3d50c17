#pragma once
// "Component Type": which of the touch-panel source types a library
// component is, so that the new-source wizard offers its brand and models.
#include "platform/ui/CHelperDialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QListWidget;

enum : int { IDC_COMPONENT_TYPE_TEXT = 231, IDC_COMPONENT_TYPES = 195 };

class CComponentTypeDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CComponentTypeDlg(QWidget* parent = nullptr);

    std::string m_strComponent;
    uint8_t m_nType = 0;

    void accept() override;
    QListWidget* Types() const { return m_types; }

protected:
    void OnInitDialog() override;

private:
    QLabel* m_text;
    QListWidget* m_types;
};

// The dialog as the library pane asks it; false on Cancel.
bool RunComponentTypeDialog(const std::string& component, uint8_t& type);

/*
 * Runs a modal list from which one component type is picked. The constructor fills the list once
 * and keeps each type number in its row's user data, so the sorted row order never has to match
 * the numbering. RunComponentTypeDialog sets the public fields before DoModal, OnInitDialog shows
 * them in the widgets, and accept reads the chosen row back.
 */
#include "library/ui/CComponentTypeDlg.h"

#include "library/LibraryBrowser.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

CComponentTypeDlg::CComponentTypeDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Component Type");
    m_text = new QLabel(this);
    Name(m_text, IDC_COMPONENT_TYPE_TEXT);
    m_types = new QListWidget(this);
    Name(m_types, IDC_COMPONENT_TYPES);
    // As the new-source wizard lists its templates: by name, in upper case.
    std::vector<std::pair<std::string, int>> types;
    for (int t = 0; t < kComponentTypeCount; ++t) types.emplace_back(ToUpper(ComponentTypeName(uint8_t(t))), t);
    // Pairs compare by name first and by type number second, so equal names stay in number order.
    std::sort(types.begin(), types.end());
    for (const auto& [name, type] : types) {
        auto* item = new QListWidgetItem(ToQString(name), m_types);
        item->setData(Qt::UserRole, type);
    }
    connect(m_types, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_types);
    layout->addWidget(m_buttons);
    KeepCaptionWhole(this);
}

void CComponentTypeDlg::OnInitDialog()
{
    m_text->setText(ToQString("Type of the component " + m_strComponent + ":"));
    // A number past the last type selects type 0, so OK then stores 0 and not the number that came
    // in.
    const int shown = m_nType < kComponentTypeCount ? m_nType : 0;
    for (int row = 0; row < m_types->count(); ++row)
        if (m_types->item(row)->data(Qt::UserRole).toInt() == shown) m_types->setCurrentRow(row);
}

void CComponentTypeDlg::accept()
{
    const QListWidgetItem* item = m_types->currentItem();
    // With no current row the dialog stays open and m_nType keeps its value.
    if (!item) return;
    m_nType = uint8_t(item->data(Qt::UserRole).toInt());
    QDialog::accept();
}

bool RunComponentTypeDialog(const std::string& component, uint8_t& type)
{
    CComponentTypeDlg dlg(ActiveDialogParent());
    dlg.m_strComponent = component;
    dlg.m_nType = type;
    // Any answer but OK leaves the caller's type untouched.
    if (dlg.DoModal() != IDOK) return false;
    type = dlg.m_nType;
    return true;
}

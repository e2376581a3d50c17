#include "library/ui/CComponentTypeDlg.h"

#include "library/LibraryBrowser.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CComponentTypeDlg::CComponentTypeDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Component Type");
    m_text = new QLabel(this);
    Name(m_text, IDC_COMPONENT_TYPE_TEXT);
    m_types = new QListWidget(this);
    Name(m_types, IDC_COMPONENT_TYPES);
    for (int t = 0; t < kComponentTypeCount; ++t) m_types->addItem(ToQString(ComponentTypeName(uint8_t(t))));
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
    m_types->setCurrentRow(m_nType < kComponentTypeCount ? m_nType : 0);
}

void CComponentTypeDlg::accept()
{
    const int row = m_types->currentRow();
    if (row < 0 || row >= kComponentTypeCount) return;
    m_nType = uint8_t(row);
    QDialog::accept();
}

bool RunComponentTypeDialog(const std::string& component, uint8_t& type)
{
    CComponentTypeDlg dlg(ActiveDialogParent());
    dlg.m_strComponent = component;
    dlg.m_nType = type;
    if (dlg.DoModal() != IDOK) return false;
    type = dlg.m_nType;
    return true;
}

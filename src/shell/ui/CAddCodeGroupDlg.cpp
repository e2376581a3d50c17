/*
 * Fills a combo with the codes of m_freeGroups in their given order, so the row that accept leaves
 * in m_nIndex is also the position in m_freeGroups. The caller sets m_freeGroups before the dialog
 * is initialised.
 */
#include "shell/ui/CAddCodeGroupDlg.h"

#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

CAddCodeGroupDlg::CAddCodeGroupDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Add Code Group");
    m_combo = new QComboBox(this);
    Name(m_combo, IDC_CODE_GROUP_COMBO);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_combo);
    layout->addWidget(m_buttons);
}

void CAddCodeGroupDlg::OnInitDialog()
{
    m_combo->clear();
    for (uint8_t g : m_freeGroups) m_combo->addItem(ToQString(CodeGroupText(g)), int(g));
    // With no free group nothing is selected, and OK then stores -1 just as cancelling does.
    m_combo->setCurrentIndex(m_combo->count() ? 0 : -1);
}

void CAddCodeGroupDlg::accept()
{
    m_nIndex = m_combo->currentIndex();
    QDialog::accept();
}

void CAddCodeGroupDlg::reject()
{
    m_nIndex = -1;
    QDialog::reject();
}

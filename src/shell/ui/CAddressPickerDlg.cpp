/*
 * Shows the candidate addresses sorted by their text and keeps m_nChosen and m_nIndex in step with
 * the combo. The caller fills the public fields first; OnInitDialog reads them, and later
 * selection changes go through OnSelChange.
 */
#include "shell/ui/CAddressPickerDlg.h"

#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

CAddressPickerDlg::CAddressPickerDlg(QWidget* parent) : CHelperDialog(parent)
{
    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    Name(m_prompt, IDC_ADDRESS_PROMPT);
    m_combo = new QComboBox(this);
    Name(m_combo, IDC_ADDRESS_COMBO);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_combo);
    layout->addWidget(m_buttons);
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int) { OnSelChange(); });
}

void CAddressPickerDlg::OnInitDialog()
{
    setWindowTitle(ToQString(m_strCaption));
    m_prompt->setText(ToQString(m_strPrompt));
    // The combo lists its entries in text order.
    Bytes sorted = m_candidates;
    std::sort(sorted.begin(), sorted.end(),
              [](uint8_t a, uint8_t b) { return AddressText(a) < AddressText(b); });
    // Clearing and filling the combo would otherwise run OnSelChange and overwrite the preset
    // m_nChosen before findData looks for it.
    QSignalBlocker block(m_combo);
    m_combo->clear();
    for (uint8_t a : sorted) m_combo->addItem(ToQString(AddressText(a)), int(a));
    // The preset address itself, not the first entry that begins like it.
    m_nIndex = m_combo->findData(m_nChosen);
    m_combo->setCurrentIndex(m_nIndex);
    // A preset that is not among the candidates leaves nothing selected and is dropped.
    if (m_nIndex < 0) m_nChosen = -1;
}

void CAddressPickerDlg::OnSelChange()
{
    // This is a row of the sorted combo, not a position in m_candidates.
    m_nIndex = m_combo->currentIndex();
    m_nChosen = m_nIndex >= 0 ? m_combo->itemData(m_nIndex).toInt() : -1;
}

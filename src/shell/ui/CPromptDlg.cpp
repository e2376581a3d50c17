#include "shell/ui/CPromptDlg.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

CPromptDlg::CPromptDlg(QWidget* parent) : CHelperDialog(parent)
{
    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    Name(m_prompt, IDC_PROMPT_LABEL);
    m_text = new QLineEdit(this);
    Name(m_text, IDC_PROMPT_TEXT);
    m_text2 = new QPlainTextEdit(this);
    m_text2->setReadOnly(true);
    m_text2->setMinimumWidth(200);
    Name(m_text2, IDC_PROMPT_TEXT2);
    m_ip = new QLineEdit(this);
    m_ip->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}(\\.[0-9]{0,3}){0,3}"), m_ip));
    Name(m_ip, IDC_PROMPT_IP);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addWidget(m_ip);
    layout->addWidget(m_text2, 1);
    layout->addWidget(m_buttons);
}

void CPromptDlg::OnInitDialog()
{
    setWindowTitle(ToQString(m_strCaption));
    m_prompt->setText(ToQString(m_strPrompt));
    m_text->setText(ToQString(m_strText));
    m_text2->setPlainText(ToQString(m_strText2));
    m_ip->setText(ToQString(IpAddressText(m_dwIpAddress)));
    m_text->setVisible(m_nMode == kText);
    m_ip->setVisible(m_nMode == kIpAddress);
    m_text2->setVisible(m_nMode == kReadOnlyText);
    m_prompt->setVisible(m_nMode != kReadOnlyText);
    if (m_nMode == kText) m_text->setFocus();
    if (m_nMode == kIpAddress) m_ip->setFocus();
}

void CPromptDlg::accept()
{
    if (m_nMode == kIpAddress) {
        uint32_t address = m_dwIpAddress;
        if (!ParseIpAddress(FromQString(m_ip->text()), address)) {
            AfxMessageBox("Enter an IP address of four numbers from 0 to 255.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_dwIpAddress = address;
    }
    m_strText = FromQString(m_text->text());
    m_strText2 = FromQString(m_text2->toPlainText());
    QDialog::accept();
}

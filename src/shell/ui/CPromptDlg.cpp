/*
 * Runs one dialog in three modes with a single set of widgets: the constructor builds them all,
 * and OnInitDialog fills them from the public members and shows those that m_nMode calls for. The
 * caller sets the members before the dialog opens; accept() checks the input and writes it back.
 * In text mode a line too wide for its field moves to a wrapping box, and Text() reads whichever
 * of the two is in use.
 */
#include "shell/ui/CPromptDlg.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

CPromptDlg::CPromptDlg(QWidget* parent) : CHelperDialog(parent)
{
    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    Name(m_prompt, IDC_PROMPT_LABEL);
    m_text = new QLineEdit(this);
    Name(m_text, IDC_PROMPT_TEXT);
    m_wrapped = new QPlainTextEdit(this);
    m_wrapped->setObjectName("id165wrapped");
    m_wrapped->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_wrapped->setMinimumSize(360, 6 * m_wrapped->fontMetrics().lineSpacing() + 12);
    m_wrapped->installEventFilter(this);
    m_wrapped->hide();
    connect(m_text, &QLineEdit::textChanged, this, [this] { OnTextEdited(); });
    m_text2 = new QPlainTextEdit(this);
    m_text2->setReadOnly(true);
    m_text2->setMinimumWidth(200);
    Name(m_text2, IDC_PROMPT_TEXT2);
    m_ip = new QLineEdit(this);
    // Lets unfinished input such as "10.0." through, and 999 as well; accept() has ParseIpAddress
    // judge the whole.
    m_ip->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}(\\.[0-9]{0,3}){0,3}"), m_ip));
    Name(m_ip, IDC_PROMPT_IP);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addWidget(m_wrapped, 1);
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
    // setText above may already have moved a long text into the box, so both widgets are reset
    // here before OnTextEdited decides once more.
    m_text->setVisible(m_nMode == kText);
    m_wrapped->hide();
    OnTextEdited();
    m_ip->setVisible(m_nMode == kIpAddress);
    m_text2->setVisible(m_nMode == kReadOnlyText);
    m_prompt->setVisible(m_nMode != kReadOnlyText);
    if (m_nMode == kText) m_text->setFocus();
    if (m_nMode == kIpAddress) m_ip->setFocus();
}

void CPromptDlg::OnTextEdited()
{
    // The move goes one way: shortening the text does not bring the line back. isVisibleTo answers
    // true even before the dialog itself is on screen.
    if (m_nMode != kText || m_wrapped->isVisibleTo(this)) return;
    // Names and numbers stay on their line; a code of hundreds of characters
    // does not.
    const int room = std::max(300, m_text->isVisible() ? m_text->contentsRect().width() - 12 : 0);
    if (m_text->fontMetrics().horizontalAdvance(m_text->text()) <= room) return;
    // Read before hide(), which takes the focus away from the line.
    const bool focused = m_text->hasFocus();
    m_wrapped->setPlainText(m_text->text());
    m_wrapped->moveCursor(QTextCursor::End);
    m_text->hide();
    m_wrapped->show();
    if (focused) m_wrapped->setFocus();
    adjustSize();
}

QString CPromptDlg::Text() const
{
    if (!m_wrapped->isVisibleTo(this)) return m_text->text();
    // One line of text, as the line edit gives it.
    QString text = m_wrapped->toPlainText();
    text.replace('\n', ' ');
    return text;
}

bool CPromptDlg::eventFilter(QObject* watched, QEvent* e)
{
    // Return in the wrapping box is OK, as in the line it replaces.
    if (watched == m_wrapped && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return CHelperDialog::eventFilter(watched, e);
}

void CPromptDlg::accept()
{
    if (m_nMode == kIpAddress) {
        // Parsed into a copy, so a refused address leaves m_dwIpAddress as it was and the dialog
        // open.
        uint32_t address = m_dwIpAddress;
        if (!ParseIpAddress(FromQString(m_ip->text()), address)) {
            AfxMessageBox("Enter an IP address of four numbers from 0 to 255.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_dwIpAddress = address;
    }
    m_strText = FromQString(Text());
    m_strText2 = FromQString(m_text2->toPlainText());
    QDialog::accept();
}

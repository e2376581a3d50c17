#pragma once
// A prompt for one thing: a line of text (mode 0), an IP address (mode 1)
// or a read-only text shown in full (mode 2).
#include "platform/ui/CHelperDialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

enum : int { IDD_PROMPT = 36, IDC_PROMPT_TEXT = 165, IDC_PROMPT_TEXT2 = 166, IDC_PROMPT_IP = 194,
             IDC_PROMPT_LABEL = 231 };

class CPromptDlg : public CHelperDialog {
    Q_OBJECT
public:
    enum Mode { kText = 0, kIpAddress = 1, kReadOnlyText = 2 };
    explicit CPromptDlg(QWidget* parent = nullptr);

    int m_nMode = kText;
    uint32_t m_dwIpAddress = 0;
    std::string m_strCaption;
    std::string m_strPrompt;
    std::string m_strText;
    std::string m_strText2;

    void accept() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A text longer than the line moves into a wrapping box that shows it all.
    void OnTextEdited();
    QString Text() const;

    QLabel* m_prompt;
    QLineEdit* m_text;
    QPlainTextEdit* m_wrapped;
    QPlainTextEdit* m_text2;
    QLineEdit* m_ip;
};

#pragma once
// "Project's Installation Information": the creation date and the
// installer's and client's names and phone numbers of a project.
#include "platform/ui/CHelperDialog.h"

#include <cstdint>
#include <string>

class QDateEdit;
class QLineEdit;

enum : int {
    IDD_INSTALL_INFO = 17, IDC_INSTALL_DATE = 164, IDC_CLIENT_NAME = 165, IDC_CLIENT_PHONE = 166,
    IDC_COMPANY_NAME = 167, IDC_CONTACT_NAME = 168, IDC_PHONE_NUMBER = 169,
};

class CInstallInfoDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CInstallInfoDlg(QWidget* parent = nullptr);

    int64_t m_timeDate = 0;          // seconds since 1970; the date picker changes the day only
    std::string m_strCompanyName;
    std::string m_strContactName;
    std::string m_strPhoneNumber;
    std::string m_strClientName;
    std::string m_strClientPhone;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QDateEdit* m_date;
    QLineEdit* m_company;
    QLineEdit* m_contact;
    QLineEdit* m_phone;
    QLineEdit* m_client;
    QLineEdit* m_clientPhone;
};

/*
 * Edits a project's installation data through public members: the caller sets them, runs the
 * dialog and reads them after OK. OnInitDialog copies them into the controls and accept copies
 * them back, so Cancel leaves them unchanged.
 */
#include "shell/ui/CInstallInfoDlg.h"

#include "platform/text/Text.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CInstallInfoDlg::CInstallInfoDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Project's Installation Information");
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat("yyyy-MM-dd");
    Name(m_date, IDC_INSTALL_DATE);
    auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        Name(e, id);
        return e;
    };
    m_company = edit(IDC_COMPANY_NAME);
    m_contact = edit(IDC_CONTACT_NAME);
    m_phone = edit(IDC_PHONE_NUMBER);
    m_client = edit(IDC_CLIENT_NAME);
    m_clientPhone = edit(IDC_CLIENT_PHONE);
    auto* form = new QFormLayout;
    form->addRow("Date:", m_date);
    form->addRow("Company Name:", m_company);
    form->addRow("Contact Name:", m_contact);
    form->addRow("Phone Number:", m_phone);
    form->addRow("Client's Name:", m_client);
    form->addRow("Client's Phone Number:", m_clientPhone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The base constructor made and connected these buttons; accept is virtual, so OK reaches the
    // override below.
    layout->addWidget(m_buttons);
}

void CInstallInfoDlg::OnInitDialog()
{
    // The seconds are read as local time, so one value can show different days in different time
    // zones.
    m_date->setDate(QDateTime::fromSecsSinceEpoch(m_timeDate).date());
    m_company->setText(ToQString(m_strCompanyName));
    m_contact->setText(ToQString(m_strContactName));
    m_phone->setText(ToQString(m_strPhoneNumber));
    m_client->setText(ToQString(m_strClientName));
    m_clientPhone->setText(ToQString(m_strClientPhone));
}

void CInstallInfoDlg::accept()
{
    QDateTime t = QDateTime::fromSecsSinceEpoch(m_timeDate);
    // The local time of day is kept: the 5th at 14:30 with the 9th picked becomes the 9th at
    // 14:30.
    t.setDate(m_date->date());
    m_timeDate = t.toSecsSinceEpoch();
    m_strCompanyName = FromQString(m_company->text());
    m_strContactName = FromQString(m_contact->text());
    m_strPhoneNumber = FromQString(m_phone->text());
    m_strClientName = FromQString(m_client->text());
    m_strClientPhone = FromQString(m_clientPhone->text());
    QDialog::accept();
}

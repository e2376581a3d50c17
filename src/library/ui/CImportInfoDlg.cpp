/*
 * Asks for the brand, component and model of an import and lets the dialog close with OK only when
 * CheckImportInfo has no objection. Values travel from ImportInfo into the public fields, from
 * there into the edit lines in OnInitDialog, and back the same way through accept. The file name
 * is only shown and never copied back.
 */
#include "library/ui/CImportInfoDlg.h"

#include "library/LibraryTransfer.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "shell/DialogRules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CImportInfoDlg::CImportInfoDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("IR Command Import Information");
    m_file = new QLabel(this);
    Name(m_file, IDC_IMPORT_FILE);
    m_brand = new QLineEdit(this);
    Name(m_brand, IDC_IMPORT_BRAND);
    m_component = new QLineEdit(this);
    Name(m_component, IDC_IMPORT_COMPONENT);
    m_model = new QLineEdit(this);
    Name(m_model, IDC_IMPORT_MODEL);
    auto* form = new QFormLayout;
    form->addRow("File:", m_file);
    form->addRow("Brand:", m_brand);
    form->addRow("Component:", m_component);
    form->addRow("Model:", m_model);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
}

void CImportInfoDlg::OnInitDialog()
{
    m_file->setText(ToQString(m_strFileName));
    m_brand->setText(ToQString(m_strBrand));
    m_component->setText(ToQString(m_strComponent));
    m_model->setText(ToQString(m_strModel));
}

void CImportInfoDlg::accept()
{
    // The texts go into locals first, so a refused entry leaves the member fields as they were.
    std::string brand = FromQString(m_brand->text());
    std::string component = FromQString(m_component->text());
    std::string model = FromQString(m_model->text());
    std::string refusal = CheckImportInfo(brand, component, model);
    // An empty refusal means the entry is accepted. Otherwise its text is shown and the dialog
    // stays open with the typed text for correction.
    if (!refusal.empty()) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strBrand = brand;
    m_strComponent = component;
    m_strModel = model;
    QDialog::accept();
}

bool RunImportInfoDialog(ImportInfo& info)
{
    CImportInfoDlg dlg(ActiveDialogParent());
    dlg.m_strBrand = info.brand;
    dlg.m_strComponent = info.component;
    dlg.m_strModel = info.model;
    dlg.m_strFileName = info.title;
    // The caller's info is written only after OK, so on Cancel it keeps all its values.
    if (dlg.DoModal() != IDOK) return false;
    info.brand = dlg.m_strBrand;
    info.component = dlg.m_strComponent;
    info.model = dlg.m_strModel;
    return true;
}

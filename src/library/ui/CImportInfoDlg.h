#pragma once
// "IR Command Import Information": the brand, component and model under
// which the codes of a palette file go into the library.
#include "shell/ui/CHelperDialog.h"

#include <string>

struct ImportInfo;
class QLabel;
class QLineEdit;

enum : int { IDD_IMPORT_INFO = 35, IDC_IMPORT_BRAND = 165, IDC_IMPORT_COMPONENT = 166, IDC_IMPORT_MODEL = 167,
             IDC_IMPORT_FILE = 231 };

class CImportInfoDlg : public CHelperDialog {
    Q_OBJECT
public:
    explicit CImportInfoDlg(QWidget* parent = nullptr);

    std::string m_strBrand;
    std::string m_strComponent;
    std::string m_strModel;
    std::string m_strFileName;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_brand;
    QLineEdit* m_component;
    QLineEdit* m_model;
    QLabel* m_file;
};

// The dialog as the palette import asks it; false on Cancel.
bool RunImportInfoDialog(ImportInfo& info);

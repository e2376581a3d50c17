#pragma once
// The program's file dialog: the file dialog with, when the option is on,
// a group box and a check box below the standard controls whose state the
// caller reads after OK. With the option off it is the plain file dialog.
#include "platform/services/Services.h"

#include <QFileDialog>
#include <string>

class QCheckBox;
class QGroupBox;

enum : int { IDD_FILE_OPTION = 33, IDC_FILE_OPTION_GROUP = 231, IDC_FILE_OPTION_CHECK = 139 };

class CFileDialogEx : public QFileDialog {
    Q_OBJECT
public:
    // filter: "Name (*.ext)|*.ext|...||".
    CFileDialogEx(bool open, const std::string& defaultExt, const std::string& fileName, const std::string& filter,
                  QWidget* parent = nullptr);
    // Takes title, folder, name, filter, extension, checks and option of a request.
    CFileDialogEx(FileDialogRequest& request, QWidget* parent);

    bool m_bOptionOn = false;
    bool m_bCheckState = false;
    std::string m_strGroupLabel = "Options";
    std::string m_strCheckLabel = "Option 1";
    // Asked on OK with the full path; false keeps the dialog open.
    std::function<bool(const std::string&)> onOk;

    int DoModal();                            // IDOK or IDCANCEL
    std::string GetPathName() const { return m_chosen; }
    QCheckBox* OptionCheck() const { return m_check; }

    void accept() override;

private:
    void Setup(bool open, const std::string& defaultExt, const std::string& fileName, const std::string& filter);
    void AddOption();
    void ShowDetailsWhole();
    bool m_bOpen;
    std::string m_defaultExt;
    std::string m_chosen;
    QGroupBox* m_group = nullptr;
    QCheckBox* m_check = nullptr;
};

// The file dialog service on this dialog.
class CFileDialogExService : public FileDialogService {
public:
    bool Run(FileDialogRequest& request) override;
};

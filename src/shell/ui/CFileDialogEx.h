#pragma once
// The program's file dialog, the one the installed file dialog service runs
// for every request: open or save, filters, default extension and name,
// start folder, several files at once (Ctrl and Shift clicks, several typed
// names), a file or a folder where the request allows a folder, the
// question before a file is replaced, the caller's OK hook, and, when the
// option is on, a group box and a check box below the standard controls
// whose state the caller reads after OK. With the option off it is the
// plain file dialog.
#include "platform/services/Services.h"

#include <QFileDialog>
#include <QStringList>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;

enum : int { IDD_FILE_OPTION = 33, IDC_FILE_OPTION_GROUP = 231, IDC_FILE_OPTION_CHECK = 139 };

class CFileDialogEx : public QFileDialog {
    Q_OBJECT
public:
    // filter: "Name (*.ext)|*.ext|...||".
    CFileDialogEx(bool open, const std::string& defaultExt, const std::string& fileName, const std::string& filter,
                  QWidget* parent = nullptr);
    // Takes every field of a request.
    CFileDialogEx(const FileDialogRequest& request, QWidget* parent);

    bool m_bOptionOn = false;
    bool m_bCheckState = false;
    std::string m_strGroupLabel = "Options";
    std::string m_strCheckLabel = "Option 1";
    // Asked on OK with each full path chosen; false keeps the dialog open.
    std::function<bool(const std::string&)> onOk;

    int DoModal();                            // IDOK or IDCANCEL
    std::string GetPathName() const { return m_chosen.empty() ? std::string() : m_chosen.front(); }
    // Every path chosen, in the order of the selection (one unless several may be).
    const std::vector<std::string>& GetPathNames() const { return m_chosen; }
    QCheckBox* OptionCheck() const { return m_check; }

    void accept() override;

private:
    void Setup(bool open, const std::string& defaultExt, const std::string& filter);
    void AddOption();
    void ShowDetailsWhole();
    // True when `files` may be taken; shows why not otherwise.
    bool AllThere(const QStringList& files);
    bool m_bOpen;
    bool m_bMultiple = false;
    bool m_bOrFolder = false;
    bool m_bMustExist = false;
    bool m_bOverwritePrompt = false;
    std::string m_defaultExt;
    std::vector<std::string> m_chosen;
    QGroupBox* m_group = nullptr;
    QCheckBox* m_check = nullptr;
};

// The file dialog service on this dialog: the one the program installs.
class CFileDialogExService : public FileDialogService {
public:
    bool Run(FileDialogRequest& request) override;
};

// Qt name filters from a filter of the form "Name (*.ext)|*.ext|...||".
QStringList FilterToNameFilters(const std::string& filter);

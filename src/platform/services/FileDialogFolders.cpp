/*
 * Finds and stores start folders for file dialogs, checking on both reading and writing that a
 * stored path is still a directory.
 */
#include "platform/services/FileDialogFolders.h"

#include "platform/settings/Profile.h"

#include <QDir>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char kSettings[] = "Settings";

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing, so an unreadable path
    // counts as no folder.
    return !path.empty() && fs::is_directory(path, ec);
}
} // namespace

std::string UserDocumentsFolder()
{
    // Paths are the file system's own bytes (UTF-8 here), not program texts.
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toUtf8().toStdString();
    if (IsFolder(documents)) return documents;
    return QDir::homePath().toUtf8().toStdString();
}

std::string LastDialogFolder(const char* entry)
{
    const std::string last = GetProfileString(kSettings, entry);
    return IsFolder(last) ? last : std::string();
}

void RememberDialogFolder(const char* entry, const std::string& chosen)
{
    if (chosen.empty()) return;
    // A chosen "/a/b.txt" stores "/a", even if the file does not exist yet. A bare "b.txt" has an
    // empty parent, so the old entry stays.
    const std::string folder = IsFolder(chosen) ? chosen : fs::path(chosen).parent_path().string();
    if (IsFolder(folder)) WriteProfileString(kSettings, entry, folder);
}

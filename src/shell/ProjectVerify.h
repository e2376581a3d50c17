#pragma once
// Verify of a project against what the connected device holds: the storage
// information, the compiled image, the read-back, the comparison. Shared by
// the project documents whose devices store one compiled image; each brings
// its own ReadStorageInfo, CompileProject and ReadProjectFromDevice. Also the
// text of their memory-usage report.
#include "platform/core/Types.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"
#include "platform/services/Services.h"

#include <string>

// The memory-usage report; `usage` in percent of the connected device's
// memory, negative when no device told its size.
inline std::string MemoryUsageText(int size, int total, int unique, const std::string& model, double usage)
{
    if (usage < 0) return Format("Project size: \t%d bytes\nTotal Commands:\t%d\nUnique Commands:\t%d", size, total, unique);
    return Format("Project size: \t%d bytes\nTotal Commands:\t%d\nUnique Commands:\t%d\n\nConnected "
                  "%s's\nMemory Usage:\t%0.1f%%",
                  size, total, unique, model.c_str(), usage);
}

// False with the text to show in `error` (empty when a step showed its own).
// `image`: the image just written, or null to compile the project.
template <class Doc>
bool VerifyProjectOnDevice(Doc& doc, std::string& error, const Bytes* image)
{
    const std::string caption = "Verify Current Project to " + doc.m_strModelName + "'s Project";
    CProgressScope progress(3, caption.c_str(), "Verifying...");
    // A step that shows its own message leaves nothing more to show.
    error.clear();
    uint32_t start = 0, limit = 0;
    if (!doc.ReadStorageInfo(&start, &limit, true)) return false;
    progress.Step();

    Bytes compiled;
    if (!image) {
        error = "The current project could not be compiled!";
        int unique = 0;
        if (!doc.CompileProject(compiled, start, true, &unique)) return false;
        image = &compiled;
    }

    progress.Step();
    error = Format("The %s's project data could not be read!", doc.m_strModelName.c_str());
    Bytes stored;
    std::string reason;
    if (!doc.ReadProjectFromDevice(stored, &reason)) {
        // The read-back's own text says what went wrong; it is the one shown.
        error = reason;
        return false;
    }

    progress.Step();
    error = Format("The %s 's project does not match the current project!", doc.m_strModelName.c_str());
    return stored == *image;
}

// The Verify command: the check above under its own progress level, then
// the success note or the failure's text.
template <class Doc>
void RunVerifyCommand(Doc& doc)
{
    const std::string caption = "Verify Current Project to " + doc.m_strModelName + "'s Project";
    CProgressScope progress(2, caption.c_str(), "Verifying...");
    progress.Step();
    std::string error;
    if (doc.VerifyProject(error, nullptr)) {
        progress.Done("The " + doc.m_strModelName + " has been verified to the current project!");
        return;
    }
    if (!error.empty()) AfxMessageBox(error, MB_OK | MB_ICONSTOP);
}

#pragma once
// The Verify command and the transfer steps of the project documents whose
// devices store one compiled image, and the text of their memory-usage report.
#include "platform/core/Types.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "device/ProjectDownload.h"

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

// The Verify steps of a document whose ReadStorageInfo takes the common
// arguments and whose `compile` member compiles with the common arguments;
// the family adds its read-back.
template <class Doc>
ProjectVerifySteps ProjectVerifyStepsWith(Doc& doc, bool (Doc::*compile)(Bytes&, uint32_t, bool, int*))
{
    ProjectVerifySteps steps;
    steps.model = doc.m_strModelName;
    steps.readStorage = [&doc](uint32_t* start, uint32_t* limit) { return doc.ReadStorageInfo(start, limit, true); };
    steps.compile = [&doc, compile](Bytes& image, uint32_t base) {
        int unique = 0;
        return (doc.*compile)(image, base, true, &unique);
    };
    return steps;
}

// The steps of a document whose CompileProject and ReadProjectFromDevice take
// the common arguments. A failed read-back shows its own text; the caller's
// text that the project data could not be read follows it.
template <class Doc>
ProjectVerifySteps ProjectVerifyStepsOf(Doc& doc)
{
    ProjectVerifySteps steps = ProjectVerifyStepsWith(doc, &Doc::CompileProject);
    steps.readStored = [&doc](Bytes& image, std::string&) { return doc.ReadProjectFromDevice(image); };
    return steps;
}

// The download steps a document shares with its Verify steps; the family adds
// its texts, erase time and block size.
template <class Doc>
ProjectDownloadSteps ProjectDownloadStepsOf(Doc& doc, const ProjectVerifySteps& verify)
{
    ProjectDownloadSteps steps;
    steps.model = verify.model;
    steps.readStorage = verify.readStorage;
    steps.compile = verify.compile;
    steps.verify = [&doc](CJyProtocol&, const Bytes& image, uint32_t, std::string& error) {
        return doc.VerifyProject(error, &image);
    };
    return steps;
}

template <class Doc>
ProjectDownloadSteps ProjectDownloadStepsOf(Doc& doc)
{
    return ProjectDownloadStepsOf(doc, ProjectVerifyStepsOf(doc));
}

// The Verify command: the document's VerifyProject under its own progress level, then
// the success note, held `pauseAfterSuccessMs` longer, or the failure's text.
template <class Doc>
void RunVerifyCommand(Doc& doc, uint32_t pauseAfterSuccessMs = 0)
{
    const std::string caption = "Verify Current Project to " + doc.m_strModelName + "'s Project";
    CProgressScope progress(2, caption.c_str(), "Verifying...");
    progress.Step();
    std::string error;
    if (doc.VerifyProject(error, nullptr)) {
        progress.Done("The " + doc.m_strModelName + " has been verified to the current project!");
        if (pauseAfterSuccessMs) Sleep(pauseAfterSuccessMs);
        return;
    }
    if (!error.empty()) AfxMessageBox(error, MB_OK | MB_ICONSTOP);
}

// Download, verify, read-back, binary image files, memory usage and the
// single-command test of a keypad-controller project.
#include "keypadctl/CJyPDoc.h"

#include "commands/Commands.h"
#include "commands/MacroDeviceRun.h"
#include "device/CJyProtocol.h"
#include "multizone/MultiZoneTransfer.h"
#include "device/ProjectBinaryFiles.h"
#include "device/ProjectTransfer.h"
#include "device/ProjectVerify.h"

namespace {
constexpr uint32_t kEraseMs = 3000;
constexpr uint32_t kMemoryUsageBase = 0x1000;
constexpr uint32_t kSmallestImage = 84;

// The one place that pairs the model name with the product code, so storage query, read-back,
// image write and memory usage all identify the same controller.
ProjectStorageSteps StorageSteps(const CJyPDoc& doc)
{
    return {doc.m_strModelName, static_cast<uint8_t>(CJyPDoc::kProductCode)};
}
} // namespace

bool CJyPDoc::ReadStorageInfo(uint32_t* start, uint32_t* limit, bool show)
{
    return ReadProjectStorage(StorageSteps(*this), start, limit, show);
}

void CJyPDoc::OnDownload()
{
    // Starts from the steps made for this document and overrides only what differs for this
    // controller, so the assignments must follow this call.
    ProjectDownloadSteps steps = ProjectDownloadStepsOf(*this);
    steps.overLimitText = FormatMemoryReport;
    steps.eraseMs = kEraseMs;
    steps.programBlock = 0;   // the controller's program takes no Esc
    steps.outerSteps = false;
    DownloadProject(steps);
}

bool CJyPDoc::VerifyProject(std::string& error, const Bytes* image)
{
    return VerifyProjectImage(ProjectVerifyStepsOf(*this), error, image);
}

void CJyPDoc::OnVerifyProject() { RunVerifyCommand(*this); }

// Reads the project back into image. CheckImage is handed along as the test for what was read, and
// the result of ReadProjectImage is passed on unchanged.
bool CJyPDoc::ReadProjectFromDevice(Bytes& image)
{
    ProjectReadSteps steps;
    steps.storage = StorageSteps(*this);
    steps.smallestImage = kSmallestImage;   // the length word stays low byte first
    steps.checkImage = CheckImage;
    return ReadProjectImage(steps, image);
}

// Writes a ready image rather than compiling the project, with the same erase time and over-limit
// text as OnDownload.
bool CJyPDoc::WriteImageToDevice(const Bytes& image)
{
    ProjectImageWriteSteps steps;
    steps.storage = StorageSteps(*this);
    steps.overLimitText = FormatMemoryReport;
    steps.eraseEnd = BinaryImageEraseEnd;
    steps.eraseMs = kEraseMs;
    return WriteProjectImage(steps, image);
}

void CJyPDoc::OnUploadBinary() { UploadBinaryProject(*this, kProductCode); }

void CJyPDoc::OnDownloadBinary() { DownloadBinaryProject(*this, kProductCode); }

void CJyPDoc::OnCheckMemoryUsage()
{
    ProjectMemoryUsageSteps steps;
    steps.storage = StorageSteps(*this);
    // Compiles against the fixed base 0x1000. The lambdas capture this and steps is local, so they
    // must not be kept beyond the call below.
    steps.compile = [this](Bytes& image, int* unique) { return CompileProject(image, kMemoryUsageBase, true, unique); };
    steps.totalCommands = [this] { return CountCommands(); };
    ShowProjectMemoryUsage(steps);
}

void CJyPDoc::TestCommand(CJyCommand* cmd)
{
    // The command is passed by reference, hence the null check here. The zone goes as a pointer
    // and is null when none is current.
    if (cmd) TestCommandInZone(*cmd, kProductCode, GetCurrentZone());
}

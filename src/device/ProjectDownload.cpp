#include "device/ProjectDownload.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "platform/services/CProgressDlg.h"

#include <functional>
#include <optional>

std::string MemoryLimitText(uint32_t limit, uint32_t size, double usage)
{
    return Format("The project memory limit has been exceeded!\t\n\n\tMemory Limit: \t%d bytes\n\tProject size: "
                  "\t%d bytes\n\tMemory Usage:\t%0.1f%%\n\nDownload terminated!",
                  static_cast<int>(limit), static_cast<int>(size), usage);
}

bool VerifyProjectImage(const ProjectVerifySteps& steps, std::string& error, const Bytes* image)
{
    const std::string caption = "Verify Current Project to " + steps.model + "'s Project";
    CProgressScope progress(3, caption.c_str(), "Verifying...");
    // A step that shows its own message leaves nothing more to show.
    error.clear();
    uint32_t start = 0, limit = 0;
    if (!steps.readStorage(&start, &limit)) return false;
    progress.Step();

    Bytes compiled;
    if (!image) {
        error = "The current project could not be compiled!";
        if (!steps.compile(compiled, start)) return false;
        image = &compiled;
    }

    progress.Step();
    error = Format("The %s's project data could not be read!", steps.model.c_str());
    Bytes stored;
    if (!steps.readStored(stored, error)) return false;

    progress.Step();
    error = Format("The %s 's project does not match the current project!", steps.model.c_str());
    return stored == *image;
}

namespace {

// What a download cut off by a lost line left in the device.
std::string UnwrittenText(const std::string& model, size_t written, size_t size, bool erased, bool programmed)
{
    const char* m = model.c_str();
    std::string text;
    if (programmed)
        text = Format("The whole project was written, but the %s could not be read back to check it.", m);
    else if (written == 0 && !erased)
        text = Format("Nothing of the project was written; the %s's project memory may already be erased.", m);
    else if (written == 0)
        text = Format("Nothing of the project was written, and the %s's project memory is erased.", m);
    else
        text = Format("%d of the project's %d bytes were written; the rest was not, so the %s holds no complete "
                      "project.",
                      static_cast<int>(written), static_cast<int>(size), m);
    return text + Format("\n\nConnect the %s again, then download the project once more.", m);
}

} // namespace

void DownloadProject(const ProjectDownloadSteps& steps)
{
    const std::string caption = "Download Project to " + steps.model;
    CProgressScope progress(steps.outerSteps ? 6 : 4, caption.c_str(), "Processing...");
    if (steps.outerSteps) progress.Step();
    uint32_t start = 0, limit = 0;
    if (!steps.readStorage(&start, &limit)) return;   // its own messages; no note

    std::string error;
    // A line lost from the erase on is told in the step's own box, with what
    // did not reach the device.
    std::optional<CommLossCollector> lost;
    std::function<std::string()> unwritten;
    auto failed = [&] {
        std::string text = error;
        if (lost && lost->Lost()) {
            text = lost->Take() + (error.empty() ? "" : "\n\n" + error);
            if (unwritten) text += "\n\n" + unwritten();
        }
        if (!text.empty()) AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        progress.Fail("Download Unsuccessful!");
    };

    progress.Step();
    error = "Failed to Compile Project";
    Bytes image;
    if (!steps.compile(image, start)) {
        if (const std::string why = steps.compileFailure ? steps.compileFailure() : std::string(); !why.empty())
            error += "\n\n" + why;
        return failed();
    }

    progress.Step();
    // Nothing to write, or more than the memory holds (a device that reports
    // no memory holds nothing), is refused before anything is erased.
    const uint32_t size = static_cast<uint32_t>(image.size());
    error = steps.overLimitText(limit, size);
    if (image.empty() || size > limit) return failed();

    CJyProtocol protocol(&g_comm);
    lost.emplace(g_comm);
    bool erased = false, programmed = false;
    unwritten = [&] { return UnwrittenText(steps.model, protocol.ProgrammedBytes(), size, erased, programmed); };
    error = Format("Failed to Erase %s's Memory", steps.model.c_str());
    if (!protocol.EraseMemory(start, DownloadEraseEnd(start, size), steps.eraseMs)) return failed();
    erased = true;

    progress.Step();
    error = "Failed to Program Memory";
    programmed = steps.programBlock > 0 ? protocol.ProgramMemoryCancelable(image, start, steps.programBlock)
                                        : protocol.ProgramMemory(image, start);
    if (!programmed) return failed();

    progress.Step();
    if (!steps.verify(protocol, image, start, error)) return failed();

    if (steps.outerSteps) progress.Step();
    // The image is written and read back by now: the ping only wakes the
    // device, and a second try's answer decides nothing.
    if (!protocol.Ping()) protocol.Ping();
    progress.Done("Download Successful!");
}

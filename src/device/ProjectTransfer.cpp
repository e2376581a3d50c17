/*
 * Moves a stored project image between the device and the program over the shared g_comm line, and
 * reports the project's size. Reading, writing and the report each begin with ReadProjectStorage,
 * which identifies the device and then fetches the project start and limit that bound the later
 * steps. Writing keeps a fixed order of size check, erase, program, optional read-back and ping,
 * and the first failure ends it.
 */
#include "device/ProjectTransfer.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "device/ProjectVerify.h"

bool ReadProjectStorage(const ProjectStorageSteps& steps, uint32_t* start, uint32_t* limit, bool show)
{
    // A closed port is told even when show is false, unless LossHeld() is true. Storage is asked
    // for only after CheckDevice has accepted the product, so start and limit are not taken from
    // another model.
    if (!g_comm.IsOpen()) {
        if (!g_comm.LossHeld()) AfxMessageBox(g_comm.NotOpenText(), MB_OK);
        return false;
    }
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, show, steps.product)) return false;
    return ReadIdentifiedStorage(protocol, steps.model, start, limit, show);
}

bool ReadIdentifiedStorage(CJyProtocol& protocol, const std::string& model, uint32_t* start, uint32_t* limit,
                           bool show)
{
    // UploadBinaryProject enters here after its own CheckDevice, which saves identifying the
    // device twice.
    if (protocol.GetStorageInfo(start, limit)) return true;
    if (show && !g_comm.LossHeld()) AfxMessageBox(Format("Could not read the %s's storage information!", model.c_str()), MB_OK | MB_ICONSTOP);
    return false;
}

bool ReadProjectImage(const ProjectReadSteps& steps, Bytes& image)
{
    uint32_t start = 0, limit = 0;
    if (!ReadProjectStorage(steps.storage, &start, &limit, true)) return false;

    const char* model = steps.storage.model.c_str();
    const std::string error = Format("Failed to read %s's project data!", model);
    const std::string corrupt = Format("%s's project data is corrupt!", model);
    auto failed = [&](const std::string& text) {
        if (!g_comm.LossHeld()) AfxMessageBox(text, MB_OK);
        return false;
    };
    CJyProtocol protocol(&g_comm);
    Bytes head;
    // The end address is included, so start + 3 asks for four bytes. If bytes 2 and 3 are 0x01 and
    // 0x20, the length is 288 with the high byte first and 8193 with the low byte first.
    if (!protocol.ReadMemory(head, start, start + 3) || head.size() != 4) return failed(error);
    // The length word decides how much is read: one that cannot hold an image
    // (blank memory holds 0 or 0xFFFF), or that runs past the project memory,
    // is not read at all.
    const uint32_t length = steps.lengthHighFirst ? static_cast<uint32_t>(head[2]) << 8 | head[3]
                                                  : head[2] | static_cast<uint32_t>(head[3]) << 8;
    // A limit of 0 lifts the upper bound only when noLimitWithoutMemory is set; otherwise any
    // non-zero length exceeds it and counts as corrupt.
    const bool bounded = limit != 0 || !steps.noLimitWithoutMemory;
    if (length < steps.smallestImage || (bounded && length > limit)) return failed(corrupt);
    Bytes data;
    if (!protocol.ReadMemory(data, start, start + length - 1)) return failed(error);
    if (!steps.checkImage(data)) return failed(corrupt);
    // The caller's image is replaced only here, so a failed read or check leaves it unchanged.
    image = std::move(data);
    return true;
}

bool WriteProjectImage(const ProjectImageWriteSteps& steps, const Bytes& image)
{
    uint32_t start = 0, limit = 0;
    if (!ReadProjectStorage(steps.storage, &start, &limit, true)) return false;
    const char* model = steps.storage.model.c_str();
    const uint32_t size = static_cast<uint32_t>(image.size());
    // An image the memory cannot hold is refused before anything is erased.
    if (image.empty() || image.size() > limit) {
        // A device that reports a limit of 0 also ends here, whatever the image's size.
        AfxMessageBox(steps.overLimitText(limit, size), MB_OK | MB_ICONSTOP);
        return false;
    }
    CJyProtocol protocol(&g_comm);
    // A line lost on the way is told in the failing step's box, with what
    // did not reach the device.
    CommLossCollector lost(g_comm);
    // Each flag is set only after its step succeeds, and failed() sees the current values. An
    // erase that worked followed by 0 programmed bytes is therefore told as erased memory, not as
    // memory that may be erased.
    bool erased = false, programmed = false;
    auto failed = [&](const std::string& error) {
        std::string text = error;
        if (lost.Lost()) {
            text = lost.Take() + "\n\n" + error + "\n\n";
            if (programmed)
                text += Format("The whole image was written, but the %s could not be read back to check it.", model);
            else if (protocol.ProgrammedBytes() == 0 && !erased)
                text += Format("Nothing of the image was written; the %s's project memory may already be erased.", model);
            else if (protocol.ProgrammedBytes() == 0)
                text += Format("Nothing of the image was written, and the %s's project memory is erased.", model);
            else
                text += Format("%d of the image's %d bytes were written; the rest was not, so the %s holds no "
                               "complete project.",
                               static_cast<int>(protocol.ProgrammedBytes()), static_cast<int>(size), model);
            text += Format("\n\nConnect the %s again, then download the file once more.", model);
        }
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        return false;
    };
    if (!protocol.EraseMemory(start, steps.eraseEnd(start, size), steps.eraseMs))
        return failed(Format("Failed to Erase %s's Memory", model));
    erased = true;
    if (!protocol.ProgramMemory(image, start)) return failed("Failed to Program Memory");
    programmed = true;
    if (steps.readBack) {
        // Acknowledged blocks are not yet a written image.
        Bytes stored;
        // With start 0x1000 and size 0x200 the last address read is 0x11FF.
        if (!protocol.ReadMemory(stored, start, ImageLastByte(start, size)))
            return failed(Format("The %s's project data could not be read!", model));
        if (stored != image) return failed(Format("The %s's memory does not match the binary image!", model));
    }
    // Unlike in DownloadProject, a missing answer here makes the whole write count as failed.
    if (!protocol.Ping()) return failed(Format("The %s did not answer after programming!", model));
    return true;
}

void ShowProjectMemoryUsage(const ProjectMemoryUsageSteps& steps)
{
    // Declared outside the block so that the progress scope has ended before the report's box
    // opens.
    std::string text;
    {
        CProgressScope progress(2, "Figure Project Size", "Figuring Project Size...");
        uint32_t start = 0, limit = 0;
        // No device is needed for the report: a limit of 0 turns into a usage of -1 below, and
        // MemoryUsageText then leaves out the memory share.
        if (!ReadProjectStorage(steps.storage, &start, &limit, false)) limit = 0;
        progress.Step();
        Bytes image;
        int unique = 0;
        if (!steps.compile(image, &unique)) {
            text = "Could not compile the project!";
        } else {
            const int total = steps.totalCommands();
            progress.Step();
            const int size = static_cast<int>(image.size());
            // 3000 bytes against a limit of 12000 give 25.0; the factor 100.0 keeps the division
            // from truncating.
            text = MemoryUsageText(size, total, unique, steps.storage.model, limit != 0 ? size * 100.0 / limit : -1);
        }
    }
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

// Download, verify and read-back of a multi-zone project, and binary image
// files of the stored project.
#include "multizone/MultiZoneTransfer.h"

#include "device/CJyBinary.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "shell/ProjectBinaryFiles.h"
#include "shell/ProjectVerify.h"

namespace {

constexpr uint32_t kDownloadEraseMs = 9000;
constexpr int kDownloadBlock = 128;

} // namespace

void CQRV66Doc::OnDownload()
{
    const std::string caption = "Download Project to " + m_strModelName;
    CProgressScope progress(6, caption.c_str(), "Processing...");
    progress.Step();
    std::string error;

    uint32_t start = 0, limit = 0;
    if (!ReadStorageInfo(&start, &limit, true)) return;   // its own messages; no note

    auto failed = [&] {
        if (!error.empty()) AfxMessageBox(error, MB_OK | MB_ICONSTOP);
        progress.Fail("Download Unsuccessful!");
    };

    progress.Step();
    error = "Failed to Compile Project";
    Bytes image;
    int unique = 0;
    if (!CompileProject(image, start, true, &unique)) return failed();

    progress.Step();
    const uint32_t size = static_cast<uint32_t>(image.size());
    error = FormatMemoryReport(limit, size);
    if (image.empty() || size > limit) return failed();

    CJyProtocol protocol(&g_comm);
    error = Format("Failed to Erase %s's Memory", m_strModelName.c_str());
    if (!protocol.EraseMemory(start, DownloadEraseEnd(start, size), kDownloadEraseMs)) return failed();

    progress.Step();
    error = "Failed to Program Memory";
    if (!protocol.ProgramMemoryCancelable(image, start, kDownloadBlock)) return failed();

    progress.Step();
    if (!VerifyProject(error, &image)) return failed();

    progress.Step();
    // The image is written and read back by now: the ping only wakes the
    // device, and a second try's answer decides nothing.
    if (!protocol.Ping()) protocol.Ping();

    progress.Done("Download Successful!");
}

bool CQRV66Doc::VerifyProject(std::string& error, const Bytes* image)
{
    return VerifyProjectOnDevice(*this, error, image);
}

void CQRV66Doc::OnVerifyProject() { RunVerifyCommand(*this); }

bool CQRV66Doc::ReadProjectFromDevice(Bytes& image, std::string* reason)
{
    if (reason) reason->clear();
    uint32_t start = 0, limit = 0;
    if (!ReadStorageInfo(&start, &limit, true)) return false;

    std::string error = Format("Failed to read %s's project data!", m_strModelName.c_str());
    const std::string corrupt = Format("%s's project data is corrupt!", m_strModelName.c_str());
    auto failed = [&](const std::string& text) {
        if (reason) *reason = text;
        else AfxMessageBox(text, MB_OK);
        return false;
    };

    CJyProtocol protocol(&g_comm);
    Bytes head;
    if (!protocol.ReadMemory(head, start, start + 3) || head.size() != 4) return failed(error);
    // The length word decides how much is read: one that cannot hold its own
    // header, or that runs past the project memory, is not an image.
    const uint32_t length = static_cast<uint32_t>(head[2]) << 8 | head[3];
    if (length < 4 || length > limit) return failed(corrupt);

    Bytes data;
    if (!protocol.ReadMemory(data, start, start + length - 1)) return failed(error);
    if (!CheckImage(data)) return failed(corrupt);
    image = std::move(data);
    return true;
}

void CQRV66Doc::OnUploadBinary() { UploadBinaryProject(*this, static_cast<uint8_t>(m_nProductCode)); }

void CQRV66Doc::OnDownloadBinary() { DownloadBinaryProject(*this, static_cast<uint8_t>(m_nProductCode)); }

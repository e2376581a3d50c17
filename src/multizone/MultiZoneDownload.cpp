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
    ProjectDownloadSteps steps = ProjectDownloadStepsOf(*this);
    steps.overLimitText = FormatMemoryReport;
    steps.eraseMs = kDownloadEraseMs;
    steps.programBlock = kDownloadBlock;
    DownloadProject(steps);
}

bool CQRV66Doc::VerifyProject(std::string& error, const Bytes* image)
{
    return VerifyProjectImage(ProjectVerifyStepsOf(*this), error, image);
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

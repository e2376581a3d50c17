// Download, verify, read-back, binary image files, memory usage and the
// single-command test of a keypad-controller project.
#include "keypadctl/CJyPDoc.h"

#include "commands/Commands.h"
#include "device/CJyBinary.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "multizone/MultiZoneTransfer.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"
#include "shell/ProjectBinaryFiles.h"
#include "shell/ProjectVerify.h"

#include <algorithm>

namespace {
constexpr uint32_t kEraseMs = 3000;
constexpr uint32_t kMemoryUsageBase = 0x1000;
constexpr size_t kSmallestImage = 84;
} // namespace

bool CJyPDoc::ReadStorageInfo(uint32_t* start, uint32_t* limit, bool show)
{
    if (!g_comm.IsOpen()) {
        AfxMessageBox("Serial Port is not Open!\n\nAction Terminated.", MB_OK);
        return false;
    }
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, show, kProductCode)) return false;
    if (!protocol.GetStorageInfo(start, limit)) {
        if (show)
            AfxMessageBox(Format("Could not read the %s's storage information!", m_strModelName.c_str()),
                          MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

void CJyPDoc::OnDownload()
{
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

bool CJyPDoc::ReadProjectFromDevice(Bytes& image, std::string* reason)
{
    if (reason) reason->clear();
    uint32_t start = 0, limit = 0;
    if (!ReadStorageInfo(&start, &limit, true)) return false;

    const std::string error = Format("Failed to read %s's project data!", m_strModelName.c_str());
    const std::string corrupt = Format("%s's project data is corrupt!", m_strModelName.c_str());
    auto failed = [&](const std::string& text) {
        if (reason) *reason = text;
        else AfxMessageBox(text, MB_OK);
        return false;
    };
    CJyProtocol protocol(&g_comm);
    Bytes head;
    if (!protocol.ReadMemory(head, start, start + 3) || head.size() != 4) return failed(error);
    // A size word that cannot hold an image, or that runs past the project
    // memory, is not read at all (0 and 0xFFFF are what blank memory holds).
    const uint32_t size = head[2] | static_cast<uint32_t>(head[3]) << 8;
    if (size < kSmallestImage || size > limit) return failed(corrupt);
    Bytes data;
    if (!protocol.ReadMemory(data, start, start + size - 1)) return failed(error);
    if (!CheckImage(data)) return failed(corrupt);
    image = std::move(data);
    return true;
}

bool CJyPDoc::WriteImageToDevice(const Bytes& image)
{
    uint32_t start = 0, limit = 0;
    if (!ReadStorageInfo(&start, &limit, true)) return false;
    // An image the memory cannot hold is refused before anything is erased.
    if (image.empty() || image.size() > limit) {
        AfxMessageBox(FormatMemoryReport(limit, static_cast<uint32_t>(image.size())), MB_OK | MB_ICONSTOP);
        return false;
    }
    CJyProtocol protocol(&g_comm);
    // As the project download: up to the end of the 4 KB block of the last byte.
    if (!protocol.EraseMemory(start, DownloadEraseEnd(start, static_cast<uint32_t>(image.size())), kEraseMs)) {
        AfxMessageBox(Format("Failed to Erase %s's Memory", m_strModelName.c_str()), MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!protocol.ProgramMemory(image, start)) {
        AfxMessageBox("Failed to Program Memory", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!protocol.Ping()) {
        AfxMessageBox(Format("The %s did not answer after programming!", m_strModelName.c_str()),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

void CJyPDoc::OnUploadBinary() { UploadBinaryProject(*this, kProductCode); }

void CJyPDoc::OnDownloadBinary() { DownloadBinaryProject(*this, kProductCode); }

void CJyPDoc::OnCheckMemoryUsage()
{
    std::string text;
    {
        CProgressScope progress(2, "Figure Project Size", "Figuring Project Size...");
        uint32_t start = 0, limit = 0;
        if (g_comm.IsOpen()) {
            CJyProtocol protocol(&g_comm);
            if (!protocol.CheckDevice(true, false, kProductCode) || !protocol.GetStorageInfo(&start, &limit))
                limit = 0;
        }
        progress.Step();
        Bytes image;
        int unique = 0;
        if (!CompileProject(image, kMemoryUsageBase, true, &unique)) {
            text = "Could not compile the project!";
        } else {
            const int total = CountCommands();
            progress.Step();
            const int size = static_cast<int>(image.size());
            text = MemoryUsageText(size, total, unique, m_strModelName, limit != 0 ? size * 100.0 / limit : -1);
        }
    }
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

void CJyPDoc::TestCommand(CJyCommand* cmd)
{
    if (!cmd) return;
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return;
    if (protocol.m_product == kProductCode) {
        uint8_t zoneIndex = 0, source = 0;
        if (CJyPZone* zone = GetCurrentZone()) {
            zoneIndex = static_cast<uint8_t>(std::max(zone->m_nZoneNumber, 0));
            source = static_cast<uint8_t>(std::max(zone->GetCurrentSource(), 0));
        }
        protocol.Ping();
        CJyCmd52 context(zoneIndex, 0, source, 0xFF);
        context.Test(protocol);
    }
    cmd->m_nTargetAddress = protocol.m_product;
    cmd->m_nSubAddress = 0;
    cmd->Test(protocol);
}

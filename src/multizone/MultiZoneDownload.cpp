// Download, verify and read-back of a multi-zone project, and binary image
// files of the stored project.
#include "multizone/MultiZoneTransfer.h"

#include "multizone/CQRV66Doc.h"
#include "device/ProjectBinaryFiles.h"
#include "device/ProjectVerify.h"

namespace {

constexpr uint32_t kDownloadEraseMs = 9000;
constexpr int kDownloadBlock = 128;

} // namespace

void CQRV66Doc::OnDownload()
{
    // The document supplies the general steps; the report text, erase time and block size are set
    // on top before the download starts.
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

bool CQRV66Doc::ReadProjectFromDevice(Bytes& image)
{
    ProjectReadSteps steps;
    steps.storage = MultiZoneStorageSteps(*this);
    // The compiler writes the length word high byte first; read the other way round, 0x0123 would
    // become 0x2301.
    steps.lengthHighFirst = true;
    // The image read back is held to the length word and CRC that Compile writes.
    steps.checkImage = CheckImage;
    return ReadProjectImage(steps, image);
}

void CQRV66Doc::OnUploadBinary() { UploadBinaryProject(*this, static_cast<uint8_t>(m_nProductCode)); }

void CQRV66Doc::OnDownloadBinary() { DownloadBinaryProject(*this, static_cast<uint8_t>(m_nProductCode)); }

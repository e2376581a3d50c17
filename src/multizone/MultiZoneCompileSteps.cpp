// The multi-zone document's compile steps: the models' image options, the
// tidy-up before a compile and the memory report. MultiZoneCompiler builds
// the image.
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/MultiZoneCompiler.h"
#include "platform/services/CProgressDlg.h"
#include "device/ProjectVerify.h"

namespace {

constexpr uint32_t kMemoryReportBase = 0x1000;

int TotalCommandCount(const CButtonBag& bag)
{
    int n = 0;
    for (const auto& r : bag.Records()) n += r->m_macro.GetSize();
    return n;
}

// The storage information of the connected controller of this model; false
// without one. Only a closed port says so.
bool ReadStorageInfoQuietly(uint8_t product, uint32_t& start, uint32_t& size)
{
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, false, product)) return false;
    return protocol.GetStorageInfo(start, size);
}

} // namespace

// ---- Sources -----------------------------------------------------------------

int CQRV66Doc::GetNthSourceId(int n) const
{
    if (n < 0) return -1;
    int count = 0;
    for (int pass = 0; pass < 3; ++pass) {
        for (int s = 0; s < m_nSourceCount && s < static_cast<int>(m_sources.size()); ++s) {
            const SourceRecord* r = m_sources[s].get();
            if (!r || r->m_nIconImageId == -1) continue;
            if (pass > 0 && !(r->m_nKind == kSourceAuxInput && r->m_nOption == pass)) continue;
            if (count++ == n) return OutputSourceId(s, pass);
        }
    }
    return -1;
}

// ---- Handed to the compiler ---------------------------------------------------------

int CQRV66Doc::BuildStringTable(Bytes& strings, StringAddresses& addresses, uint32_t firstAddress) const
{
    return MultiZoneCompiler(*this).BuildStringTable(strings, addresses, firstAddress);
}

int CQRV66Doc::CompileUniqueCommands(CommandTable& table, CommandMap& map, CButtonBag& bag, bool shareIdentical)
{
    return MultiZoneCompiler::CompileUniqueCommands(table, map, bag, shareIdentical);
}

bool CQRV66Doc::CheckImage(const Bytes& image) { return MultiZoneCompiler::CheckImage(image); }

// ---- Compile -------------------------------------------------------------------------------

bool CQRV66Doc::CompileProject(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount)
{
    return CompileImage(image, base, shareIdentical, uniqueCount, ImageModel{});
}

bool CQRV64Doc::CompileProject(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount)
{
    ImageModel model;
    model.fixedHeaderBytes = true;
    model.optionByte = true;
    model.option = m_nQRV64Flag != 0 ? 1 : 0;
    return CompileImage(image, base, shareIdentical, uniqueCount, model);
}

bool CQRV88Doc::CompileProject(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount)
{
    // The first two sources are the built-in tuners, which the controller
    // knows by the addresses 0 and 1: the records take them, so the project
    // shows and saves what the controller gets.
    for (int k = 0; k < 2; ++k)
        if (SourceRecord* r = FindSourceRecord(GetNthSourceId(k))) r->m_nAddress = static_cast<uint8_t>(k);
    ImageModel model;
    model.optionByte = true;
    model.option = m_nTunerRegion & 1;
    return CompileImage(image, base, shareIdentical, uniqueCount, model);
}
bool CQRV66Doc::CompileImage(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount,
                             const ImageModel& model)
{
    CProgressScope progress(4, "Compile Project", "Compiling Project...");
    // The tidy-up creates the event records and drops records nothing uses.
    // Like the QRV-88's tuner addresses it changes nothing the user made, so
    // the project stays as modified as it was and no undo step is taken.
    SweepOrphanButtons();
    progress.Step();
    return MultiZoneCompiler(*this).Compile(image, base, shareIdentical, uniqueCount, model, progress);
}

// ---- Memory usage ------------------------------------------------------------------------------

void CQRV66Doc::OnCheckMemoryUsage()
{
    std::string text;
    {
        CProgressScope progress(2, "Figure Project Size", "Figuring Project Size...");
        uint32_t start = 0, size = 0, limit = 0;
        if (ReadStorageInfoQuietly(static_cast<uint8_t>(m_nProductCode), start, size)) limit = size;
        progress.Step();
        Bytes image;
        int unique = 0;
        if (!CompileProject(image, kMemoryReportBase, true, &unique)) {
            text = "Could not compile the project!";
        } else {
            const int total = TotalCommandCount(m_buttonBag);
            progress.Step();
            // A device that reports no memory has no usage to show.
            const float usage =
                limit > 0 ? static_cast<float>(image.size()) * 100.0f / static_cast<float>(limit) : -1.0f;
            text = MemoryUsageText(static_cast<int>(image.size()), total, unique, m_strModelName, usage);
        }
    }
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

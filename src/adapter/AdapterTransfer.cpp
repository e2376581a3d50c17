// The adapter's memory image, its download and verify, the memory report and
// the two Jy-Code helpers of a button.
#include "adapter/CIRRS232Doc.h"

#include "commands/Commands.h"
#include "commands/UniqueCommands.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "device/Crc16.h"
#include "model/AppGlobals.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"
#include "device/ProjectDownload.h"
#include "device/ProjectTransfer.h"
#include "device/ProjectVerify.h"

namespace {
constexpr uint32_t kEraseMs = 9000;
constexpr uint32_t kVerifiedPauseMs = 750;   // after the note's own pause
constexpr uint32_t kMemoryUsageStart = 0x1000;
constexpr int kProgramBlock = 128;
// Four 16-bit words, low byte first: checksum, total length, number of records, address of the
// first record.
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kAddressSpace = 0x10000;

ProjectStorageSteps StorageSteps(const CIRRS232Doc& doc) { return {doc.m_strModelName, doc.m_nProductCode}; }

// Zone in the high four bits, source in the low four: zone 3 and source 5 give 0x35. ZoneOf and
// SourceOf in CIRRS232Doc.cpp take the code apart again.
uint8_t GroupOf(const CButtonData& b) { return static_cast<uint8_t>((b.m_nZone << 4) | (b.m_nSource & 0x0F)); }

// The read-back shows its own message; the caller's text follows it.
ProjectVerifySteps VerifySteps(CIRRS232Doc& doc)
{
    // The lambda below holds a reference to doc, so the steps must not outlive the document.
    ProjectVerifySteps steps = ProjectVerifyStepsWith(doc, &CIRRS232Doc::CompileImage);
    steps.readStored = [&doc](Bytes& image, std::string&) { return doc.ReadDeviceImage(image); };
    return steps;
}

// Overwrites two bytes that must already exist, low byte first; bits above the sixteenth are
// dropped.
void PutWord(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
} // namespace

// ---- Compile ----------------------------------------------------------------------------

int CIRRS232Doc::CompileCommands(CommandTable& table, CommandMap& map, bool shareIdentical)
{
    // These pointers are borrowed from the bag, so it must not gain or lose buttons while the
    // table is built.
    std::vector<const CButtonData*> keys;
    for (const auto& record : m_buttonBag.Records()) keys.push_back(record.get());
    return CompileUniqueCommandTable(keys, table, map, shareIdentical,
                                     [](const CButtonData& b, const std::string& name) {
                                         return Format("(ERROR!) Compilation stopped! The following command is "
                                                       "invalid:\n\n\tCodeGroup: %d, Button: %d, Command: "
                                                       "'%s'\n\nPlease fix and try again!",
                                                       GroupOf(b), b.m_nKey, name.c_str());
                                     });
}

// Works in passes: sweep the buttons, build the command table, measure the records, then write
// header, records and command strings in that order. The caller's image is replaced only on
// success.
bool CIRRS232Doc::CompileImage(Bytes& image, uint32_t projectStart, bool shareIdentical, int* uniqueCount)
{
    CProgressScope progress(4, "Compile Project", "Compiling Project...");
    // Swept first, so that buttons left by deleted groups get neither strings nor records. This
    // changes the document and may clear the current button.
    RemoveOrphanButtons();
    progress.Step();
    CommandTable table;
    CommandMap map;
    const int unique = CompileCommands(table, map, shareIdentical);
    // Handed out before the failure test, so the caller sees the negative count too.
    if (uniqueCount) *uniqueCount = unique;
    if (unique < 0) return false;
    progress.Step();

    std::vector<uint32_t> offsets;
    Bytes commands;
    for (const Bytes& s : table) {
        // Each string is stored behind a length byte that counts itself: 5 bytes become a 6 and
        // then the 5 bytes, and the next string starts 6 further on. Offsets count from the first
        // string, as its address is not known yet.
        offsets.push_back(static_cast<uint32_t>(commands.size()));
        commands.push_back(static_cast<uint8_t>(s.size() + 1));
        commands.insert(commands.end(), s.begin(), s.end());
    }
    struct Record {
        uint8_t group, command;
        std::vector<uint32_t> offsets;
    };
    std::vector<Record> records;
    size_t recordBytes = 0;
    for (const auto& b : m_buttonBag.Records()) {
        if (b->m_macro.IsEmpty()) continue;
        Record r{GroupOf(*b), static_cast<uint8_t>(b->m_nKey), {}};
        // The map is keyed by the command objects themselves, so no macro may change between
        // CompileCommands and this lookup; at() throws for a command the map lacks.
        for (const auto& cmd : b->m_macro.Commands()) r.offsets.push_back(offsets[map.at(cmd.get())]);
        // Group, command and count take three bytes and each address two, so a macro of 4 commands
        // needs 11. This must match what the output loop writes, because the address of the
        // strings is derived from it.
        recordBytes += 3 + 2 * r.offsets.size();
        records.push_back(std::move(r));
    }
    progress.Step();

    // The sum is 64 bits wide so that it cannot wrap before the test. With a start of 0x1000, a
    // total of 0xF000 ends exactly at the limit and passes; 0xF001 is refused.
    const uint64_t total = kHeaderSize + recordBytes + commands.size();
    // Every address of the image is a 16-bit word of the adapter's address
    // space: an image that would reach past it cannot be addressed.
    if (total > 0xFFFF || projectStart + total > kAddressSpace) {
        AfxMessageBox(Format("(ERROR!) Compilation stopped! The project does not fit into the %s's address "
                             "space (%u bytes from 0x%X).",
                             m_strModelName.c_str(), static_cast<unsigned>(total), projectStart),
                      MB_OK | MB_ICONSTOP);
        // Replaces the good count set earlier, so a caller that looks only at the count also sees
        // the failure.
        if (uniqueCount) *uniqueCount = -1;
        return false;
    }
    // a is the address of the first record, b that of the first string. A start of 0x1000 with 11
    // record bytes gives 0x1008 and 0x1013.
    const uint32_t a = projectStart + kHeaderSize;
    const uint32_t b = a + static_cast<uint32_t>(recordBytes);
    Bytes out(kHeaderSize, 0);
    for (const Record& r : records) {
        out.push_back(r.group);
        out.push_back(r.command);
        out.push_back(static_cast<uint8_t>(r.offsets.size()));
        for (uint32_t off : r.offsets) {
            const uint32_t address = (off + b) & 0xFFFF;
            out.push_back(static_cast<uint8_t>(address));
            out.push_back(static_cast<uint8_t>(address >> 8));
        }
    }
    progress.Step();
    out.insert(out.end(), commands.begin(), commands.end());
    PutWord(out, 2, static_cast<uint32_t>(out.size()));
    PutWord(out, 4, static_cast<uint32_t>(records.size()));
    PutWord(out, 6, a & 0xFFFF);
    // Written last: the checksum covers everything from byte 2 on, including the three header
    // words just filled in.
    PutWord(out, 0, Crc16(out.data() + 2, out.size() - 2));
    image = std::move(out);
    return true;
}

bool CIRRS232Doc::CheckImage(const Bytes& image)
{
    // Must come first, since the next lines read the header bytes. The length word has to equal
    // the buffer size exactly, so trailing bytes fail the check as well.
    if (image.size() < kHeaderSize) return false;
    if ((image[2] | static_cast<size_t>(image[3]) << 8) != image.size()) return false;
    return (image[0] | image[1] << 8) == Crc16(image.data() + 2, image.size() - 2);
}

// ---- Device ----------------------------------------------------------------------------------

bool CIRRS232Doc::ReadStorageInfo(uint32_t* projectStart, uint32_t* memoryLimit, bool showMessages)
{
    return ReadProjectStorage(StorageSteps(*this), projectStart, memoryLimit, showMessages);
}

bool CIRRS232Doc::ReadDeviceImage(Bytes& image)
{
    ProjectReadSteps steps;
    steps.storage = StorageSteps(*this);
    steps.smallestImage = kHeaderSize;   // the length word stays low byte first
    steps.noLimitWithoutMemory = true;
    steps.checkImage = CheckImage;
    return ReadProjectImage(steps, image);
}

bool CIRRS232Doc::VerifyProject(std::string& errorText, const Bytes* compiled)
{
    return VerifyProjectImage(VerifySteps(*this), errorText, compiled);
}

void CIRRS232Doc::OnDownload()
{
    ProjectDownloadSteps steps = ProjectDownloadStepsOf(*this, VerifySteps(*this));
    // A limit of 0 reports 0 percent instead of dividing by zero; 15000 bytes against a limit of
    // 12000 give 125.
    steps.overLimitText = [](uint32_t limit, uint32_t size) {
        return MemoryLimitText(limit, size, limit ? size * 100.0 / limit : 0.0);
    };
    steps.eraseMs = kEraseMs;
    steps.programBlock = kProgramBlock;
    DownloadProject(steps);
}

void CIRRS232Doc::OnVerifyProject() { RunVerifyCommand(*this, kVerifiedPauseMs); }

void CIRRS232Doc::OnCheckMemoryUsage()
{
    ProjectMemoryUsageSteps steps;
    steps.storage = StorageSteps(*this);
    // The size of an image does not depend on its start, which only shifts the addresses and the
    // fit test, so a fixed start serves for measuring.
    steps.compile = [this](Bytes& image, int* unique) { return CompileImage(image, kMemoryUsageStart, true, unique); };
    steps.totalCommands = [this] { return GetTotalCommandCount(); };
    ShowProjectMemoryUsage(steps);
}

// ---- Jy-Code helpers ------------------------------------------------------------------------

bool CIRRS232Doc::MakeJyCode(const CButtonData& button, CJyCmd46& code)
{
    const uint8_t g = GroupOf(button);
    const auto c = static_cast<uint8_t>(button.m_nKey);
    // Group 0x35 with command 0x10 gives 0x35, 0xC5, 0x10, 0xEF. The casts cut the int results of
    // ^ and ~ back to one byte.
    return code.GenerateNecCode(g, static_cast<uint8_t>(g ^ 0xF0), c, static_cast<uint8_t>(~c), true);
}

void CIRRS232Doc::OnTransmitKeyCode()
{
    if (!m_pCurrentButtonData) return;
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return;
    CWaitCursor wait;
    CJyCmd46 code;
    if (MakeJyCode(*m_pCurrentButtonData, code)) code.Test(protocol);
}

void CIRRS232Doc::OnExportProntoHex()
{
    if (!m_pCurrentButtonData) return;
    CJyCmd46 code;
    // A code that cannot be made and an export that comes back empty both end in the same message,
    // and the clipboard keeps its content.
    const std::string text = MakeJyCode(*m_pCurrentButtonData, code) ? code.ExportProntoHex() : std::string();
    if (text.empty()) {
        AfxMessageBox("An error occurred while trying to export the command.", MB_OK);
        return;
    }
    Services::Clipboard().SetText(text);
}

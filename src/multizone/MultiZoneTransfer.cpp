// Storage information, writing an image, and the device tests of the
// multi-zone documents.
#include "multizone/MultiZoneTransfer.h"

#include "commands/CJyCmd46.h"
#include "commands/MacroDeviceRun.h"
#include "commands/Commands.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

namespace {

constexpr uint32_t kImageEraseMs = 3000;
constexpr uint32_t kIrPauseMs = 200;

} // namespace

ProjectStorageSteps MultiZoneStorageSteps(const CQRV66Doc& doc)
{
    return {doc.m_strModelName, static_cast<uint8_t>(doc.GetProductCode())};
}

// An image of 49152 bytes against a limit of 32768 gives 150.0 percent. With a limit of 0 the
// division is skipped and 100 is used.
std::string FormatMemoryReport(uint32_t limit, uint32_t size)
{
    // A controller that reports no memory at all has every byte over its limit.
    const float usage = limit ? static_cast<float>(size) * 100.0f / static_cast<float>(limit) : 100.0f;
    return MemoryLimitText(limit, size, static_cast<double>(usage));
}

// Code group 0xA5, source 3, zone 1, address 2 and key 0x12 give A5 A3 22 12, or A5 A3 22 33 if
// the key selects a source. Source and address keep 5 bits and the zone keeps 3, so larger values
// wrap.
std::array<uint8_t, 4> MakeJyCodeBytes(uint8_t codeGroup, const CButtonData& key, const CJyPZone& zone,
                                       int keypadAddress)
{
    const uint8_t source = key.m_nSource;
    // The lookup only decides the case; the number sent is the key's own source.
    const bool sourceKey = zone.FindSourceOfKey(key.m_nKey) >= 0;
    return {
        codeGroup,
        static_cast<uint8_t>((codeGroup & 0xE0) | (source & 0x1F)),
        static_cast<uint8_t>(((key.m_nZone << 5) & 0xFF) | (keypadAddress & 0x1F)),
        static_cast<uint8_t>(sourceKey ? 0x30 + source : key.m_nKey & 0xFF),
    };
}

bool CQRV66Doc::ReadStorageInfo(uint32_t* start, uint32_t* limit, bool show)
{
    return ReadProjectStorage(MultiZoneStorageSteps(*this), start, limit, show);
}

bool CQRV66Doc::WriteImageToDevice(const Bytes& image)
{
    ProjectImageWriteSteps steps;
    steps.storage = MultiZoneStorageSteps(*this);
    // Handed over as a function, since the sizes it reports are not known here.
    steps.overLimitText = FormatMemoryReport;
    steps.eraseEnd = BinaryImageEraseEnd;
    steps.eraseMs = kImageEraseMs;
    steps.readBack = true;
    return WriteProjectImage(steps, image);
}

void CQRV66Doc::TestCommand(CJyCommand* cmd)
{
    // A null command is ignored; the current zone may be null and is passed on as it is.
    if (cmd) TestCommandInZone(*cmd, m_nProductCode, GetCurrentZone());
}

int CQRV66Doc::TestCurrentMacro()
{
    MacroTestSteps steps;
    // Opcodes not named here go without the pause.
    steps.pauses = [](uint8_t opcode) { return opcode == 'E' || opcode == 'F' || opcode == 'K' || opcode == 'Q'; };
    steps.pauseMs = kIrPauseMs;
    steps.reselectWhileCounting = true;
    // The leading :: is needed: inside this member the plain name would find the member itself,
    // which takes no arguments.
    return ::TestCurrentMacro(*this, steps);
}

void CQRV66Doc::OnTransmitKeyCode()
{
    CJyPZone* zone = GetCurrentZone();
    CButtonData* key = GetCurrentButtonData();
    // Zone and key are checked before the device is touched.
    if (!zone || !key) return;
    const int keypadAddress = zone->GetCurrentKeypadAddress(GetEditMode());
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return;
    CWaitCursor wait;
    // A controller of another product gets no context, but the key code is still sent to it.
    if (protocol.m_product == m_nProductCode) SendTestContext(protocol, 0, 0, 0);
    const std::array<uint8_t, 4> code = MakeJyCodeBytes(m_nCodeGroup, *key, *zone, keypadAddress);
    CJyCmd46 nec;
    if (!nec.GenerateNecCode(code[0], code[1], code[2], code[3], true)) return;
    nec.Test(protocol);
}

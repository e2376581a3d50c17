// fuzz-seconds: 20
// The firmware file reader on arbitrary bytes; what loads is also re-blocked,
// which walks every record's address span.
#include "device/CJyFirmware.h"
#include "platform/archive/CArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file(Bytes(data, data + size));
    CArchive ar(file, CArchive::load, "fuzz.jyf");
    CJyFirmware f;
    try {
        f.Serialize(ar);
    } catch (const CArchiveException&) {
        return 0;
    }
    uint32_t lo, hi;
    f.GetAddressRange(lo, hi);
    for (uint16_t bank = 0; bank < 4; ++bank) f.HasBank(bank);
    f.Reblock(240);
    return 0;
}

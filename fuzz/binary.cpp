// fuzz-seconds: 20
// The binary image reader on arbitrary bytes: it must either load or raise
// an archive exception, and never touch memory it does not own.
#include "device/CJyBinary.h"
#include "platform/archive/CArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file(Bytes(data, data + size));
    CArchive ar(file, CArchive::load, "fuzz.jyb");
    CJyBinary b;
    try {
        b.Serialize(ar);
    } catch (const CArchiveException&) {
    }
    return 0;
}

// fuzz-seconds: 20
// The project record readers on arbitrary bytes: the first byte picks the
// record, the rest is its data. Each must either load or raise an archive
// exception, and never touch memory it does not own.
#include "model/CCorPanel.h"
#include "model/CJyPKeypad.h"
#include "model/CJyPSource.h"
#include "model/CJyPZone.h"
#include "model/SourceRecord.h"

#include <cstddef>
#include <cstdint>

namespace {
template <class T>
void Read(CArchive& ar)
{
    T record;
    record.Serialize(ar);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    CMemFile file(Bytes(data + 1, data + size));
    CArchive ar(file, CArchive::load, "fuzz.jtp");
    try {
        switch (data[0] % 8) {
        case 0: Read<CJyPZone>(ar); break;
        case 1: Read<CJyButton>(ar); break;
        case 2: Read<CJyPSource>(ar); break;
        case 3: Read<CCorPanel>(ar); break;
        case 4: Read<CJyPKeypad>(ar); break;
        case 5: Read<SourceRecord>(ar); break;
        case 6: Read<CJyPad>(ar); break;
        default: {
            std::unique_ptr<CJyPKeypad> k;
            ar >> k;
            break;
        }
        }
    } catch (const CArchiveException&) {
    }
    return 0;
}

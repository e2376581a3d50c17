// fuzz-seconds: 10
// The keypad icon layout template reader on arbitrary bytes, for each keypad
// type: it must either answer its entries or raise an archive exception.
#include "multizone/IconLayoutTemplates.h"
#include "platform/core/Exceptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes bytes(data, data + size);
    for (int type : {keypadTypeJyPad, keypadTypeDLVP, keypadTypeVEXA3}) {
        try {
            auto entries = DecodeIconLayout(bytes, type, "fuzz.tem");
            if (entries.size() > 256) __builtin_trap();
        } catch (const CArchiveException&) {
        }
    }
    return 0;
}

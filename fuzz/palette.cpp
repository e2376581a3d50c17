// Palette files from outside: every byte string must read without a crash.
// fuzz-seconds: 20
#include "commands/CJyCmd46.h"
#include "library/LibraryTransfer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes file(data, data + size);
    for (const auto& code : ReadPaletteCodes(file)) {
        Bytes encoded;
        code->Encode(encoded);
        if (encoded.empty() || encoded[0] != 'F') __builtin_trap();
    }
    return 0;
}

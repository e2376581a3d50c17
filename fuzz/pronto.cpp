// fuzz-seconds: 20
// Pronto hex text from the clipboard and from files: accepted or refused,
// and an accepted code decodes and exports again.
#include "commands/CJyCmd46.h"
#include "model/AppGlobals.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool autoProto : {false, true}) {
        g_bAutoProto = autoProto;
        CJyCmd46 c;
        if (!c.ImportProntoHex(text)) continue;
        IrTimes once, repeat;
        if (!c.DecodeIrTimings(once, repeat)) __builtin_trap();   // an import always decodes
        (void)c.ExportProntoHex();
    }
    return 0;
}

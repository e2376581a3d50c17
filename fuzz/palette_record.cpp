// fuzz-seconds: 20
// IR records of palette files: every record is read within its length, and
// an accepted code decodes again.
#include "commands/CJyCmd46.h"
#include "model/AppGlobals.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes record(data, data + size);
    for (bool autoProto : {false, true}) {
        g_bAutoProto = autoProto;
        CJyCmd46 c;
        if (!c.ImportPaletteCode(record)) continue;
        IrTimes once, repeat;
        if (!c.DecodeIrTimings(once, repeat)) __builtin_trap();
        (void)c.ExportProntoHex();
    }
    return 0;
}

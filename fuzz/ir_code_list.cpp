// fuzz-seconds: 15
// IR code lists (CSV) from files: every row is generated or refused with a
// reason, and a generated code decodes.
#include "commands/IrCodeList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IrCodeList list = IrCodes::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (list.rows.size() > IrCodes::kMaxRows) __builtin_trap();
    // The first refusals kept, the rest counted; a closing one (binary data,
    // too many rows) may come after them.
    if (list.refusals.size() > IrCodes::kMaxRefusals + 1) __builtin_trap();
    if (list.moreRefused > 0 && list.refusals.size() < IrCodes::kMaxRefusals) __builtin_trap();
    for (const IrCodeRow& row : list.rows) {
        CJyCmd46 c;
        std::string why;
        if (IrCodes::Generate(row, c, why)) {
            IrTimes t;
            if (!c.GetIrTimings(t, true)) __builtin_trap();
        } else if (why.empty()) {
            __builtin_trap();   // a refusal always says why
        }
    }
    return 0;
}

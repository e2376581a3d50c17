// fuzz-seconds: 20
// LIRC remote definitions from files: every remote read is taken or
// refused, every button taken becomes an IR code or is refused, and a
// remote written back reads again.
#include "commands/LircRemote.h"
#include "model/AppGlobals.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > Lirc::kMaxFileBytes) return 0;
    // The budget of what is left of an import, from the first byte; a stop
    // asked for after as many questions as the second byte says.
    LircReadBudget budget;
    if (size > 0 && data[0] < 0x80) budget.buttons = size_t(data[0]) * 8;
    int asked = 0;
    const int stopAfter = size > 1 && data[1] < 0x10 ? data[1] : -1;
    budget.stop = [&] { return stopAfter >= 0 && ++asked > stopAfter; };
    const LircFile f = Lirc::Read(std::string_view(reinterpret_cast<const char*>(data), size), budget);
    if (f.remotes.size() > Lirc::kMaxRemotes || f.warnings.size() > Lirc::kMaxWarnings) __builtin_trap();
    if (f.stopped && stopAfter < 0) __builtin_trap();
    size_t taken = 0;
    for (const LircRemote& r : f.remotes) taken += r.buttons.size();
    if (taken > budget.buttons) __builtin_trap();   // the budget holds over the file's remotes together
    for (const LircRemote& r : f.remotes) {
        if (!r.refusal.empty() && !r.buttons.empty()) __builtin_trap();
        std::vector<Lirc::RawButton> out;
        for (const LircButton& b : r.buttons) {
            if (b.once.size() % 2 || b.repeat.size() % 2) __builtin_trap();   // burst and space in pairs
            g_bAutoProto = (b.repeat.size() & 2) != 0;
            CJyCmd46 c;
            std::string why;
            if (!Lirc::ToCommand(r, b, c, why)) continue;
            IrTimes t;
            if (!c.GetIrTimings(t, true)) __builtin_trap();   // a code made is a code that decodes
            out.push_back({b.name, t});
        }
        const LircFile back = Lirc::Read(Lirc::WriteRawRemote(r.name, r.frequency, out));
        if (back.remotes.size() != 1) __builtin_trap();
    }
    return 0;
}

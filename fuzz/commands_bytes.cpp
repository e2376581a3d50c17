// fuzz-seconds: 20
// Device byte strings from library records and files: a command is built or
// refused, and whatever is built encodes, names, copies and compares itself
// without touching memory it does not own.
#include "commands/CJyCommand.h"
#include "commands/CJyCmd46.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes bytes(data, data + size);
    std::unique_ptr<CJyCommand> c = CJyCommand::CreateFromBytes(bytes);
    if (!c) return 0;
    Bytes out;
    c->Encode(out);
    (void)c->GetName();
    (void)c->GetSourceDescription();
    if (std::unique_ptr<CJyCommand> copy = c->Clone()) {
        if (!copy->IsEqual(*c, true)) __builtin_trap();
    }
    // Stored strings read back to themselves, apart from normalised flag bits.
    std::unique_ptr<CJyCommand> again = CJyCommand::CreateFromBytes(out);
    if (again && again->EncodedBytes() != out) __builtin_trap();
    if (c->GetOpcode() == 0x46) {
        auto* ir = static_cast<CJyCmd46*>(c.get());
        IrTimes once, repeat;
        ir->DecodeIrTimings(once, repeat);
        (void)ir->ExportProntoHex();
        (void)ir->GetCarrierFrequency();
        uint32_t a, b;
        ir->GetBurstRange(a, b);
        CJyCmd46 r = *ir;
        r.RecognizeIrProtocol();
        CJyCmd46 m = *ir;
        m.RemoveLastPair();
        m.MakeLastFrameRepeater();
        m.RemoveFirstPair();
        m.OptimizeForReceiver();
        m.PrefixBurstSpacePair(100, 100);
    }
    return 0;
}

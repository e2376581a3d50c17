// fuzz-seconds: 30
// A whole keypad-controller (JYC-1.0) project: a small real project is
// damaged by the input, then opened, tidied, compiled, written and read
// again. Every input must either load or raise an archive error; what it
// writes reads back to the same bytes.
#include "PadZones.h"
#include "ProjectFuzz.h"

#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"

using namespace fuzzsupport;

namespace {
constexpr const char* kType = "Jy Pad Project";

// Two zones with a Jy-Pad each, commands under two sources and tiers.
Bytes MakeBaseProject()
{
    return MakeProject<CJyPDoc>(kType, RegisterKeypadControllerTemplate, [](CJyPDoc& doc) {
        AddTwoPadZones(
            doc, 1, [](CJyPZone&, int) {},
            [](CJyPDoc&) -> std::unique_ptr<CJyCommand> {
                auto d = std::make_unique<CJyCmd42>();
                d->SetDelay(5);
                return d;
            });
    }, JY_SOURCE_DIR "/resources");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Bytes base = MakeBaseProject();
    return RoundTrip<CJyPDoc>(kType, Damage(base, data, size), [](CJyPDoc& doc) {
        Bytes image;
        int unique = 0;
        doc.CompileProject(image, 0x1000, true, &unique);
    });
}

// fuzz-seconds: 30
// A whole IR-to-RS-232 adapter (KDA-1.0) project: a small real project is
// damaged by the input, then opened, tidied, compiled, written and read
// again. Every input must either load or raise an archive error; what it
// writes reads back to the same bytes.
#include "ProjectFuzz.h"

#include "adapter/CIRRS232Doc.h"
#include "commands/Commands.h"

using namespace fuzzsupport;

namespace {
constexpr const char* kType = "ZI-DE232 Project";

// The new project's code group and a second one, commands on a few buttons.
Bytes MakeBaseProject()
{
    return MakeProject<CIRRS232Doc>(kType, RegisterAdapterTemplate, [](CIRRS232Doc& doc) {
        doc.AddCodeGroup(0x40);
        for (uint8_t code : {CIRRS232Doc::kNewProjectGroup, uint8_t(0x40)}) {
            doc.SetCommandName(code, 3, "POWER");
            for (uint8_t command : {uint8_t(1), uint8_t(3), uint8_t(200)}) {
                CButtonData* rec = doc.FindButton(code, command);
                if (!rec) continue;
                auto c = std::make_unique<CJyCmd66>();
                c->m_nParam = 1;
                c->m_data = {code, command, 0x0D};
                c->m_strName = "Serial";
                rec->m_macro.Add(std::move(c));
            }
        }
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Bytes base = MakeBaseProject();
    return RoundTrip<CIRRS232Doc>(kType, Damage(base, data, size), [](CIRRS232Doc& doc) {
        Bytes image;
        int unique = 0;
        doc.CompileImage(image, 0x1000, true, &unique);
    });
}

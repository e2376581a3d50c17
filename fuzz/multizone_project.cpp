// fuzz-seconds: 40
// A whole QRV-66 project: a small real project is damaged by the input
// (bytes overwritten, inserted or cut at chosen places), then opened,
// compiled, written and read again. Every input must either load or raise an
// archive error; a project that loads compiles or refuses to, and what it
// writes reads back to the same bytes.
#include "PadZones.h"
#include "ProjectFuzz.h"
#include "commands/Commands.h"
#include "multizone/CQRV66Doc.h"
#include "platform/archive/CArchive.h"
#include "platform/services/Services.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
using namespace fuzzsupport;

constexpr const char* kType = "QRV-66 Project";

// Two zones with a Jy-Pad each, key macros under two sources and tiers, and
// a second unit: every part of the file is present.
Bytes MakeBaseProject()
{
    return MakeProject<CQRV66Doc>(kType, RegisterMultiZoneTemplates, [](CQRV66Doc& doc) {
        AddTwoPadZones(
            doc, 0,
            [](CJyPZone& zone, int s) {
                zone.AddVirtualButtonList(s);
                zone.AddVirtualButton(s, 0x52, "Menu");
            },
            [](CQRV66Doc& d) { return d.MakeBuiltInCommand('L'); });
        doc.SaveWorkingSetToUnit(0);
        doc.GetUnits().push_back(std::make_unique<ControllerUnit>());
        doc.SaveWorkingSetToUnit(1);
    }, JY_SOURCE_DIR "/resources");
}

const Bytes& BaseProject()
{
    static const Bytes base = MakeBaseProject();
    return base;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes project = Damage(BaseProject(), data, size);
    std::unique_ptr<CQRV66Doc> doc = NewDocument<CQRV66Doc>(kType);
    try {
        Load(*doc, project);
    } catch (const CArchiveException&) {
        return 0;
    }
    doc->LoadUnitIntoWorkingSet(0);
    Bytes image;
    int unique = 0;
    doc->CompileProject(image, 0x1000, true, &unique);
    const Bytes written = Store(*doc);
    std::unique_ptr<CQRV66Doc> back = NewDocument<CQRV66Doc>(kType);
    Load(*back, written);   // what we wrote must read: an exception here is a fault
    back->LoadUnitIntoWorkingSet(0);
    if (Store(*back) != written) std::abort();
    return 0;
}

// fuzz-seconds: 40
// A whole QRV-66 project: a small real project is damaged by the input
// (bytes overwritten, inserted or cut at chosen places), then opened,
// compiled, written and read again. Every input must either load or raise an
// archive error; a project that loads compiles or refuses to, and what it
// writes reads back to the same bytes.
#include "ProjectFuzz.h"
#include "commands/Commands.h"
#include "model/AppGlobals.h"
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
    static HereDialog dialog;
    Services::Install(&dialog);
    g_strProjectsDir = PrivateFolder();
    g_nIrDatabase = 2;
    RegisterMultiZoneTemplates();
    std::unique_ptr<CQRV66Doc> doc = NewDocument<CQRV66Doc>(kType);
    if (!doc || !doc->OnNewDocument()) std::abort();
    for (int z = 0; z < 2; ++z) {
        CJyPZone& zone = *doc->FindZone(z);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, -1, false);
        std::vector<int> keys;
        for (const auto& b : pad->GetKeys()) keys.push_back(b->m_nKeyNumber);
        zone.SetJyPad(std::move(pad));
        zone.AddKeypad(z, keypadModelJyPad);
        for (int s = 0; s < 2; ++s) {
            zone.SetSourceKey(s, keys[s]);
            zone.AddVirtualButtonList(s);
            zone.AddVirtualButton(s, 0x52, "Menu");
            for (int t = 0; t < 2; ++t) {
                CButtonData* rec = doc->m_buttonBag.FindOrAdd(z, s, t, keys[2 + t]);
                auto c = std::make_unique<CJyCmd66>();
                c->m_nParam = uint8_t(s);
                c->m_data = {uint8_t(z), uint8_t(t), 0x20, 0x40};
                c->m_strName = "Code";
                rec->m_macro.Add(std::move(c));
                rec->m_macro.Add(doc->MakeBuiltInCommand('L'));
            }
        }
    }
    doc->SaveWorkingSetToUnit(0);
    doc->m_units.push_back(std::make_unique<ControllerUnit>());
    doc->SaveWorkingSetToUnit(1);
    Services::Install(static_cast<FileDialogService*>(nullptr));
    return StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); });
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

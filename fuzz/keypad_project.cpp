// fuzz-seconds: 30
// A whole keypad-controller (JYC-1.0) project: a small real project is
// damaged by the input, then opened, tidied, compiled, written and read
// again. Every input must either load or raise an archive error; what it
// writes reads back to the same bytes.
#include "ProjectFuzz.h"

#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"
#include "model/AppGlobals.h"

using namespace fuzzsupport;

namespace {
constexpr const char* kType = "Jy Pad Project";

// Two zones with a Jy-Pad each, commands under two sources and tiers.
Bytes MakeBaseProject()
{
    static HereDialog dialog;
    Services::Install(&dialog);
    g_strProjectsDir = PrivateFolder();
    g_nIrDatabase = 2;
    RegisterKeypadControllerTemplate();
    std::unique_ptr<CJyPDoc> doc = NewDocument<CJyPDoc>(kType);
    if (!doc || !doc->OnNewDocument()) std::abort();
    for (int z = 0; z < 2; ++z) {
        CJyPZone& zone = *doc->FindZone(z);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, -1, false);
        std::vector<int> keys;
        for (const auto& b : pad->GetKeys()) keys.push_back(b->m_nKeyNumber);
        zone.SetJyPad(std::move(pad));
        zone.AddKeypad(z + 1, keypadModelJyPad);
        for (int s = 0; s < 2; ++s) {
            zone.SetSourceKey(s, keys[s]);
            for (int t = 0; t < 2; ++t) {
                CButtonData* rec = doc->m_buttonBag.FindOrAdd(z, s, t, keys[2 + t]);
                auto c = std::make_unique<CJyCmd66>();
                c->m_nParam = uint8_t(s);
                c->m_data = {uint8_t(z), uint8_t(t), 0x20, 0x40};
                c->m_strName = "Code";
                rec->m_macro.Add(std::move(c));
                auto d = std::make_unique<CJyCmd42>();
                d->SetDelay(5);
                rec->m_macro.Add(std::move(d));
            }
        }
    }
    Services::Install(static_cast<FileDialogService*>(nullptr));
    return Store(*doc);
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

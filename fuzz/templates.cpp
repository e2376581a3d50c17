// fuzz-seconds: 20
// Source template files (".tem") of the multi-zone and keypad-controller
// projects: a real template is damaged by the input, then read. Every input
// is read or refused with a reason; what is read writes a template that
// reads back and writes the same bytes again.
#include "ProjectFuzz.h"

#include "commands/Commands.h"
#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/TemplateFiles.h"

using namespace fuzzsupport;

namespace {
// Source 2 of a zone with a Jy-Pad, its keys holding commands under two tiers.
Bytes MakeBaseTemplate()
{
    CJyPZone zone;
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, 1, -1, false);
    std::vector<int> keys;
    for (const auto& b : pad->GetKeys()) keys.push_back(b->m_nKeyNumber);
    zone.SetJyPad(std::move(pad));
    zone.AddKeypad(1, keypadModelJyPad);
    zone.SetSourceKey(2, keys[2]);
    CButtonBag bag;
    for (int t = 0; t < 2; ++t)
        for (int k = 3; k < 6; ++k) {
            CButtonData* rec = bag.FindOrAdd(zone.m_nZoneNumber, 2, t, keys[k]);
            auto c = std::make_unique<CJyCmd66>();
            c->m_nParam = 2;
            c->m_data = {uint8_t(k), uint8_t(t), 0x20};
            c->m_strName = "Code";
            rec->m_macro.Add(std::move(c));
        }
    return WriteSourceTemplate(2, zone, bag);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Bytes base = MakeBaseTemplate();
    SourceTemplate t;
    std::string error;
    if (!ReadSourceTemplate(Damage(base, data, size), "fuzz.tem", t, error)) {
        if (error.empty()) std::abort();   // a refusal always says why
        return 0;
    }
    if (t.version != 2) return 0;
    const Bytes written = WriteSourceTemplate(t.sourceId, *t.zone, t.keys);
    SourceTemplate back;
    if (!ReadSourceTemplate(written, "again.tem", back, error)) std::abort();
    if (WriteSourceTemplate(back.sourceId, *back.zone, back.keys) != written) std::abort();
    return 0;
}

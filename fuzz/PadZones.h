#pragma once
// The keys of the keypad project fuzz targets: two zones with a Jy-Pad each
// and a key macro under two sources and two tiers, so every part of the
// file is present.
#include "commands/Commands.h"
#include "model/CButtonData.h"
#include "model/CJyPZone.h"
#include "model/CJyPad.h"

#include <memory>
#include <vector>

namespace fuzzsupport {
// Zone z gets keypad number firstKeypad + z; each source gets its own key,
// source(zone, s) adds what the family keeps per source, and close(doc)
// makes the command that ends each macro.
template <class Doc, class Source, class Close>
void AddTwoPadZones(Doc& doc, int firstKeypad, Source source, Close close)
{
    for (int z = 0; z < 2; ++z) {
        CJyPZone& zone = *doc.FindZone(z);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, -1, false);
        std::vector<int> keys;
        for (const auto& b : pad->GetKeys()) keys.push_back(b->m_nKeyNumber);
        zone.SetJyPad(std::move(pad));
        zone.AddKeypad(firstKeypad + z, keypadModelJyPad);
        for (int s = 0; s < 2; ++s) {
            zone.SetSourceKey(s, keys[s]);
            source(zone, s);
            for (int t = 0; t < 2; ++t) {
                CButtonData* rec = doc.m_buttonBag.FindOrAdd(z, s, t, keys[2 + t]);
                auto c = std::make_unique<CJyCmd66>();
                c->m_nParam = uint8_t(s);
                c->m_data = {uint8_t(z), uint8_t(t), 0x20, 0x40};
                c->m_strName = "Code";
                rec->m_macro.Add(std::move(c));
                rec->m_macro.Add(close(doc));
            }
        }
    }
}
} // namespace fuzzsupport

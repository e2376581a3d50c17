#pragma once
// Projects as the program makes them: sources assigned, every zone of the
// unit with a Jy-Pad whose keys carry IR codes and built-in commands.
#include "commands/Commands.h"
#include "model/CJyPad.h"
#include "multizone/CQRV66Doc.h"

#include <memory>

inline std::unique_ptr<CJyCommand> ProjectIrCode(uint8_t zone, uint8_t key, uint8_t n)
{
    auto c = std::make_unique<CJyCmd46>();
    c->GenerateNecCode(0x5A, static_cast<uint8_t>(zone << 4 | n), key, static_cast<uint8_t>(~key), false);
    c->m_strName = "Play";
    return c;
}

// keysPerZone keys (at most 46) under source 0 of every zone, each with
// irPerKey distinct IR codes and a volume step.
inline void FillProject(CQRV66Doc& doc, int keysPerZone, int irPerKey)
{
    auto assign = [&](int slot, const char* name, int icon) {
        SourceRecord& s = *doc.GetSources()[slot];
        if (s.m_nIconImageId != -1) return;   // a built-in source of the model
        s.m_strSourceName = name;
        s.m_nIconImageId = icon;
        s.m_nKind = kSourceNormal;
    };
    assign(0, "DVD", 0x10001);
    assign(1, "CD", 0x10003);
    doc.m_nCodeGroup = 3;
    for (auto& zone : doc.GetZones()) {
        const int z = zone->m_nZoneNumber;
        zone->m_strName = "Zone " + std::to_string(z + 1);
        zone->SetSourceKey(0, 0);
        zone->SetSourceKey(1, 1);
        auto pad = std::make_unique<CJyPad>();
        for (int k = 0; k < keysPerZone + 2; ++k) pad->AddKey(k);
        zone->SetJyPad(std::move(pad));
        zone->AddKeypad(1, keypadModelJyPad);

        auto audio = doc.MakeBuiltInCommand('V');
        dynamic_cast<CJyCmd56&>(*audio).m_nZone = static_cast<uint8_t>(z);
        doc.m_buttonBag.FindOrAdd(z, 0, 0, 0x30)->m_macro.Add(std::move(audio));
        for (int k = 2; k < keysPerZone + 2; ++k) {
            CButtonData* key = doc.m_buttonBag.FindOrAdd(z, 0, 0, k);
            for (int i = 0; i < irPerKey; ++i)
                key->m_macro.Add(ProjectIrCode(static_cast<uint8_t>(z), static_cast<uint8_t>(k), static_cast<uint8_t>(i)));
            auto level = doc.MakeBuiltInCommand('W');
            auto& w = dynamic_cast<CJyCmd57&>(*level);
            w.m_nZone = static_cast<uint8_t>(z);
            w.m_nAction = 1;
            w.m_nValue = 1;
            key->m_macro.Add(std::move(level));
        }
    }
}

/*
 * Builds a full project in memory in three steps: File New with faked services, filling the
 * working set with sources, zones, pads and macros, and copying that set to every unit. The
 * working set has to be complete before the first SaveWorkingSetToUnit, as all four units are
 * saved from it.
 */
#include "support/LargestProject.h"

#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kCommandsPerKey = 2;
// Used for the last key of the pad in the first tier, once per zone and source.
constexpr int kBusiestCommands = 64;

// An IR-like string, the same in every zone: it stands for the equipment's code.
std::unique_ptr<CJyCommand> Code(int source, int key, int n)
{
    auto c = std::make_unique<CJyCmd66>();
    c->m_nParam = static_cast<uint8_t>(source);
    // Key and n lead the data, so the commands of one macro differ from each other.
    c->m_data = {static_cast<uint8_t>(key), static_cast<uint8_t>(n), 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0};
    c->m_strName = "Code";
    return c;
}
} // namespace

std::unique_ptr<CQRV66Doc> MakeLargestQrv66Project(TempProfile& profile, FakeServices& services)
{
    g_strProjectsDir = profile.dir.Path();
    g_nIrDatabase = 2;
    RegisterMultiZoneTemplates();
    std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("QRV-66 Project")->CreateNewDocument();
    std::unique_ptr<CQRV66Doc> doc(dynamic_cast<CQRV66Doc*>(d.release()));
    // Queued before OnNewDocument, so that the path is waiting when the new project asks for its
    // file.
    services.files.choices.push_back(profile.dir.File("largest.jtp"));
    if (!doc || !doc->OnNewDocument()) std::abort();

    for (int s = 0; s < doc->GetSourceCount(); ++s) {
        SourceRecord& r = *doc->GetSources()[s];
        r.m_strSourceName = "SOURCE " + std::to_string(s + 1);
        r.m_nIconImageId = 0x10010 + s;
        // The source at index 5 is the auxiliary one, with an option and a second name; below it
        // also gets the extra button list 13.
        r.m_nKind = s == 5 ? kSourceAuxInput : kSourceNormal;
        r.m_nOption = s == 5 ? 1 : 0;
        r.m_strSecondName = s == 5 ? "SECOND" : "";
        r.m_nAddress = static_cast<uint8_t>(s);
    }
    for (int z = 0; z < doc->GetZonesPerUnit(); ++z) {
        CJyPZone& zone = *doc->FindZone(z);
        zone.m_strName = "Zone " + std::to_string(z + 1);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, 2, false);
        std::vector<int> keys;
        // Key numbers are collected before the pad is moved into the zone, since `pad` is null
        // afterwards.
        for (const auto& b : pad->GetKeys()) keys.push_back(b->m_nKeyNumber);
        zone.SetJyPad(std::move(pad));
        zone.AddKeypad(z, keypadModelJyPad);
        for (int s = 0; s < doc->GetSourceCount(); ++s) {
            // The first keys of the pad select the sources, one each, so the pad must have at
            // least as many keys as there are sources. The macros below go on the keys after them.
            zone.SetSourceKey(s, keys[s]);
            zone.AddVirtualButtonList(s);
            if (s == 5) zone.AddVirtualButtonList(13);
            zone.AddVirtualButton(s, 0x52, "Menu");
            zone.AddVirtualButton(s, 0x53, "Guide");
        }
        for (int s = 0; s < doc->GetSourceCount(); ++s) {
            doc->m_buttonBag.FindOrAdd(z, s, 0, 0x30 + s)->m_macro.Add(Code(s, 0x30, 0));
            for (int t = 0; t < 3; ++t) {
                for (size_t k = doc->GetSourceCount(); k < keys.size(); ++k) {
                    CButtonData* rec = doc->m_buttonBag.FindOrAdd(z, s, t, keys[k]);
                    const int n = (k == keys.size() - 1 && t == 0) ? kBusiestCommands : kCommandsPerKey;
                    // Each tier numbers its commands from its own multiple of 64: 0 to 63 on the
                    // busiest key in tier 0, 64 and 65 in tier 1, 128 and 129 in tier 2.
                    for (int i = 0; i < n; ++i) rec->m_macro.Add(Code(s, keys[k], i + t * 64));
                }
            }
        }
    }
    // Three slaves with the same zones and keys.
    doc->SaveWorkingSetToUnit(0);
    while (doc->GetUnitCount() < 4) {
        doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
        // The new unit is already appended, so its index is the count less one.
        doc->SaveWorkingSetToUnit(doc->GetUnitCount() - 1);
    }
    return doc;
}

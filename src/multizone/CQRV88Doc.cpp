/*
 * Implements a multi-zone project document whose source slots 0 and 1 hold built-in tuners, on top
 * of the behaviour inherited from CQRV66Doc. A new project gets its tuner names and icons from the
 * keypad gallery, while a loaded one goes through Serialize, which upgrades versions 1 to 3 in
 * memory. The tuner region is shared state: it is seeded from the profile, may be replaced by the
 * value in the file, and sets the suffix of the tuner descriptions.
 */
#include "commands/Commands.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/MultiZoneFileBody.h"
#include "multizone/MultiZoneModels.h"
#include "multizone/MultiZoneSetupPages.h"
#include "platform/settings/Profile.h"

IMPLEMENT_DYNCREATE(CQRV88Doc, CQRV66Doc)

namespace {
constexpr int kTunerImage1 = 0x10026;
constexpr int kTunerImage2 = 0x10027;


// The key-image gallery names the two built-in tuners' images.
void FillTunerSources(CQRV66Doc& doc);
} // namespace

CQRV88Doc::CQRV88Doc()
{
    SetModel(kQRV88Model);
    BuildTunerRegionCommands();
    uint8_t region = static_cast<uint8_t>(GetProfileInt("Settings", "Tuner Region", 0));
    // Only 0 and 1 are kept; a stored 2, for example, becomes 0.
    m_nTunerRegion = region > 1 ? 0 : region;
    AppendSourceRecordsUpTo(GetSourceCount());
}

void CQRV88Doc::MakeNewProject()
{
    CQRV66Doc::MakeNewProject();
    FillTunerSources(*this);
}

void CQRV88Doc::FillSourceAssignments(SourceAssignments& page)
{
    CQRV66Doc::FillSourceAssignments(page);
    const bool master = GetCurrentUnit() == 0;
    // The size check lets a page with fewer than two rows pass. Only unit 0 gets the middle flag
    // on the tuner rows.
    for (size_t i = 0; i < page.access.size() && i < 2; ++i) page.access[i] = {false, master, false};
}

void CQRV88Doc::ApplySourceAssignments(std::vector<SourceRecord> rows)
{
    SourceApplyModel model;
    model.firstCheckedSlot = 2;
    model.emptyListOfOtherKinds = false;
    model.allAddressChecks = false;
    SetupPages().ApplySourceRecords(std::move(rows), model);
}

void CQRV88Doc::Serialize(CArchive& ar)
{
    CJyDocument::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint8_t(4);
        MultiZoneFileBody(*this).Store(ar, true);
        ar << m_nTunerRegion;
        return;
    }
    uint8_t version = ar.ReadByte();
    if (version != 4) ar.NoteOldFormat();
    if (version < 1 || version > 4) ar.ThrowFormat("project version");
    for (auto& s : GetSources()) s->Serialize(ar);
    MultiZoneFileBody(*this).LoadWorkingZones(ar);
    MultiZoneFileBody(*this).LoadJacksCodeGroupAndUnits(ar);
    if (version <= 3) {
        // The region has not been read from the file yet. That is harmless: only versions 1 and 2
        // build descriptions from it, and their files carry none, so the constructor's profile
        // value applies.
        UpgradeOldProject(version);
        // Marked modified once the file is read (see OnOpenDocument): a
        // checkpoint now would hold a half-read project.
        ar.NoteUpgraded();
    }
    if (version >= 3) {
        MultiZoneFileBody(*this).LoadExpansionDevices(ar);
        ar >> m_nTunerRegion;
    }
}

void CQRV88Doc::SetTunerDescriptions()
{
    const char* suffix = m_nTunerRegion == 1 ? "EURO" : "AMER";
    GetSources()[0]->m_strDescription = std::string("QRV-88 Tuner 1 - ") + suffix;
    GetSources()[1]->m_strDescription = std::string("QRV-88 Tuner 2 - ") + suffix;
}

void CQRV88Doc::RenumberTunerPresets()
{
    for (auto& unit : GetUnits()) {
        for (const auto& rec : unit->m_keys.Records()) {
            for (const auto& cmd : rec->m_macro.Commands()) {
                // The opcode test is what makes the downcast below valid, as 'b' is 0x62.
                if (cmd->m_nOpcode != 'b') continue;
                auto* preset = static_cast<CJyCmd62*>(cmd.get());
                // Rotates the digit down by one: 1 becomes 0, 5 becomes 4 and 0 wraps to 9. A
                // second pass would shift it again, so this must run once per old project.
                preset->m_nPreset = preset->m_nPreset == 0 ? 9 : static_cast<uint8_t>(preset->m_nPreset - 1);
                preset->m_nZone = rec->m_nZone;
                preset->UpdateName();
            }
        }
    }
}

void CQRV88Doc::UpgradeOldProject(int v)
{
    GetSources()[0]->m_nKind = kSourceBuiltInTuner;
    GetSources()[1]->m_nKind = kSourceBuiltInTuner;
    if (v == 1 || v == 2) SetTunerDescriptions();
    if (v == 1) {
        GetSources()[0]->m_strSourceName = GetSources()[0]->m_strExtra1 = "TUNER 1";
        GetSources()[0]->m_nIconImageId = kTunerImage1;
        GetSources()[1]->m_strSourceName = GetSources()[1]->m_strExtra1 = "TUNER 2";
        GetSources()[1]->m_nIconImageId = kTunerImage2;
    }
    if (v >= 1 && v <= 3) RenumberTunerPresets();
    if (v == 1 || v == 2) {
        CopySourceKeyMacrosToSelectKeys();
        RemoveOrphanButtonsOfEveryUnit();
    }
}

void CQRV88Doc::SetTunerRegion(uint8_t region)
{
    if (m_nTunerRegion != region) {
        m_nTunerRegion = region;
        SetTunerDescriptions();
        SetModifiedFlag(true);
        UpdateViews(HINT_ALL);
    }
    // Written even when the document already has this region, since the profile may differ and
    // seeds the next document constructed.
    WriteProfileInt("Settings", "Tuner Region", region);
}

namespace {
void FillTunerSources(CQRV66Doc& doc)
{
    for (const auto& image : g_keypadGallery.m_images) {
        // Keeps images whose upper 16 bits are 1, as in 0x10026 >> 16 == 1.
        if ((image->GetId() >> 16) != 1) continue;
        int slot = image->GetName() == "TUNER 1" ? 0 : image->GetName() == "TUNER 2" ? 1 : -1;
        if (slot < 0) continue;
        SourceRecord& r = *doc.GetSources()[slot];
        r.m_strSourceName = image->GetName();
        r.m_nIconImageId = static_cast<int32_t>(image->GetId());
        r.m_strDescription = slot == 0 ? "QRV-88 Tuner 1" : "QRV-88 Tuner 2";
        r.m_nKind = kSourceBuiltInTuner;
        r.m_nAddress = static_cast<uint8_t>(slot);
    }
}
} // namespace

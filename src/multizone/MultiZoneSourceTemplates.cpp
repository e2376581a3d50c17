// Mute relay inserts and source templates of the multi-zone documents.
#include "commands/Commands.h"
#include "model/CJyPSource.h"
#include "model/TemplateFiles.h"
#include "multizone/BankReplacement.h"
#include "multizone/CQRV66Doc.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"

namespace {

// A source's select key is this base plus the source's index: source 3 has key 0x33.
constexpr int kSelectKeyBase = 0x30;
// An import empties leftover keys in tiers 0 to 2 and leaves higher tiers alone.
constexpr int kKeyTiers = 3;

const char* const kImportQuestion =
    "The assumption is made that all of the function buttons, and icons are in the same positions as they were "
    "when the template file was created. Every button under this source will be overwritten.\n\n\tDo you want "
    "to continue with this action?\t";

} // namespace

void CQRV66Doc::OnInsertMuteRelay(int scope, int action)
{
    if (!m_pCurrentButtonData) return;
    // Built as its own type because SetMute belongs to it, then moved to the base pointer that
    // AddCommand takes by reference.
    auto mute = std::make_unique<CJyCmd51>();
    mute->m_strBrand = "Corvalen";
    mute->m_strComponent = m_strBuiltInModel;
    mute->m_strModel = m_strModelName;
    mute->SetMute(scope, action);
    std::unique_ptr<CJyCommand> cmd = std::move(mute);
    AddCommand(cmd);   // a refused command goes with `cmd`
}

void CQRV66Doc::OnExportSourceTemplate()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return;
    const int source = zone->GetCurrentSource();
    // -1 stands for no source chosen, so there is nothing to export.
    if (source == -1) return;
    std::string path;
    if (!AskTemplateFile(false, m_strSourceTemplateDir, kSourceTemplateFilter, path)) return;
    ExportSourceTemplate(path, zone->m_nZoneNumber, source);
}

// The matching keys are copied to a bag of their own, and the template is written from that bag
// and the zone. False means an unknown zone or a failed write.
bool CQRV66Doc::ExportSourceTemplate(const std::string& path, int zoneId, int source)
{
    CJyPZone* zone = FindZone(zoneId);
    if (!zone) return false;
    CButtonBag keys;
    m_buttonBag.CopyMatchingTo(keys, zoneId, source, 0, -1);
    // A failed write leaves whatever stood under that name.
    return WriteShowingErrors([&] { WriteFileAtomically(path, WriteSourceTemplate(source, *zone, keys)); });
}

void CQRV66Doc::OnImportSourceTemplate()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return;
    const int source = zone->GetCurrentSource();
    if (source == -1) return;
    std::string path;
    if (!AskTemplateFile(true, m_strSourceTemplateDir, kSourceTemplateFilter, path)) return;
    // The question comes after the file is chosen and before it is read, so any answer but Yes
    // leaves the project untouched.
    if (AfxMessageBox(kImportQuestion, MB_YESNO) != IDYES) return;
    ImportSourceTemplate(path, zone->m_nZoneNumber, source);
}

// Keys are placed first, the bank's leftovers emptied next, and the virtual buttons replaced last.
// True means that the file was read and applied, even if some keys were refused on the way.
bool CQRV66Doc::ImportSourceTemplate(const std::string& path, int zoneId, int cur)
{
    CJyPZone* zone = FindZone(zoneId);
    if (!zone || cur < 0) return false;
    // The whole file is read before anything changes: a damaged template
    // leaves the project as it was.
    SourceTemplate t;
    // A template that can be opened but not understood shows its own message here and counts as a
    // failed read.
    const bool read = ReadShowingErrors(path, [&] {
        std::string error;
        if (ReadSourceTemplate(ReadDocumentFile(path), path, t, error)) return true;
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    });
    if (!read) return false;

    // The template's keys first, each through its rules; the bank's other
    // keys are emptied after, so a refused key keeps what it had.
    BankReplacement bank(*this, zoneId, cur, "imported");
    if (t.version == 1) {
        // No zone is known for an old template's commands: they arrive as
        // they are, but never one that controls another zone.
        for (const auto& b : t.bank->m_buttons) {
            // The template's own source key becomes the select key of the target: with `cur` 2 it
            // lands on 0x32. The other keys keep their numbers, and all go to tier 0.
            const int key = b->m_nKeyNumber == t.bank->GetKey() ? kSelectKeyBase + cur : b->m_nKeyNumber;
            if (key < 0) continue;
            bank.Copy(0, key, b->m_macro);
        }
    } else {
        const int ts = t.sourceId;
        const int tzone = t.zone->m_nZoneNumber;
        // A source index beyond the zone's slots is not looked up; -1 then switches off the first
        // test for a source key below.
        const int sourceKey = ts < CJyPZone::kSourceSlots ? t.zone->GetSourceKey(ts) : -1;
        for (const auto& r : t.keys.Records()) {
            // Only records of the template's own zone and source are taken, and none of the event
            // tier.
            if (r->m_nZone != tzone || r->m_nSource != ts || r->m_nTier == kEventTier) continue;
            int key = r->m_nKey;
            // Both forms of the old source key are caught. For source 1 going to source 4, the key
            // the zone assigned to source 1 and key 0x31 both become 0x34.
            if ((sourceKey != -1 && key == sourceKey) || key == kSelectKeyBase + ts) key = kSelectKeyBase + cur;
            // Remapping rewrites the commands, so it works on a copy and the record read from the
            // template stays as it was.
            CMacro macro;
            r->m_macro.CopyTo(macro);
            RemapMacro(&macro, tzone, zoneId, ts, cur);
            bank.Place(r->m_nTier, key, macro);
        }
    }
    // The keys are listed before any is emptied, so the loop over the records is over by the time
    // the bank changes.
    std::vector<std::pair<int, int>> keys;
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nZone == zoneId && r->m_nSource == cur && r->m_nTier < kKeyTiers)
            keys.emplace_back(r->m_nTier, r->m_nKey);
    for (const auto& [tier, key] : keys) bank.EmptyUnlessReached(tier, key);
    // Version 1 templates leave the zone's virtual buttons as they are.
    if (t.version != 1) {
        // The old buttons go whatever the kind of source; only the kinds tested below get new
        // ones.
        zone->ClearVirtualButtons(cur);
        const int kind = GetSourceKind(cur);
        if (kind == kSourceNormal || kind == kSourceNrtTuner || kind > kSourceJukevo)
            if (const VirtualButtonList* list = t.zone->FindVirtualButtonList(t.sourceId)) {
                if (!zone->FindVirtualButtonList(cur)) zone->AddVirtualButtonList(cur);
                // The shorter list sets the count: 5 ids with 4 names give 4 buttons.
                for (size_t i = 0; i < list->m_commandIds.size() && i < list->m_names.size(); ++i)
                    zone->AddVirtualButton(cur, list->m_commandIds[i], list->m_names[i]);
            }
    }
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
    // Reported last, when the views and the modified flag already reflect the import.
    bank.Report();
    return true;
}

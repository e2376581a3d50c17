// Source templates (".tem"): the macros of every key of one source, taken
// from a zone and loaded under a source of another zone or project.
#include "keypadctl/CJyPDoc.h"

#include "model/CJyPSource.h"
#include "model/TemplateFiles.h"
#include "platform/text/Text.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"
#include "shell/ShellGlobals.h"

namespace {
constexpr const char* kImportQuestion =
    "The assumption is made that all of the function buttons, and icons are in the same positions as they were "
    "when the template file was created. Every button under this source will be overwritten.\n\n\tDo you want to "
    "continue with this action?\t";

bool AskSourceTemplateFile(bool open, std::string& path)
{
    return AskTemplateFile(open, g_strJyPSourceDir, kSourceTemplateFilter, path);
}

// What a template brings: per key number of the template, its macro.
struct TemplateKeys {
    int sourceKey = -1;                     // the template's own source key
    std::vector<std::pair<int, const CMacro*>> keys;
};
} // namespace

bool CJyPDoc::ExportSourceTemplate(const std::string& path)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return false;
    const int slot = zone->GetCurrentSource();
    if (slot < 0 || slot >= kSourceCount) return false;
    return WriteShowingErrors([&] {
        CButtonBag keys;
        m_buttonBag.CopyMatchingTo(keys, zone->m_nZoneNumber, slot, -1, -1);
        Bytes data = WriteSourceTemplate(slot, *zone, keys);
        // Through a temporary file: a failed export keeps the file it replaces.
        WriteFileAtomically(path, data);
    });
}

void CJyPDoc::OnExportSourceTemplate()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || zone->GetCurrentSource() < 0) return;
    std::string path;
    if (!AskSourceTemplateFile(false, path)) return;
    ExportSourceTemplate(path);
}

void CJyPDoc::OnImportSourceTemplate()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || zone->GetCurrentSource() < 0) return;
    std::string path;
    if (!AskSourceTemplateFile(true, path)) return;
    if (AfxMessageBox(kImportQuestion, MB_YESNO) != IDYES) return;
    ImportSourceTemplate(path);
}

bool CJyPDoc::ImportSourceTemplate(const std::string& path)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return false;
    const int slot = zone->GetCurrentSource();
    if (slot < 0 || slot >= kSourceCount) return false;
    const int zi = zone->m_nZoneNumber;
    const int currentKey = zone->GetSourceKey(slot);

    // Everything is read before the document changes.
    SourceTemplate tmpl;
    TemplateKeys keys;
    const bool read = ReadShowingErrors(path, [&] {
        const Bytes data = ReadDocumentFile(path);
        std::string error;
        if (!ReadSourceTemplate(data, path, tmpl, error)) throw CArchiveException(CArchiveException::generic, path, error);
        if (tmpl.version == 2) {
            if (tmpl.sourceId >= kSourceCount) throw CArchiveException(CArchiveException::badIndex, path);
            const auto s = static_cast<uint32_t>(tmpl.sourceId);
            keys.sourceKey = tmpl.zone->GetSourceKey(tmpl.sourceId);
            for (const auto& r : tmpl.keys.Records())
                if (r->m_nZone == tmpl.zone->m_nZoneNumber && r->m_nSource == s && r->m_nTier == 0)
                    keys.keys.emplace_back(r->m_nKey, &r->m_macro);
        } else {
            keys.sourceKey = tmpl.bank->GetKey();
            for (const auto& b : tmpl.bank->m_buttons) keys.keys.emplace_back(b->m_nKeyNumber, &b->m_macro);
        }
        // A key holds at most 64 commands; a template over that is damaged,
        // and nothing of it is taken.
        for (const auto& [key, macro] : keys.keys)
            if (macro->GetSize() > kMaxMacroCommands)
                throw CArchiveException(CArchiveException::generic, path,
                                        Format("Button %d holds %d commands, more than the %d a key may hold", key,
                                               macro->GetSize(), kMaxMacroCommands));
        return true;
    });
    if (!read) return false;

    m_buttonBag.ClearMacros(zi, slot, 0, -1);
    for (const auto& [templateKey, macro] : keys.keys) {
        int key = templateKey;
        if (key == keys.sourceKey) key = currentKey;
        else if (key == currentKey) continue;   // that key takes the template's source key only
        if (key < 0 || key == zone->GetMuteKey(keypadTypeJyPad)) continue;
        CButtonData* rec = FindOrCreateButtonData(zi, slot, 0, key, true);
        macro->CopyTo(rec->m_macro);
        // RS-232 data goes out of this controller's own port, as when added by hand.
        for (const auto& cmd : rec->m_macro.Commands())
            if (cmd->m_nOpcode == 'G') {
                cmd->m_nTargetAddress = kProductCode;
                cmd->m_nSubAddress = 0;
            }
    }
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
    return true;
}

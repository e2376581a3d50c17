/*
 * Turns a keypad's icons into a template and back, and carries the document commands built on
 * that. Export encodes the zone's keypad in memory, asks for a path and then writes the bytes.
 * Import decodes a file into a list of key and icon pairs, which ReadIconLayout sets on the keypad
 * one by one. The two import methods share that step and differ in their messages and in what they
 * do to the views and the modified flag.
 */
#include "multizone/IconLayoutTemplates.h"

#include "model/TemplateFiles.h"
#include "multizone/CQRV66Doc.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>

const char kJyPadIconLayoutType[] = "JyP-EXPORTICONLAYOUT";
const char kDLVPIconLayoutType[] = "DLVP-EXPORTICONLAYOUT";
const char kVEXA31IconLayoutType[] = "VEXA31-EXPORTICONLAYOUT";

namespace {
constexpr int kLayoutKeys = 64;
constexpr int kOldLayoutKeys = 48;
constexpr uint32_t kMaxVexaEntries = 256;
// Compared with the upper 16 bits of an icon value: 0x10005 shifted right by 16 gives 1 and counts
// as a source icon, while 0x20005 gives 2 and does not.
constexpr uint32_t kSourceIconGroup = 1;

const char kTemplateFilter[] = "Jy-Pad Button Template Files (*.tem)|*.tem||";

// These two keypad types share one template body and differ only in the type string, so one branch
// serves both when encoding, decoding and importing.
bool IsSharedType(int type) { return type == keypadTypeJyPad || type == keypadTypeDLVP; }

std::string TemplateFolder(int editMode)
{
    switch (editMode) {
    case keypadTypeJyPad: return g_strJyPadIconDir;
    case keypadTypeDLVP: return g_strDLVPIconDir;
    case keypadTypeVEXA3: return g_strVEXA31IconDir;
    default: return {};
    }
}

bool AskIconLayoutFile(bool open, int editMode, std::string& path)
{
    return AskTemplateFile(open, TemplateFolder(editMode), kTemplateFilter, path);
}
} // namespace

Bytes EncodeIconLayout(const CJyPZone& zone, int editMode)
{
    CMemFile file(4096);
    CArchive ar(file, CArchive::store);
    if (IsSharedType(editMode)) {
        const CJyPad* pad = zone.GetJyPad();
        const CDLVP* dlvp = zone.GetDLVP();
        if (!pad && !dlvp) return {};
        // The keypad the zone holds decides the type string, not the edit mode: a zone with a
        // Jy-Pad writes the Jy-Pad string even in DLVP mode.
        ar << (pad ? kJyPadIconLayoutType : kDLVPIconLayoutType) << uint8_t(2);
        // No key codes are stored, because the position is the code. All 64 values must therefore
        // be written in order, 64 x 4 = 256 bytes.
        for (int key = 0; key < kLayoutKeys; ++key)
            ar << static_cast<int32_t>(pad ? pad->GetKeyValue(key) : dlvp->GetKeyValue(key));
    } else if (editMode == keypadTypeVEXA3) {
        const CVEXA3* vexa = zone.GetVEXA3();
        if (!vexa) return {};
        ar << kVEXA31IconLayoutType << uint8_t(1) << static_cast<uint32_t>(vexa->GetKeyCount());
        // The keys come in layout order, which does not tell their codes, so each icon is stored
        // with its code in front.
        for (int i = 0; i < vexa->GetKeyCount(); ++i) {
            int code = vexa->GetKeyCodeAt(i);
            ar << static_cast<int32_t>(code) << static_cast<int32_t>(vexa->GetKeyValue(code));
        }
    } else {
        return {};
    }
    // The archive may still hold bytes in its buffer; without the flush, Detach could return a
    // template with its end cut off.
    ar.Flush();
    return file.Detach();
}

std::vector<std::pair<int, int32_t>> DecodeIconLayout(const Bytes& data, int keypadType, const std::string& fileName)
{
    return DecodeIconLayout(data, keypadType, fileName, {kJyPadIconLayoutType, kDLVPIconLayoutType});
}

std::vector<std::pair<int, int32_t>> DecodeIconLayout(const Bytes& data, int keypadType, const std::string& fileName,
                                                      const std::vector<std::string>& acceptedTypes)
{
    std::vector<std::pair<int, int32_t>> entries;
    CMemFile file(data);
    CArchive ar(file, CArchive::load, fileName);
    if (IsSharedType(keypadType)) {
        std::string type = ar.ReadString();
        // The string is tested against the accepted list and not against keypadType, so with both
        // strings in the list a DLVP template can also be read for a Jy-Pad.
        if (std::find(acceptedTypes.begin(), acceptedTypes.end(), type) == acceptedTypes.end())
            ar.ThrowFormat("not an icon layout");
        uint8_t version = ar.ReadByte();
        if (version != 1 && version != 2) ar.ThrowFormat("icon layout version");
        // A version 1 file yields entries for keys 0 to 47 only, so an import leaves keys 48 to 63
        // with the icons they have.
        int count = version == 1 ? kOldLayoutKeys : kLayoutKeys;
        for (int key = 0; key < count; ++key) entries.emplace_back(key, ar.ReadInt());
    } else if (keypadType == keypadTypeVEXA3) {
        if (ar.ReadString() != kVEXA31IconLayoutType) ar.ThrowFormat("not a VEXA 3.1 icon layout");
        if (ar.ReadByte() != 1) ar.ThrowFormat("icon layout version");
        uint32_t n = ar.ReadDWord();
        if (n > kMaxVexaEntries) ar.ThrowFormat("icon layout count");
        // Each pair takes two 4-byte values, so a count of 3 needs 24 bytes. Asking for them up
        // front stops a short file before any pair is read; the product is formed in 64 bits so
        // that it cannot wrap.
        ar.Require(uint64_t(n) * 8);
        for (uint32_t i = 0; i < n; ++i) {
            int32_t code = ar.ReadInt();
            int32_t value = ar.ReadInt();
            entries.emplace_back(code, value);
        }
    }
    return entries;
}

// ---- Document commands ----------------------------------------------------------------

bool CQRV66Doc::OnUpdateIconLayout()
{
    const CJyPZone* z = GetCurrentZone();
    if (!z) return false;
    if (IsSharedType(m_nEditMode)) return z->GetJyPad() || z->GetDLVP();
    if (m_nEditMode == keypadTypeVEXA3) return z->GetVEXA3() != nullptr;
    return false;
}

void CQRV66Doc::OnExportIconLayout()
{
    const CJyPZone* z = GetCurrentZone();
    if (!z || (!z->GetJyPad() && !z->GetDLVP() && !z->GetVEXA3())) return;
    Bytes data = EncodeIconLayout(*z, m_nEditMode);
    // Empty data means the zone lacks the keypad of this edit mode. A zone with only a VEXA passes
    // the test above in Jy-Pad mode, but ends here before the file dialog opens.
    if (data.empty()) return;
    std::string path;
    if (!AskIconLayoutFile(false, m_nEditMode, path)) return;
    // Through a temporary file: a failed export keeps the file it was to replace.
    WriteShowingErrors([&] { WriteFileAtomically(path, data); });
}

void CQRV66Doc::OnImportIconLayout()
{
    CJyPZone* z = GetCurrentZone();
    if (!z || (!z->GetJyPad() && !z->GetDLVP() && !z->GetVEXA3())) return;
    // Other edit modes have no template folder and no decoder branch, so they stop before the user
    // is asked for a file.
    if (!IsSharedType(m_nEditMode) && m_nEditMode != keypadTypeVEXA3) return;
    std::string path;
    if (!AskIconLayoutFile(true, m_nEditMode, path)) return;
    ImportIconLayout(z, path, m_nEditMode);
}

namespace {
// The template onto the zone's keypad; quiet: no message for a damaged file.
bool ReadIconLayout(CQRV66Doc& doc, CJyPZone* zone, const std::string& path, int keypadType, bool quiet, bool& changed)
{
    if (!zone || (!IsSharedType(keypadType) && keypadType != keypadTypeVEXA3)) return false;
    std::vector<std::pair<int, int32_t>> entries;
    try {
        entries = DecodeIconLayout(ReadDocumentFile(path), keypadType, path);
    } catch (const CFileException&) {
        return false;   // a missing default layout leaves the keypad's own icons
    } catch (const CArchiveException& e) {
        if (!quiet) AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    } catch (const std::bad_alloc&) {
        if (!quiet) AfxMessageBox(NoMemoryText(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    changed = false;
    // A key counts as changed only when its icon differs and the keypad accepts the new one, so
    // importing the same template twice does not mark the project as modified the second time.
    for (const auto& [key, value] : entries) {
        if (IsSharedType(keypadType)) {
            // Source keys keep their source icons, and no source icon is taken over.
            if (doc.IsSourceKey(zone->m_nZoneNumber, key) || (static_cast<uint32_t>(value) >> 16) == kSourceIconGroup)
                continue;
            // Either template type goes to the zone's Jy-Pad, else to its DLVP.
            if (CJyPad* pad = zone->GetJyPad())
                changed |= pad->GetKeyValue(key) != value && pad->SetKeyValue(key, value);
            else if (CDLVP* dlvp = zone->GetDLVP())
                changed |= dlvp->GetKeyValue(key) != value && dlvp->SetKeyValue(key, value);
        } else if (CVEXA3* vexa = zone->GetVEXA3()) {
            // Codes this keypad does not have are passed over, so a template made from a different
            // VEXA layout sets just the keys both have in common.
            if (vexa->HasKey(key) && vexa->GetKeyValue(key) != value) {
                vexa->SetKeyValue(key, value);
                changed = true;
            }
        }
    }
    return true;
}
} // namespace

// The whole file is read before anything is set, so a damaged template
// leaves the keypad as it was.
bool CQRV66Doc::ImportDefaultIconLayout(CJyPZone* zone, const std::string& path, int keypadType)
{
    // The changed flag is dropped here: views and modified flag are left to the caller. The result
    // tells whether the template could be read, not whether an icon changed.
    bool changed = false;
    return ReadIconLayout(*this, zone, path, keypadType, true, changed);
}

bool CQRV66Doc::ImportIconLayout(CJyPZone* zone, const std::string& path, int keypadType)
{
    bool changed = false;
    if (!ReadIconLayout(*this, zone, path, keypadType, false, changed)) return false;
    // The views are refreshed after every successful read, even when each icon was already the
    // same; only the modified flag depends on a real change.
    CUpdateHint hint(HINT_CURRENT | HINT_PANEL);
    UpdateAllViews(nullptr, 0, &hint);
    if (changed) SetModifiedFlag(true);
    return true;
}

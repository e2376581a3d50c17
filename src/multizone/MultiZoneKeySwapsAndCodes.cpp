// Keys of the multi-zone keypads: swapping two keys, the keypad address the
// view shows, a key's Jy-Code as Pronto hex, and the key data of a zone.
#include "commands/CJyCmd46.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneTransfer.h"

#include <algorithm>
#include <array>

namespace {
constexpr int kKeyTiers = 3;

} // namespace

void CQRV66Doc::SwapKeys(CJyPZone* zone, int keyA, int keyB)
{
    if (!zone) return;
    // Only the low byte identifies a key here: 0x131 is treated as 0x31.
    const int a = keyA & 0xFF, b = keyB & 0xFF, id = zone->m_nZoneNumber;
    // Must be read before the zone swaps its keys, since the swap can change which key selects a
    // source.
    const bool sourceA = IsSourceKey(id, a), sourceB = IsSourceKey(id, b);
    zone->SwapKeys(a, b, m_nEditMode);
    if (sourceA && sourceB) return;   // both run the source-select macros

    // Visits the key tiers of the sources that have a key in this zone; sources whose key is -1
    // are skipped.
    auto slots = [&](auto&& each) {
        for (int s = 0; s < m_nSourceCount; ++s)
            if (zone->GetSourceKey(s) != -1)
                for (int tier = 0; tier < kKeyTiers; ++tier) each(s, tier);
    };
    if (sourceA || sourceB) {
        // The plain key's data moves to the source key's place; the source
        // key's own data (a copy of the source-select macro) goes.
        const int source = sourceA ? a : b, plain = sourceA ? b : a;
        slots([&](int s, int tier) {
            // The source key's record goes first, so that the plain key's record does not end up
            // sharing its slot with another one.
            DeleteButtonData(id, s, tier, source);
            if (CButtonData* r = m_buttonBag.Find(id, s, tier, plain)) {
                r->m_nKey = static_cast<uint16_t>(source);
                // The key is part of what Find looks up, so the index is stale once m_nKey changes
                // and must be rebuilt before the next slot is handled.
                m_buttonBag.RebuildIndex();
            }
        });
        m_buttonBag.RebuildIndex();
        RemoveOrphanButtons();
        return;
    }
    // Two plain keys trade places slot by slot. Both records are found before either is
    // renumbered; otherwise the second lookup could return the record just changed. A slot is
    // visited once, under its old keys, so one rebuild after the loop is enough. If only one key
    // has a record, it simply moves.
    slots([&](int s, int tier) {
        CButtonData* ra = m_buttonBag.Find(id, s, tier, a);
        CButtonData* rb = m_buttonBag.Find(id, s, tier, b);
        if (ra) ra->m_nKey = static_cast<uint16_t>(b);
        if (rb) rb->m_nKey = static_cast<uint16_t>(a);
    });
    m_buttonBag.RebuildIndex();
}

// ---- Keypad address ----------------------------------------------------------------------

void CQRV66Doc::SetCurrentKeypadAddress(int address)
{
    CJyPZone* z = GetCurrentZone();
    // Addresses run from 0 to 15. Choosing one changes what the view shows, and the document is
    // not marked as modified here.
    if (!z || address < 0 || address > 15) return;
    z->SelectKeypad(address, m_nEditMode);
    UpdateViews(HINT_CURRENT);
}

bool CQRV66Doc::OnUpdateKeypadAddress(int address)
{
    CJyPZone* z = GetCurrentZone();
    if (!z) return false;
    const KeypadRecord* k = z->FindKeypad(address);
    // Jy-Pad and DLVP share this rule: the address must hold a keypad of the zone's graphic model.
    // Modes without a keypad of their own accept any address.
    if (m_nEditMode == keypadTypeJyPad || m_nEditMode == keypadTypeDLVP)
        return k && k->m_nModel == z->GetGraphicKeypadModel();
    if (m_nEditMode == keypadTypeVEXA3) return k && k->m_nModel == keypadModelVEXA3;
    return true;
}

bool CQRV66Doc::IsKeypadAddressChecked(int address)
{
    CJyPZone* z = GetCurrentZone();
    return z && z->GetCurrentKeypadAddress(m_nEditMode) == address;
}

// ---- Jy-Code ------------------------------------------------------------------------------

bool CQRV66Doc::GetCurrentKeyJyCode(uint8_t code[4])
{
    CJyPZone* z = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    // On failure the caller's array is left unwritten, so the result must be tested before code is
    // read.
    if (!z || !cur) return false;
    // The same bytes the key transmits: no keypad gives address 0x1F.
    const std::array<uint8_t, 4> bytes = MakeJyCodeBytes(m_nCodeGroup, *cur, *z, z->GetCurrentKeypadAddress(m_nEditMode));
    std::copy(bytes.begin(), bytes.end(), code);
    return true;
}

void CQRV66Doc::OnExportProntoHex()
{
    uint8_t code[4];
    if (!GetCurrentKeyJyCode(code)) return;
    CJyCmd46 ir;
    std::string text;
    // The text stays empty both when the code can not be generated and when the export yields
    // nothing, so one message covers both and the clipboard keeps its content.
    if (ir.GenerateNecCode(code[0], code[1], code[2], code[3], true)) text = ir.ExportProntoHex();
    if (text.empty()) {
        AfxMessageBox("An error occurred while trying to export the command.", MB_OK);
        return;
    }
    Services::Clipboard().SetText(text);
}

// ---- Key data of a zone -----------------------------------------------------------------------

void CQRV66Doc::DeleteZoneKeyData(CButtonBag* bag, int zone)
{
    if (!bag) return;
    // Collected first because removing a record while looping over Records() would disturb the
    // iteration. Records on tier 3 or higher are kept.
    std::vector<const CButtonData*> doomed;
    for (const auto& r : bag->Records())
        if (r->m_nZone == zone && r->m_nTier < kKeyTiers) doomed.push_back(r.get());
    for (const CButtonData* r : doomed) {
        // The current record may be among those removed; the pointer is cleared first so that it
        // does not dangle.
        if (r == m_pCurrentButtonData) m_pCurrentButtonData = nullptr;
        bag->Remove(r);
    }
    bag->RebuildIndex();
    if (bag != &m_buttonBag) m_buttonBag.RebuildIndex();
}

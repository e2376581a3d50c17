// Copy, cut and paste of a multi-zone project's commands, keys, events and
// source banks through the program clipboard; punching a key's commands into
// the other source banks; copying and moving the key data of a zone.
#include "model/AppClipboard.h"
#include "multizone/BankReplacement.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CVexaBankClip.h"

namespace {
// Tiers 0 to 2 hold a key's commands. Event records use kEventTier and take separate branches in
// copy and paste.
constexpr int kKeyTiers = 3;
// One id for each source-select key: 0x30 to 0x47 is 24 codes, so source 0 has 0x30 and source 23
// has 0x47.
constexpr int kSourceIds = 24;
constexpr int kSelectKeyBase = 0x30;
constexpr int kSelectKeyLast = 0x47;
// Compared with the upper 16 bits of a key value: 0x00010005 shifted right by 16 gives 1, a source
// icon.
constexpr uint32_t kSourceIconGroup = 1;

const char kOtherKeypadText[] =
    "This Keypad is not the same type as the keypad from which the \"Copy...\" action was taken.\n\n\tThis action "
    "cannot continue!\t";
const char kOverwriteBankText[] =
    "1) This Keypad is assumed to be configured exactly the same as the Keypad which was the source of the "
    "'Copy...' action.\n\n2) Every button will be overwritten.\n\n\tDo you want to continue with this action?\t";
const char kPunchCommandsText[] =
    "This action will overwrite existing commands under this key for all other sources. Continue?";


std::unique_ptr<CButtonData> CopyOf(const CButtonData& r)
{
    // The caller owns the new record, so a button bag can take it over while the document's record
    // stays where it is.
    auto copy = std::make_unique<CButtonData>();
    r.CopyTo(*copy);
    return copy;
}

// The key codes of the zone's keypad picture of a family (6, 13, 15).
std::vector<int> KeypadKeys(const CJyPZone& z, int family)
{
    // Stays empty when the family is none of the three or the zone has no such keypad, and loops
    // over the result then do nothing.
    std::vector<int> keys;
    if (family == keypadTypeJyPad && z.GetJyPad()) {
        for (const auto& b : z.GetJyPad()->GetKeys()) keys.push_back(b->m_nKeyNumber);
    } else if (family == keypadTypeDLVP && z.GetDLVP()) {
        for (int i = 0; i < z.GetDLVP()->GetKeyCount(); ++i) keys.push_back(z.GetDLVP()->GetKeyCodeAt(i));
    } else if (family == keypadTypeVEXA3 && z.GetVEXA3()) {
        for (int i = 0; i < z.GetVEXA3()->GetKeyCount(); ++i) keys.push_back(z.GetVEXA3()->GetKeyCodeAt(i));
    }
    return keys;
}
} // namespace

// ---- Copy and cut --------------------------------------------------------------------------

void CQRV66Doc::CopyCurrentKey(bool cut)
{
    CButtonData* cur = m_pCurrentButtonData;
    if (!cur) return;
    const int mode = cut ? CAppClipboard::modeCut : CAppClipboard::modeCopy;
    // An event goes to the clipboard as a bare macro. A key goes as a bag of three records,
    // because its paste needs the zone, source and tier each macro came from.
    if (cur->m_nTier == kEventTier) {
        auto macro = std::make_unique<CMacro>();
        cur->m_macro.CopyTo(*macro);
        g_appClipboard.Set(mode, std::move(macro), nullptr, m_nClipEvent, 0);
        // The clipboard already holds its own copy here, so emptying the event cannot touch what
        // will be pasted.
        if (cut) cur->m_macro.RemoveAll();
    } else {
        const int zone = cur->m_nZone, source = cur->m_nSource, key = cur->m_nKey;
        auto bag = std::make_unique<CButtonBag>();
        std::vector<CButtonData*> copied;
        // All three tiers are taken, whichever tier is selected. They are added in order 0, 1, 2,
        // so record 0 of the bag is tier 0, the one OnEditPaste uses when the target is an event.
        for (int tier = 0; tier < kKeyTiers; ++tier) {
            // A source key's data carries a current copy of its source-select macro.
            CButtonData* r = FindOrCreateButtonData(zone, source, tier, key, true);
            bag->Add(CopyOf(*r));
            copied.push_back(r);
        }
        g_appClipboard.Set(mode, std::move(bag), nullptr, m_nClipKey, 0);
        if (cut) {
            // A cut source key gives up what it runs: its source-select macros.
            for (int tier = 0; tier < kKeyTiers; ++tier) GetKeyMacro(zone, source, tier, key, true)->RemoveAll();
            // The records found above are emptied as well, since a source key's record holds a
            // copy of the macro apart from the one GetKeyMacro returns. Clearing only one of the
            // two would leave commands behind.
            for (CButtonData* r : copied) r->m_macro.RemoveAll();
        }
    }
    if (cut) MacroChanged();
}

// ---- Paste ------------------------------------------------------------------------------------

std::string CQRV66Doc::GetEditPasteText()
{
    // An empty result means there is nothing to paste here; the update rule of ID_EDIT_PASTE
    // disables the command on it and otherwise shows the text.
    const CButtonData* cur = m_pCurrentButtonData;
    const int kind = g_appClipboard.m_nKind;
    if (!cur || !g_appClipboard.m_pObject) return {};
    if (kind == CAppClipboard::kindCommand) return "Paste Command\tCtrl+V";
    if (kind == m_nClipKey || kind == m_nClipEvent) return "Paste Key's Commands\tCtrl+V";
    // Family 0 marks a clipboard kind that is no source bank and falls through to the empty text.
    int family = kind == m_nClipJyPadBank ? keypadTypeJyPad
                 : kind == m_nClipDLVPBank ? keypadTypeDLVP
                 : kind == m_nClipVEXABank ? keypadTypeVEXA3
                                           : 0;
    CJyPZone* z = GetCurrentZone();
    // A bank can only be offered on a source key, and only while the edit mode is the keypad
    // family the bank was copied from.
    if (family && z && m_nEditMode == family && IsSourceKey(z->m_nZoneNumber, cur->m_nKey))
        return "Paste Source Bank Commands\tCtrl+V";
    return {};
}

void CQRV66Doc::OnEditPaste()
{
    CButtonData* cur = m_pCurrentButtonData;
    CObject* object = g_appClipboard.m_pObject.get();
    if (!cur || !object) return;
    const int kind = g_appClipboard.m_nKind;
    // The position is read into plain numbers first, so the pastes below do not depend on the
    // current record staying the same.
    const int zone = cur->m_nZone, source = cur->m_nSource, tier = cur->m_nTier, key = cur->m_nKey;

    if (kind == CAppClipboard::kindCommand) {
        auto* stored = dynamic_cast<CJyCommand*>(object);
        // A clone is added, so the clipboard keeps its command and a copied one can be pasted
        // again. Cut content is dropped only after AddCommand has accepted the clone.
        std::unique_ptr<CJyCommand> clone = stored ? stored->Clone() : nullptr;
        if (clone && AddCommand(clone) && g_appClipboard.IsCut()) g_appClipboard.Clear();
        return;
    }

    // These differ when only some tiers are accepted. If tier 0 is placed and tier 1 refused,
    // changed is true and placedAll false: the document is marked changed, yet cut content stays
    // on the clipboard.
    bool placedAll = true, changed = false;
    if (kind == m_nClipKey) {
        auto* bag = dynamic_cast<CButtonBag*>(object);
        if (!bag || bag->GetSize() == 0) return;
        if (tier == kEventTier) {
            // An event has a single macro, so only the first record of the bag is used.
            placedAll = PasteMacroOnKey(zone, source, tier, key, &bag->GetAt(0)->m_macro);
            changed = placedAll;
        } else {
            // Every tier of the copied key, its routing moved to this key's zone and source.
            for (const auto& e : bag->Records()) {
                // The remapping works on a temporary macro, which leaves the clipboard with its
                // original zone and source for the next paste. A key copied from zone 1, source 2
                // and pasted at zone 3, source 5 is remapped 1 to 3 and 2 to 5.
                CMacro macro;
                e->m_macro.CopyTo(macro);
                RemapMacro(&macro, e->m_nZone, zone, e->m_nSource, source);
                bool ok = PasteMacroOnKey(zone, source, e->m_nTier, key, &macro);
                placedAll &= ok;
                changed |= ok;
            }
        }
    } else if (kind == m_nClipEvent) {
        auto* macro = dynamic_cast<CMacro*>(object);
        if (!macro) return;
        placedAll = changed = PasteMacroOnKey(zone, source, tier, key, macro);
    } else if (kind == m_nClipJyPadBank || kind == m_nClipDLVPBank || kind == m_nClipVEXABank) {
        PasteSourceBank(kind == m_nClipJyPadBank ? keypadTypeJyPad
                        : kind == m_nClipDLVPBank ? keypadTypeDLVP
                                                  : keypadTypeVEXA3);
        // Leaves before the cut handling below: banks are put on the clipboard with modeCopy only,
        // and PasteSourceBank updates the views and the modified flag itself.
        return;
    } else {
        return;
    }
    // A paste that was refused leaves a cut's content for another try.
    if (placedAll && g_appClipboard.IsCut()) g_appClipboard.Clear();
    if (changed) MacroChanged();
}

bool CQRV66Doc::PasteSourceBank(int family)
{
    // The second clipboard object holds the bank's key records, the first the keypad picture with
    // its icons. Both are needed.
    auto* copied = dynamic_cast<CButtonBag*>(g_appClipboard.m_pSecondObject.get());
    CObject* object = g_appClipboard.m_pObject.get();
    CJyPZone* z = GetCurrentZone();
    if (!copied || !object || !z) return false;

    // At most one of the three pointers is set, and which one it is selects the keypad type in the
    // rest of the method.
    const CJyPad* pad = family == keypadTypeJyPad ? dynamic_cast<const CJyPad*>(object) : nullptr;
    const CDLVP* dlvp = family == keypadTypeDLVP ? dynamic_cast<const CDLVP*>(object) : nullptr;
    const CVexaBankClip* vexa = family == keypadTypeVEXA3 ? dynamic_cast<const CVexaBankClip*>(object) : nullptr;
    if (!pad && !dlvp && !vexa) return false;
    // A DLVP must also match in variant; for the other two families it is enough that the zone has
    // such a keypad.
    const bool sameKeypad = pad    ? z->GetJyPad() != nullptr
                            : dlvp ? z->GetDLVP() && z->GetDLVP()->GetVariant() == dlvp->GetVariant()
                                   : z->GetVEXA3() != nullptr;
    if (!sameKeypad) {
        AfxMessageBox(kOtherKeypadText, MB_OK);
        return false;
    }
    if (m_nEditMode != family) return false;
    // Nothing in the project has been altered up to this question, so any answer but Yes leaves
    // the bank as it was.
    if (AfxMessageBox(kOverwriteBankText, MB_YESNO) != IDYES) return false;

    const int id = z->m_nZoneNumber;
    const int cur = z->GetCurrentSource();
    if (cur < 0) return false;
    const std::vector<int> keys = KeypadKeys(*z, family);
    // The copied keys first, each through its rules; the bank's other keys
    // are emptied after, so a refused key keeps what it had.
    BankReplacement bank(*this, id, cur, "pasted");
    for (const auto& e : copied->Records()) {
        // With source 5 current, a record for select key 0x32 goes to 0x35, and so does the copied
        // bank's own source key. An extra value of -1, meaning the bank had no source key, matches
        // no record because key codes are unsigned.
        int key = e->m_nKey;
        // The copied bank's source key and source-select key are this bank's.
        if (key == g_appClipboard.m_nExtra || (key >= kSelectKeyBase && key <= kSelectKeyLast))
            key = kSelectKeyBase + cur;
        CMacro macro;
        e->m_macro.CopyTo(macro);
        RemapMacro(&macro, e->m_nZone, id, e->m_nSource, cur);
        bank.Place(e->m_nTier, key, macro);
    }
    auto emptyKey = [&](int key) {
        for (int tier = 0; tier < kKeyTiers; ++tier) bank.EmptyUnlessReached(tier, key);
    };
    // Keys with no record in the copied bag are emptied here, which makes the target bank match
    // the copied one even where that one had no commands.
    for (int key : keys) emptyKey(key);
    if (vexa) {
        // Tier 0 only, just as OnCopySourceBankCommands takes the VEXA select key in tier 0 only.
        bank.EmptyUnlessReached(0, kSelectKeyBase + cur);
        // This reads the bank's present virtual buttons, so it has to come before
        // ClearVirtualButtons below; afterwards their codes would be gone and their commands could
        // not be emptied.
        if (const VirtualButtonList* l = z->FindVirtualButtonList(cur))
            for (uint8_t c : l->m_commandIds) emptyKey(c);
    }

    // Icons of the plain keys; source icons stay with the sources.
    for (int key : keys) {
        if (IsSourceKey(id, key)) continue;
        int value = pad ? pad->GetKeyValue(key) : dlvp ? dlvp->GetKeyValue(key) : vexa->m_keypad.GetKeyValue(key);
        // The cast to unsigned keeps a negative value from being shifted with its sign. 0x00010005
        // gives 1 and is skipped, while 0x00020005 gives 2 and is set.
        if ((static_cast<uint32_t>(value) >> 16) == kSourceIconGroup) continue;
        z->SetKeyValue(key, value, family);
    }

    if (vexa && z->FindVirtualButtonList(cur)) {
        // Clearing first makes the copied buttons replace the old ones instead of being appended.
        // For a source that is not kSourceNormal, or a clip without a list, the list is left
        // empty.
        z->ClearVirtualButtons(cur);
        if (GetSourceKind(cur) == kSourceNormal && vexa->m_pList)
            for (int i = 0; i < vexa->m_pList->GetCount(); ++i)
                z->AddVirtualButton(cur, vexa->m_pList->m_commandIds[i], vexa->m_pList->m_names[i]);
    }

    // Runs once the macros, icons and virtual buttons are all in their final state.
    RemoveOrphanButtons();
    UpdateViews(HINT_MACRO | HINT_CURRENT);
    SetModifiedFlag(true);
    bank.Report();
    return true;
}

// ---- Copy all source bank commands -------------------------------------------------------------

void CQRV66Doc::OnCopySourceBankCommands()
{
    CJyPZone* z = GetCurrentZone();
    if (!z) return;
    const int cur = z->GetCurrentSource();
    // No current source means no bank to copy, and the clipboard keeps its content.
    if (cur == -1) return;
    const int family = m_nEditMode;
    std::unique_ptr<CObject> object;
    int kind = 0;
    if (family == keypadTypeJyPad && z->GetJyPad()) {
        auto copy = std::make_unique<CJyPad>();
        z->GetJyPad()->CopyTo(*copy);
        object = std::move(copy);
        kind = m_nClipJyPadBank;
    } else if (family == keypadTypeDLVP && z->GetDLVP()) {
        auto copy = std::make_unique<CDLVP>();
        z->GetDLVP()->CopyTo(*copy);
        object = std::move(copy);
        kind = m_nClipDLVPBank;
    } else if (family == keypadTypeVEXA3 && z->GetVEXA3()) {
        auto clip = std::make_unique<CVexaBankClip>();
        z->GetVEXA3()->CopyTo(clip->m_keypad);
        // Without a list for this source m_pList stays null, which PasteSourceBank tests before
        // adding buttons.
        if (const VirtualButtonList* l = z->FindVirtualButtonList(cur)) {
            clip->m_pList = std::make_unique<VirtualButtonList>();
            l->CopyTo(*clip->m_pList);
        }
        object = std::move(clip);
        kind = m_nClipVEXABank;
    } else {
        return;
    }

    const int id = z->m_nZoneNumber;
    // A source beyond the zone's source slots has no key on the keypad; -1 then turns off the
    // source key branch in take.
    const int sourceKey = cur < CJyPZone::kSourceSlots ? z->GetSourceKey(cur) : -1;
    auto bag = std::make_unique<CButtonBag>();
    auto take = [&](int tier, int key) {
        const CButtonData* own = m_buttonBag.Find(id, cur, tier, key);
        if (key == sourceKey && key != -1) {
            // The source key's commands live on the source-select key.
            const CButtonData* select = m_buttonBag.Find(id, cur, tier, kSelectKeyBase + cur);
            // A tier with no data at all gets no record, and a later paste empties that tier in
            // the target bank.
            if (!own && !select) return;
            auto e = std::make_unique<CButtonData>();
            if (own) own->CopyTo(*e);
            // The position is written explicitly because the record may not come from an existing
            // one: with only select-key data the new record would lack the zone and source that
            // the paste remaps from.
            e->m_nZone = uint8_t(id);
            e->m_nSource = uint8_t(cur);
            e->m_nTier = uint8_t(tier);
            e->m_nKey = uint16_t(key);
            // The select key's macro takes the place of any macro copied from the source key's own
            // record.
            if (select) select->m_macro.CopyTo(e->m_macro);
            bag->Add(std::move(e));
        } else if (own) {
            bag->Add(CopyOf(*own));
        }
    };
    if (family == keypadTypeVEXA3) take(0, kSelectKeyBase + cur);
    for (int key : KeypadKeys(*z, family))
        for (int tier = 0; tier < kKeyTiers; ++tier) take(tier, key);
    if (family == keypadTypeVEXA3)
        if (const VirtualButtonList* l = z->FindVirtualButtonList(cur))
            for (uint8_t c : l->m_commandIds)
                for (int tier = 0; tier < kKeyTiers; ++tier) take(tier, c);
    // The source key travels as the extra value, by which PasteSourceBank recognises that key's
    // records and sends them to the target's select key.
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(object), std::move(bag), kind, sourceKey);
}

// ---- Punch a key's commands into every source bank ------------------------------------------------

bool CQRV66Doc::OnUpdatePunchKeysCommands()
{
    CButtonData* cur = m_pCurrentButtonData;
    // Source keys are left out.
    return GetCurrentZone() && cur && !IsSourceKey(cur->m_nZone, cur->m_nKey);
}

void CQRV66Doc::OnPunchKeysCommands()
{
    if (!OnUpdatePunchKeysCommands()) return;
    if (AfxMessageBox(kPunchCommandsText, MB_YESNO) != IDYES) return;
    const CButtonData* cur = m_pCurrentButtonData;
    const int zone = cur->m_nZone, source = cur->m_nSource, key = cur->m_nKey;
    for (int tier = 0; tier < kKeyTiers; ++tier) {
        // The original is taken before the inner loop because that loop also pastes over the
        // source it came from.
        CMacro original;
        GetKeyMacro(zone, source, tier, key, true)->CopyTo(original);
        for (int s = 0; s < kSourceIds; ++s) {
            CMacro macro;
            original.CopyTo(macro);
            // Each bank gets its own remapped copy made from the original. Punching from source 2,
            // bank 5 is remapped 2 to 5; remapping one macro repeatedly would start from the wrong
            // source after the first round.
            RemapMacro(&macro, zone, zone, source, s);
            PasteMacroOnKey(zone, s, tier, key, &macro);   // a refusal keeps that bank's commands
        }
    }
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

// ---- Zone key data ----------------------------------------------------------------------------

void CQRV66Doc::CopyOrMoveZoneKeys(int fromZone, int toZone, bool copy)
{
    // Onto itself the zone would first lose every key.
    if (fromZone == toZone) return;
    // The target's old keys must go before the others arrive, or two records could share the same
    // zone, source, tier and key.
    DeleteZoneKeyData(&m_buttonBag, toZone);
    // Pointers are collected first because adding copies grows the bag, which must not happen
    // while its records are being walked. The records are held by pointer, so the collected
    // addresses stay valid.
    std::vector<CButtonData*> moving;
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nZone == fromZone && r->m_nTier < kKeyTiers) moving.push_back(r.get());
    for (CButtonData* r : moving) {
        // A copy adds a second record to the bag; a move reuses the existing one and only changes
        // its zone, which leaves nothing behind in the old zone.
        CButtonData* target = copy ? m_buttonBag.Add(CopyOf(*r)) : r;
        target->m_nZone = uint8_t(toZone);
        RemapMacro(&target->m_macro, fromZone, toZone, -1, -1);
    }
    // The zone numbers were written straight into the records, so the index has to be rebuilt
    // before anything looks keys up by their new zone.
    m_buttonBag.RebuildIndex();
    RemoveOrphanButtons();
}

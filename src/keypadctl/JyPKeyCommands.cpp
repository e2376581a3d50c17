// What the keypad view offers on one key or one source bank of the current
// zone: priorities, the zone's mute and power-off keys, the program
// clipboard of key commands and source banks, the key's Jy-Code, punching a
// key through every source, and the keypad picture with its marks.
#include "keypadctl/CJyPDoc.h"

#include "commands/CJyCmd46.h"
#include "commands/Commands.h"
#include "commands/MacroDeviceRun.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "model/AppClipboard.h"
#include "model/Galleries.h"
#include "model/KeypadPictureDrawing.h"
#include "platform/gfx/Painter.h"

#include <algorithm>

namespace {
constexpr uint8_t kOpRs232 = 'G';
// The limit is inclusive, since copying skips keys above it and pasting empties keys up to it: key
// 64 belongs to the bank, key 65 does not.
constexpr int kBankKeyLimit = 64;   // the keys a source bank copies and empties
// An exclusive bound: SetSourcePriority walks keys 0 to 127.
constexpr int kPriorityKeys = 128;
// Compared with the upper 16 bits of an icon id, so 0x00010005 is in this group and 0x00020005 is
// not.
constexpr int32_t kSourceIconGroup = 1;
constexpr unsigned kQuestion = MB_YESNO;

constexpr const char* kMuteKeyRefusal = "Commands can not be placed on Mute (Relay) Keys!";
constexpr const char* kLimitRefusal = "(Error!) The maximum command limit has been reached.\t";

// Takes the codes of KeyRefusal; 0 means no refusal and shows nothing.
void ShowRefusal(int refusal)
{
    if (refusal == 1) AfxMessageBox(kMuteKeyRefusal, MB_OK);
    else if (refusal == 2) AfxMessageBox(kLimitRefusal, MB_OK | MB_ICONSTOP);
}
} // namespace

// ---- Command map -------------------------------------------------------------------------

void CJyPDoc::AddKeyCommands()
{
    // Both predicates are kept by value in the update handler and run again at every update, so
    // they must read the document's present state. Without `checked` the check mark is left alone.
    auto rule = [this](unsigned id, std::function<bool()> enabled, std::function<bool()> checked = nullptr) {
        OnUpdate(id, [enabled = std::move(enabled), checked = std::move(checked)](CCmdUI& ui) {
            ui.Enable(enabled());
            if (checked) ui.SetCheck(checked() ? 1 : 0);
        });
    };
    // Captures the document, not the record: the selection changes after this map is built, and a
    // stored pointer would go on naming the old key.
    auto key = [this] { return m_pCurrentButtonData; };
    auto zoneKey = [this] { return GetCurrentZone() && m_pCurrentButtonData; };
    // A key with no special role in the zone: neither the key of some source nor the mute or
    // power-off key.
    auto plainKey = [this, zoneKey] { return zoneKey() && !IsCurrentSourceKey() && !IsCurrentMuteOrPowerOffKey(); };

    OnCommand(ID_JYP_PRIORITY_ON, [this] { OnPriorityOn(); });
    // Enabled for special keys too, because switching priority on is allowed everywhere; only
    // switching it off needs a plain key.
    rule(ID_JYP_PRIORITY_ON, [key] { return key() != nullptr; },
         [key] { return key() && !key()->IsPriorityOff(); });
    OnCommand(ID_JYP_PRIORITY_OFF, [this] { OnPriorityOff(); });
    rule(ID_JYP_PRIORITY_OFF, plainKey, [key, zoneKey] { return zoneKey() && key()->IsPriorityOff(); });
    OnCommand(ID_JYP_FORCE_SOURCE_PRIORITY_ON, [this] { OnForceSourcePriority(false); });
    rule(ID_JYP_FORCE_SOURCE_PRIORITY_ON, [this] { return OnUpdateSourceKeyCommand(); });
    OnCommand(ID_JYP_FORCE_SOURCE_PRIORITY_OFF, [this] { OnForceSourcePriority(true); });
    rule(ID_JYP_FORCE_SOURCE_PRIORITY_OFF, [this] { return OnUpdateSourceKeyCommand(); });
    OnCommand(ID_JYP_PUNCH_PRIORITY, [this] { OnPunchPriority(); });
    rule(ID_JYP_PUNCH_PRIORITY, plainKey);
    OnCommand(ID_JYP_MUTE_KEY, [this] { OnMuteKey(); });
    rule(ID_JYP_MUTE_KEY, [this, zoneKey] { return zoneKey() && !IsCurrentSourceKey(); },
         [this, zoneKey] {
             return zoneKey() && GetCurrentZone()->GetMuteKey(keypadTypeJyPad) == m_pCurrentButtonData->m_nKey;
         });
    OnCommand(ID_JYP_POWER_OFF_KEY, [this] { OnPowerOffKey(); });
    rule(ID_JYP_POWER_OFF_KEY, [this, zoneKey] { return zoneKey() && !IsCurrentSourceKey(); },
         [this, zoneKey] {
             return zoneKey() && GetCurrentZone()->GetPowerOffKey(keypadTypeJyPad) == m_pCurrentButtonData->m_nKey;
         });
    OnCommand(ID_JYP_COPY_SOURCE_BANK, [this] { OnCopySourceBank(); });
    rule(ID_JYP_COPY_SOURCE_BANK, [this] { return OnUpdateSourceKeyCommand(); });
    OnCommand(ID_JYP_TX_JYCODE, [this] { OnTransmitJyCode(); });
    rule(ID_JYP_TX_JYCODE, zoneKey);
    OnCommand(ID_JYP_DELETE_ICON, [this] { OnDeleteIcon(); });
    // A source key's icon can not be deleted here, and a value of 0 counts as nothing to delete,
    // just as -1 does.
    rule(ID_JYP_DELETE_ICON, [this, zoneKey] {
        if (!zoneKey() || IsCurrentSourceKey() || !GetCurrentZone()->GetJyPad()) return false;
        // -1 is no icon at all: nothing to delete.
        const int value = GetCurrentZone()->GetJyPad()->GetKeyValue(m_pCurrentButtonData->m_nKey);
        return value != 0 && value != -1;
    });
    OnCommand(ID_JYP_PUNCH_KEY_COMMANDS, [this] { OnPunchKeyCommands(); });
    rule(ID_JYP_PUNCH_KEY_COMMANDS,
         [this, zoneKey] { return zoneKey() && GetEditMode() == keypadTypeJyPad && !IsCurrentSourceKey(); });
    OnCommand(ID_JYP_DELETE_KEY_COMMANDS, [this] { OnDeleteKeyCommands(); });
    rule(ID_JYP_DELETE_KEY_COMMANDS, [key] { return key() != nullptr; });
}

bool CJyPDoc::IsCurrentSourceKey()
{
    // True for the key of whichever source, not just the current one. The handlers ask this again
    // themselves, so they do not depend on the menu having been greyed.
    CJyPZone* zone = GetCurrentZone();
    return zone && m_pCurrentButtonData && zone->FindSourceOfKey(m_pCurrentButtonData->m_nKey) >= 0;
}

bool CJyPDoc::IsCurrentMuteOrPowerOffKey()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || !m_pCurrentButtonData) return false;
    const int key = m_pCurrentButtonData->m_nKey;
    return key == zone->GetMuteKey(keypadTypeJyPad) || key == zone->GetPowerOffKey(keypadTypeJyPad);
}

// ---- Placement rules -------------------------------------------------------------------------

int CJyPDoc::KeyRefusal(const CButtonData& key, int more)
{
    // Answers 0 if `more` commands fit, 1 for the mute key and 2 for a full macro. The mute rule
    // comes first, so a mute key never reports the limit. With `more` at 0 the mute rule is
    // skipped, which lets an empty macro through.
    const CJyPZone* zone = FindZone(key.m_nZone);
    if (more > 0 && zone && key.m_nKey == zone->GetMuteKey(keypadTypeJyPad)) return 1;
    // Reaching the limit exactly is allowed; only going past it is refused.
    if (key.m_macro.GetSize() + more > kMaxMacroCommands) return 2;
    return 0;
}

bool CJyPDoc::PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd)
{
    if (!key) return false;
    // The pointer is moved from only on success. After a refusal the caller still owns the
    // command.
    if (const int refusal = KeyRefusal(*key, 1)) {
        // A call without a command is a mere question, so it gets its answer with no message box.
        if (cmd) ShowRefusal(refusal);
        return false;
    }
    if (!cmd) return true;
    // An RS-232 command is readdressed to this product, sub-address 0, whatever target it came
    // with. This must happen before the move into the macro, which leaves `cmd` empty.
    if (cmd->m_nOpcode == kOpRs232) {
        cmd->m_nTargetAddress = kProductCode;
        cmd->m_nSubAddress = 0;
    }
    key->m_macro.Add(std::move(cmd));
    return true;
}

// ---- Picture, selection, drag -------------------------------------------------------------------

PictureSize CJyPDoc::GetKeypadPictureSize(const CJyPZone* zone)
{
    // A missing zone or pad counts as zero plates and gives the same empty size as a pad without
    // plates.
    const CJyPad* pad = zone ? zone->GetJyPad() : nullptr;
    const int plates = pad ? pad->GetPlateCount() : 0;
    // A pad without plates (a damaged file) has no picture at all.
    if (plates <= 0) return {};
    // The plates stand in their columns: a layout with a gap (the main plate
    // alone in the centre) is as wide as its rightmost plate needs.
    int columns = plates;
    // Positions count from 0, hence the + 1. One plate standing in column 1 gives max(1, 2) = 2
    // columns, although there is only one plate.
    for (int which : {CJyPad::plateMaster, CJyPad::plateFunction, CJyPad::plateNumeric})
        columns = std::max(columns, pad->GetPlatePosition(which) + 1);
    // One column is exactly a plate wide; more take one pitch each, less 5 in total, so three
    // columns are 3 * kColumnPitch - 5.
    const int width = columns == 1 ? CJyPad::kPlateWidth : CJyPad::kColumnPitch * columns - 5;
    return {width, CJyPad::kPlateHeight};
}

int CJyPDoc::HitTestKeypad(CView* view, int x, int y)
{
    // Not a pure query: it also moves the selection and updates the views. A point on no key
    // leaves `key` at -1, and that too is passed on to SelectButtonData.
    int key = -1, source = -1, zoneIndex = -1;
    if (CJyPZone* zone = GetCurrentZone()) {
        zoneIndex = zone->m_nZoneNumber;
        if (GetEditMode() == keypadTypeJyPad && zone->GetJyPad()) key = zone->GetJyPad()->HitTest(x, y);
        // Hitting a source key makes its source current. This has to come before the source is
        // read below, or the key would be selected under the source that was current before.
        if (key != -1)
            if (const int of = zone->FindSourceOfKey(key); of >= 0) zone->SetCurrentSource(of);
        source = zone->GetCurrentSource();
        // A key's record is found by its source as well, so without a current source no key can be
        // selected.
        if (source == -1) key = -1;
    }
    SelectButtonData(zoneIndex, source, 0, key);
    CUpdateHint hint(HINT_CURRENT);
    UpdateAllViews(view, 0, &hint);
    return key;
}

int CJyPDoc::FindDropTarget(int dragKey, int x, int y)
{
    CJyPZone* zone = GetCurrentZone();
    CJyPad* pad = zone ? zone->GetJyPad() : nullptr;
    if (!pad || dragKey < 0) return -1;
    // The target may be -1 here; it is not filtered before IsDropCandidate decides. The caller
    // gets -1 for no pad, no dragged key or a refused target alike.
    const int target = pad->HitTest(x, y);
    const DropKey dragged{dragKey, GetJyPadKeyImageId(dragKey), false};
    const DropKey over{target, GetJyPadKeyImageId(target), false};
    return IsDropCandidate(keypadTypeJyPad, 0, dragged, over) ? target : -1;
}

void CJyPDoc::DrawKeypad(CPainter* painter, CView* view)
{
    // The picture is built in layers, and later ones are drawn over earlier ones: plates, keys,
    // mute and power-off marks, the current source's key, the current key, and the drag last. A
    // key with several roles therefore shows the last mark drawn, so changing the order changes
    // what the user sees.
    CJyPZone* zone = GetCurrentZone();
    CJyPad* pad = zone ? zone->GetJyPad() : nullptr;
    if (!painter || !pad || GetEditMode() != keypadTypeJyPad) return;
    CPainter& g = *painter;
    const CButtonGallery& gallery = g_keypadGallery;
    const int zi = zone->m_nZoneNumber;
    const int source = zone->GetCurrentSource();

    DrawJyPadPlates(g, *pad);
    // Records of this model are tier 0; looking never creates one.
    auto hasCommands = [&](int key, int slot) {
        // A negative slot means "the source that matters for this key": a source key is judged by
        // its own source, other keys by the current one. With no current source, a plain key
        // counts as empty.
        if (slot < 0) {
            slot = zone->FindSourceOfKey(key);
            if (slot < 0) slot = source;
        }
        const CButtonData* r = slot < 0 ? nullptr : m_buttonBag.Find(zi, slot, 0, key);
        return r && r->m_macro.GetSize() > 0;
    };
    auto marked = [&](int key, KeyMark mark, bool has) {
        // Roles that are not set come in as -1, and a role may name a key this pad does not have;
        // both draw nothing.
        const CJyButton* button = key < 0 ? nullptr : pad->FindKey(key);
        if (!button) return;
        CImageAttributes a;
        SetKeyMark(a, mark, has);
        button->Draw(gallery, g, 0, 0, &a);
    };
    for (const auto& button : pad->GetKeys()) {
        // A key with commands is drawn plain, one without gets the empty mark, so each key is
        // drawn once before the role marks go on top.
        if (hasCommands(button->m_nKeyNumber, -1)) button->Draw(gallery, g, 0, 0, nullptr);
        else marked(button->m_nKeyNumber, KeyMark::empty, false);
    }
    // These ask for the current source's record explicitly; without a current source both keys are
    // marked as having no commands.
    for (int key : {zone->GetMuteKey(keypadTypeJyPad), zone->GetPowerOffKey(keypadTypeJyPad)})
        marked(key, KeyMark::muteOrPowerOff, source >= 0 && hasCommands(key, source));
    if (source >= 0)
        if (const int key = zone->GetSourceKey(source); key != -1) marked(key, KeyMark::currentSource, hasCommands(key, source));
    // The selected record may belong to another zone, whose key number must not be marked on this
    // pad. The mark is drawn with `has` set to true whatever the macro holds.
    if (const CButtonData* cur = m_pCurrentButtonData; cur && cur->m_nZone == zi)
        marked(cur->m_nKey, KeyMark::currentKey, true);

    DrawJyPadDrag(g, *pad, GetDragFeedbackOf(view));
}

void CJyPDoc::SwapKeys(CJyPZone* zone, int key1, int key2)
{
    if (!zone) return;
    // Key numbers are cut to one byte, so 261 would be taken as 5.
    const int a = key1 & 0xFF, b = key2 & 0xFF, zi = zone->m_nZoneNumber;
    zone->SwapKeys(a, b, keypadTypeJyPad);
    // The mute and power-off roles travel with their keys too: the records
    // follow the keys, so a role left behind would sit on another key's
    // commands.
    for (auto [get, set] : {std::pair{&CJyPZone::GetMuteKey, &CJyPZone::SetMuteKey},
                            std::pair{&CJyPZone::GetPowerOffKey, &CJyPZone::SetPowerOffKey}}) {
        // The role is read once and only one branch may run; two separate tests on fresh values
        // would move the role to b and straight back. With the mute key at 5, swapping 5 and 9
        // leaves it at 9.
        const int role = (zone->*get)(keypadTypeJyPad);
        if (role == a) (zone->*set)(keypadTypeJyPad, b);
        else if (role == b) (zone->*set)(keypadTypeJyPad, a);
    }
    for (int slot = 0; slot < kSourceCount; ++slot) {
        // Slots without a source key are unused, and their records are left as they are.
        if (zone->GetSourceKey(slot) == -1) continue;
        // Both records are looked up before either is renumbered, as the change of m_nKey goes
        // past the bag's index. If only one exists it still moves, and the other key is left
        // without a record.
        CButtonData* ra = m_buttonBag.Find(zi, slot, 0, a);
        CButtonData* rb = m_buttonBag.Find(zi, slot, 0, b);
        if (ra) ra->m_nKey = static_cast<uint16_t>(b);
        if (rb) rb->m_nKey = static_cast<uint16_t>(a);
    }
    // Once for all slots, and needed before the next lookup, which would otherwise still find the
    // records under their old keys.
    m_buttonBag.RebuildIndex();
}

// ---- Priorities and key roles ---------------------------------------------------------------------

void CJyPDoc::SetSourcePriority(CJyPZone* zone, int slot, bool off)
{
    if (!zone || slot < 0 || slot >= kSourceCount) return;
    // The source's own key must keep priority on. With `off` true and own key 12, key 12 gets
    // false while key 13 gets true.
    const int own = zone->GetSourceKey(slot);
    for (int key = 0; key < kPriorityKeys; ++key) {
        // The mute and power-off keys keep the flag they have, in both directions.
        if (zone->IsMuteKey(key) || zone->IsPowerOffKey(key)) continue;
        // The flag lives in the record, so keys without one get one here, up to 128 per source.
        // The orphan sweep after the loop runs over the whole batch.
        CButtonData* r = FindOrCreateButtonData(zone->m_nZoneNumber, slot, 0, key, true);
        r->SetPriorityOff(key == own ? false : off);
    }
    RemoveOrphanButtons();
}

void CJyPDoc::OnPriorityOn()
{
    if (!m_pCurrentButtonData) return;
    m_pCurrentButtonData->SetPriorityOff(false);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CJyPDoc::OnPriorityOff()
{
    if (!GetCurrentZone() || !m_pCurrentButtonData || IsCurrentMuteOrPowerOffKey()) return;
    // A source key's flag is left as it is: its priority is not switched off here.
    if (!IsCurrentSourceKey()) m_pCurrentButtonData->SetPriorityOff(true);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CJyPDoc::OnForceSourcePriority(bool off)
{
    // `off` is the value of the flag, so the "on" command passes false and the "off" command true.
    CJyPZone* zone = GetCurrentZone();
    if (!zone || zone->GetCurrentSource() < 0) return;
    if (AfxMessageBox("This will affect EVERY KEY under this source!\n\nDo you want to continue?", kQuestion) != IDYES)
        return;
    SetSourcePriority(zone, zone->GetCurrentSource(), off);
    SetModifiedFlag(true);
    UpdateViews(HINT_CURRENT | HINT_PANEL);
}

void CJyPDoc::OnPunchPriority()
{
    CJyPZone* zone = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    if (!zone || !cur || IsCurrentSourceKey()) return;
    if (AfxMessageBox("This will affect the same key under every source!\n\nDo you want to continue?", kQuestion) !=
        IDYES)
        return;
    // Taken before the loop, which also writes the current key's own record.
    const bool off = cur->IsPriorityOff();
    // Only "on" may be spread from the mute or power-off key; "off" would break the rule that
    // OnPriorityOff keeps for them.
    if (off && IsCurrentMuteOrPowerOffKey()) return;
    const int zi = cur->m_nZone, key = cur->m_nKey;
    // Sources that have no key of their own are unused and get no record. For the others a missing
    // record is created to hold the flag.
    for (int slot = 0; slot < kSourceCount; ++slot)
        if (zone->GetSourceKey(slot) != -1) FindOrCreateButtonData(zi, slot, 0, key, true)->SetPriorityOff(off);
    SetModifiedFlag(true);
    UpdateViews(HINT_CURRENT);
}

void CJyPDoc::OnMuteKey()
{
    CJyPZone* zone = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    if (!zone || !cur || IsCurrentSourceKey()) return;
    const int key = cur->m_nKey;
    // A toggle: choosing the present mute key again just takes the role away. That needs no
    // question, but commands deleted when the role was given do not come back.
    if (zone->GetMuteKey(keypadTypeJyPad) == key) {
        zone->SetMuteKey(keypadTypeJyPad, -1);
    } else {
        if (AfxMessageBox("Commands can not exist on Mute (Relay) Keys!\n\nDo you want to continue and have the "
                          "command(s) deleted automatically?",
                          kQuestion) != IDYES)
            return;
        // Goes through every slot, even those without a source key, and creates nothing. From then
        // on KeyRefusal keeps new commands off this key.
        for (int slot = 0; slot < kSourceCount; ++slot)
            if (CButtonData* r = m_buttonBag.Find(zone->m_nZoneNumber, slot, 0, key)) r->m_macro.RemoveAll();
        // Only the record in hand: the other sources' records of the key keep
        // their flags (they hold no commands now, so no image carries them).
        if (cur->IsPriorityOff()) {
            AfxMessageBox("The Mute (Relay) Key must have Priority set to 'ON'. This change has been made.", MB_OK);
            cur->SetPriorityOff(false);
        }
        // One key can not hold both roles, so becoming the mute key ends its power-off role.
        if (zone->GetPowerOffKey(keypadTypeJyPad) == key) zone->SetPowerOffKey(keypadTypeJyPad, -1);
        zone->SetMuteKey(keypadTypeJyPad, key);
    }
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CJyPDoc::OnPowerOffKey()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || !m_pCurrentButtonData || IsCurrentSourceKey()) return;
    ToggleZonePowerOffKey(*zone, keypadTypeJyPad);
}

// ---- Icons and punching ----------------------------------------------------------------------------

void CJyPDoc::OnDeleteIcon()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || !m_pCurrentButtonData || !zone->GetJyPad() || GetEditMode() != keypadTypeJyPad) return;
    // -1 stands for no icon, and the menu rule then greys the command for this key.
    zone->GetJyPad()->SetKeyValue(m_pCurrentButtonData->m_nKey, -1);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CJyPDoc::OnPunchKeyCommands()
{
    CJyPZone* zone = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    if (!zone || !cur) return;
    CMacro copy;
    // The loop below also writes the current source's record, which is `cur` itself. The separate
    // copy keeps source and target of each CopyTo apart.
    cur->m_macro.CopyTo(copy);
    if (GetEditMode() == keypadTypeJyPad && IsCurrentSourceKey()) return;
    if (AfxMessageBox("This action will overwrite existing commands under this key for all other sources. Continue?",
                      kQuestion) != IDYES)
        return;
    const int zi = cur->m_nZone, key = cur->m_nKey;
    for (int slot = 0; slot < kSourceCount; ++slot)
        if (zone->GetSourceKey(slot) != -1) copy.CopyTo(FindOrCreateButtonData(zi, slot, 0, key, true)->m_macro);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CJyPDoc::OnDeleteKeyCommands()
{
    CMacro* macro = GetCurrentMacro();
    if (!macro) return;
    if (AfxMessageBox("This will delete all associated commands. Continue?", kQuestion) != IDYES) return;
    macro->RemoveAll();
    MacroChanged();
}

// ---- Jy-Code ---------------------------------------------------------------------------------------

std::array<uint8_t, 4> CJyPDoc::MakeJyCode(uint8_t codeGroup, int zoneIndex, int slot, int keypadAddress, int key)
{
    // Group 0x52, zone 2, slot 3, address 5 and key 17 give 0x52, 0x53, 0x25, 0x11. The second
    // byte keeps the group's upper half and puts the slot in the low three bits, so slot 9 would
    // read as 1. The third holds the zone in its upper and the address in its lower half; zone 16
    // would wrap to 0.
    return {
        codeGroup,
        static_cast<uint8_t>((codeGroup & 0xF0) | (slot & 7)),
        static_cast<uint8_t>(((zoneIndex * 16) | (keypadAddress & 0x0F)) & 0xFF),
        static_cast<uint8_t>(key & 0xFF),
    };
}

void CJyPDoc::OnTransmitJyCode()
{
    CJyPZone* zone = GetCurrentZone();
    CButtonData* key = m_pCurrentButtonData;
    if (!zone || !key) return;
    const int address = zone->GetCurrentKeypadAddress(keypadTypeJyPad);
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return;
    // Zone, address and source are all sent as zero before the code, unlike the macro test, which
    // sends the key's own.
    if (protocol.m_product == kProductCode) SendTestContext(protocol, 0, 0, 0);
    CWaitCursor wait;
    // Zone and source come from the selected record; only the address comes from the current zone.
    const std::array<uint8_t, 4> code = MakeJyCode(m_nCodeGroup, key->m_nZone, key->m_nSource, address, key->m_nKey);
    CJyCmd46 nec;
    // Nothing is sent unless the code could be generated.
    if (nec.GenerateNecCode(code[0], code[1], code[2], code[3], true)) nec.Test(protocol);
}

// ---- Program clipboard -----------------------------------------------------------------------------

void CJyPDoc::CopyKeyCommands(bool cut)
{
    CButtonData* cur = m_pCurrentButtonData;
    if (!cur) return;
    auto macro = std::make_unique<CMacro>();
    cur->m_macro.CopyTo(*macro);
    // The clipboard owns a copy of its own, so emptying the key below does not touch it. A cut
    // empties the key at once, not at the paste; the mode is kept so that the paste can clear the
    // clipboard.
    g_appClipboard.Set(cut ? CAppClipboard::modeCut : CAppClipboard::modeCopy, std::move(macro), nullptr,
                       kClipKeyCommands, 0);
    if (!cut) return;
    cur->m_macro.RemoveAll();
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CJyPDoc::OnCopySourceBank()
{
    CJyPZone* zone = GetCurrentZone();
    const int source = zone ? zone->GetCurrentSource() : -1;
    if (source < 0 || !zone->GetJyPad()) return;
    auto keys = std::make_unique<CButtonBag>();
    // The records are copied one by one into a bag the clipboard will own, so later edits of the
    // bank do not change what is pasted.
    for (const auto& r : m_buttonBag.Records()) {
        if (r->m_nZone != zone->m_nZoneNumber || r->m_nSource != source || r->m_nKey > kBankKeyLimit) continue;
        auto copy = std::make_unique<CButtonData>();
        r->CopyTo(*copy);
        keys->Add(std::move(copy));
    }
    auto pad = std::make_unique<CJyPad>();
    zone->GetJyPad()->CopyTo(*pad);
    // PasteSourceBank expects this order: the pad first, the bag second. The source key's number
    // goes along so that the paste can tell the bank's own key from the plain ones.
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(pad), std::move(keys), kClipSourceBank,
                       zone->GetSourceKey(source));
}

std::string CJyPDoc::GetPasteText()
{
    if (!m_pCurrentButtonData || !g_appClipboard.m_pObject) return {};
    if (g_appClipboard.m_nKind == kClipKeyCommands) return "Paste Key's Commands\tCtrl+V";
    // A bank is offered only on a source key, the same condition PasteSourceBank checks before it
    // does anything.
    if (g_appClipboard.m_nKind == kClipSourceBank && IsCurrentSourceKey()) return "Paste Source Bank Commands\tCtrl+V";
    return {};
}

void CJyPDoc::Paste()
{
    if (g_appClipboard.m_nKind == kClipKeyCommands) PasteKeyCommands();
    else if (g_appClipboard.m_nKind == kClipSourceBank) PasteSourceBank();
}

void CJyPDoc::PasteKeyCommands()
{
    CButtonData* cur = m_pCurrentButtonData;
    // Gives null both for an empty clipboard and for one holding another type, so one test below
    // covers both.
    const auto* macro = dynamic_cast<const CMacro*>(g_appClipboard.m_pObject.get());
    if (!GetCurrentZone() || !cur || !macro || g_appClipboard.m_nKind != kClipKeyCommands) return;
    // The key's commands are replaced: the rules see it empty. The mute key
    // takes no paste at all, an empty one included.
    CButtonData empty;
    empty.m_nZone = cur->m_nZone;
    empty.m_nKey = cur->m_nKey;
    // At least 1 is asked for, because KeyRefusal passes over its mute rule when nothing is to be
    // added.
    if (const int refusal = KeyRefusal(empty, std::max(macro->GetSize(), 1))) {
        ShowRefusal(refusal);
        return;
    }
    macro->CopyTo(cur->m_macro);
    // `macro` points into the clipboard, so clearing must wait until the copy is done. Cut
    // commands can be pasted once, copied ones again and again.
    if (g_appClipboard.IsCut()) g_appClipboard.Clear();
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

void CJyPDoc::PasteSourceBank()
{
    CJyPZone* zone = GetCurrentZone();
    const auto* pad = dynamic_cast<const CJyPad*>(g_appClipboard.m_pObject.get());
    const auto* keys = dynamic_cast<const CButtonBag*>(g_appClipboard.m_pSecondObject.get());
    if (!zone || !pad || !keys || !zone->GetJyPad() || g_appClipboard.m_nKind != kClipSourceBank ||
        !IsCurrentSourceKey())
        return;
    if (AfxMessageBox("1) This Keypad is assumed to be configured exactly the same as the Keypad which was the source "
                      "of the 'Copy...' action.\n\n2) Every button will be overwritten.\n\n\tDo you want to continue "
                      "with this action?\t",
                      MB_YESNO | MB_DEFBUTTON1) != IDYES)
        return;
    const int zi = zone->m_nZoneNumber, source = zone->GetCurrentSource();
    const int copiedSourceKey = g_appClipboard.m_nExtra;
    // The bank is emptied first, so keys the copied bank has no record for end up without
    // commands, and the limit check below starts from zero. Keys above 64 keep theirs.
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nZone == zi && r->m_nSource == source && r->m_nTier == 0 && r->m_nKey <= kBankKeyLimit)
            r->m_macro.RemoveAll();
    // Each key through the placement rules; each refusal is told once.
    bool refused[3] = {};
    for (const auto& from : keys->Records()) {
        const bool ownKey = from->m_nKey == copiedSourceKey;
        // A plain key of the copied bank that is a source key here would
        // overwrite that source's own macro (or be swept away).
        if (!ownKey && zone->FindSourceOfKey(from->m_nKey) >= 0) continue;
        // The copied bank's own key lands on the source key of the target. Copied from source key
        // 10 to a source on key 12, record 10 goes to key 12, while the copied record 12 was
        // skipped above.
        const int key = ownKey ? zone->GetSourceKey(source) : from->m_nKey;
        CButtonData* to = FindOrCreateButtonData(zi, source, 0, key, true);
        // A refused key stays empty and the rest go on. An empty record asks for 0 commands and so
        // passes even on the mute key.
        if (const int refusal = KeyRefusal(*to, from->m_macro.GetSize())) {
            refused[refusal] = true;
            continue;
        }
        from->m_macro.CopyTo(to->m_macro);
    }
    RemoveOrphanButtons();
    CJyPad* target = zone->GetJyPad();
    for (const auto& button : target->GetKeys()) {
        const int key = button->m_nKeyNumber;
        if (zone->FindSourceOfKey(key) >= 0) continue;
        // A key the copied pad lacks gets -1 and so loses its icon here.
        const int icon = pad->FindKey(key) ? pad->GetKeyValue(key) : -1;
        // Icons of the source group are not taken over; the key keeps the one it has. The test
        // lets -1 through, since shifting it does not give 1.
        if ((icon >> 16) != kSourceIconGroup) button->m_nIconImageId = icon;
    }
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
    // The messages wait until the paste is complete, and however many keys were refused, each
    // reason appears once.
    for (int refusal : {1, 2})
        if (refused[refusal]) ShowRefusal(refusal);
}

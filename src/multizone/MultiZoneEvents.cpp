// Event records, the orphan sweep of key records, the default A/V routing of a
// zone and the remapping of routing, level and tone commands when macros move
// to another zone or source.
#include "commands/Commands.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/EventKeys.h"

#include <algorithm>

namespace {

// Must equal the base the compiler uses for its select keys and output selections.
constexpr int kSelectKeyBase = 0x30;
// Eight slots with up to three outputs each; the low three bits of an id are its slot.
constexpr int kSourceIdCount = 24;
constexpr int kKeyTiers = 3;

// A negative number on either side means that this part of the routing stays as it is.
bool Remappable(int from, int to) { return from >= 0 && to >= 0; }

} // namespace

// ---- Orphan sweep ---------------------------------------------------------------

void CQRV66Doc::RemoveOrphanButtons() { SweepOrphanButtons(); }

void CQRV88Doc::RemoveOrphanButtons() { SweepOrphanButtons(); }

// Works by mark and sweep: every use count is set to 0, each event, button and key the project
// still has claims its record, and records left at 0 are removed. Answers whether records were
// added or removed, a use count differs or a macro was emptied.
bool CQRV66Doc::SweepKeyRecords(int firstSourceEvent)
{
    CButtonBag& bag = m_buttonBag;
    bag.RebuildIndex();
    const int oldSize = bag.GetSize();
    // The old counts by position, to tell at the end whether the claims came out differently.
    std::vector<uint8_t> before(oldSize);
    for (int i = 0; i < oldSize; ++i) {
        before[i] = bag.GetAt(i)->m_nUseCount;
        bag.GetAt(i)->m_nUseCount = 0;
    }
    bool changed = false;

    // One more use of a record, created when missing. The count is kept here
    // rather than left to the lookup, so that it counts the claims exactly.
    auto claim = [&](int zone, int source, int tier, int key) {
        const CButtonData* existing = bag.Find(zone, source, tier, key);
        const int uses = existing ? existing->m_nUseCount : 0;
        CButtonData* r = FindOrCreateButtonData(zone, source, tier, key, true);
        // Stops at 255, because a count that wrapped to 0 would make a used record an orphan.
        if (r) r->m_nUseCount = static_cast<uint8_t>(std::min(uses + 1, 255));
    };
    auto count = [](CButtonData* r) {
        if (r && r->m_nUseCount < 255) ++r->m_nUseCount;
    };
    auto event = [&](int zone, int source, int key) {
        CButtonData* r = FindOrCreateButtonData(zone, source, kEventTier, key, true);
        // Set rather than added to, so an event record reads 1 however often it is asked for.
        if (r) r->m_nUseCount = 1;
    };

    // The bound is inclusive: with eight sources the records run from firstSourceEvent to 8, which
    // is nine when it starts at 0.
    for (int s = firstSourceEvent; s <= m_nSourceCount; ++s) event(0, s, kEventSystemOff);
    for (int s = firstSourceEvent; s <= m_nSourceCount; ++s) event(0, s, kEventSystemOn);
    for (int z = 0; z < m_nZonesPerUnit; ++z) event(z, 0, kEventZoneOn);
    for (int z = 0; z < m_nZonesPerUnit; ++z) event(z, 0, kEventZoneOff);
    // Claimed only while the jack is a doorbell. Once it is not, the record stays at 0 and the
    // sweep removes it with its macro.
    if (m_bJack1Doorbell) event(0, 0, kEventDoorbell1);
    if (m_bJack2Doorbell) event(0, 0, kEventDoorbell2);
    for (int z = 0; z < m_nZonesPerUnit; ++z) event(z, 0, kEventPartyMode);

    for (int i = 0; i < m_nZonesPerUnit; ++i) {
        CJyPZone* zone = FindZone(i);
        if (!zone) continue;

        // Virtual buttons of plain sources; the lists of other kinds hold
        // the commands of their adapters, not keys.
        for (const auto& list : zone->GetVirtualButtonLists()) {
            if (GetSourceKind(list->m_nSourceId) != kSourceNormal) continue;
            const Bytes ids = list->m_commandIds;
            for (uint8_t c : ids)
                for (int t = 0; t < kKeyTiers; ++t) claim(i, list->m_nSourceId, t, c);
        }

        // The keys of a graphic keypad under every source it selects. The
        // physical source key keeps no commands: its macro lives on the
        // source-select key.
        auto graphicKeys = [&](const std::vector<int>& keys) {
            for (int s = 0; s < m_nSourceCount && s < CJyPZone::kSourceSlots; ++s) {
                const int k = zone->GetSourceKey(s);
                // A slot without a key on this zone cannot be selected, so the keypad claims
                // nothing under it.
                if (k == -1) continue;
                claim(i, s, 0, kSelectKeyBase + s);
                // Looked up without creating it. Emptying its macro counts as a change, though the
                // number of records stays the same.
                if (CButtonData* own = bag.Find(i, s, 0, k)) {
                    count(own);
                    if (!own->m_macro.IsEmpty()) {
                        own->m_macro.RemoveAll();
                        changed = true;
                    }
                }
                for (int key : keys) {
                    // Source keys were handled above through the select key and get no records for
                    // the tiers.
                    if (IsSourceKey(i, key)) continue;
                    for (int t = 0; t < kKeyTiers; ++t) claim(i, s, t, key);
                }
            }
        };
        if (const CJyPad* pad = zone->GetJyPad()) {
            std::vector<int> keys;
            for (const auto& b : pad->GetKeys()) {
                // With an infrared window fitted, this key number is no button and claims no
                // records.
                if (b->m_nKeyNumber == CJyPad::kInfraredKey && pad->HasInfraredWindow()) continue;
                keys.push_back(b->m_nKeyNumber);
            }
            graphicKeys(keys);
        }
        if (const CDLVP* dlvp = zone->GetDLVP()) {
            std::vector<int> keys;
            for (int n = 0; n < dlvp->GetKeyCount(); ++n)
                if (int code = dlvp->GetKeyCodeAt(n); code >= 0) keys.push_back(code);
            graphicKeys(keys);
        }

        // A VEXA keypad keeps what it has; nothing is created for it.
        if (const CVEXA3* vexa = zone->GetVEXA3()) {
            for (int id = 0; id < kSourceIdCount; ++id) {
                if (!zone->IsSourceUsed(id)) continue;
                // The last argument is false, so a missing record stays missing and count skips
                // the null.
                for (int t = 0; t < kKeyTiers; ++t) count(FindOrCreateButtonData(i, id, t, kSelectKeyBase + id, false));
                for (int n = 0; n < vexa->GetKeyCount(); ++n) {
                    int code = vexa->GetKeyCodeAt(n);
                    if (code < 0) continue;
                    for (int t = 0; t < kKeyTiers; ++t) count(FindOrCreateButtonData(i, id, t, code, false));
                }
            }
        }
    }

    // Equal sizes mean that no record was created, as none has been removed yet. The positions
    // still match before[], and the counts can be compared one by one.
    if (bag.GetSize() != oldSize) changed = true;
    for (int i = 0; i < oldSize && !changed; ++i)
        if (bag.GetAt(i)->m_nUseCount != before[i]) changed = true;

    // Collected first, because removing a record inside the loop would disturb the list being
    // walked.
    std::vector<const CButtonData*> orphans;
    for (const auto& r : bag.Records())
        if (r->m_nUseCount == 0) orphans.push_back(r.get());
    for (const CButtonData* r : orphans) {
        // Cleared before the record goes, or the document would keep pointing at a deleted one.
        if (r == m_pCurrentButtonData) m_pCurrentButtonData = nullptr;
        bag.Remove(r);
        changed = true;
    }
    bag.RebuildIndex();
    return changed;
}

// ---- Default routing ----------------------------------------------------------------

std::unique_ptr<CJyCommand> CQRV66Doc::MakeBuiltInCommand(uint8_t opcode) const
{
    // An opcode outside the list gives null. The cases are character codes: 0x49 is 'I' and 0x56
    // is 'V', as the routing code below writes them.
    std::unique_ptr<CJyCommand> cmd;
    switch (opcode) {
    case 0x49: cmd = std::make_unique<CJyCmd49>(); break;
    case 0x4C: cmd = std::make_unique<CJyCmd4C>(); break;
    case 0x56: cmd = std::make_unique<CJyCmd56>(); break;
    case 0x57: cmd = std::make_unique<CJyCmd57>(); break;
    case 0x58: cmd = std::make_unique<CJyCmd58>(); break;
    case 0x62: cmd = std::make_unique<CJyCmd62>(); break;
    case 0x63: cmd = std::make_unique<CJyCmd63>(); break;
    case 0xA1: cmd = std::make_unique<CJyCmdA1>(); break;
    case 0xA3: cmd = std::make_unique<CJyCmdA3>(); break;
    default: return nullptr;
    }
    cmd->m_strBrand = "Corvalen";
    cmd->m_strComponent = m_strBuiltInModel;
    cmd->m_strModel = m_strModelName;
    cmd->m_nTargetAddress = static_cast<uint8_t>(m_nProductCode);
    cmd->m_nSubAddress = 0;
    return cmd;
}

// Gives the select key of every source id in the zone fresh routing at the front of its macro.
// With video 0 only audio is routed, with 1 the picture follows the same slot, and with 2 the
// slots 0 and 1 get Clear as their picture.
void CQRV66Doc::PlaceRoutingCommands(int zoneId, int video)
{
    if (!FindZone(zoneId)) return;
    for (int id = 0; id < kSourceIdCount; ++id) {
        // All outputs of a source route its slot: ids 1, 9 and 17 give slot 1.
        const int slot = id < 8 ? id : (id & 7);
        CButtonData* key = FindOrCreateButtonData(zoneId, id, 0, kSelectKeyBase + id, true);
        if (!key) continue;
        CMacro& macro = key->m_macro;
        // Runs from the end, so a removal does not shift commands still to be checked. Every old
        // 'I' and 'V' goes, whichever zone it was for, and the other commands keep their order.
        for (int i = macro.GetSize() - 1; i >= 0; --i) {
            uint8_t op = macro.GetAt(i)->GetOpcode();
            if (op == 'I' || op == 'V') macro.RemoveAt(i);
        }
        auto audio = MakeBuiltInCommand('V');
        // The cast relies on MakeBuiltInCommand answering a CJyCmd56 for 'V', and the one below on
        // a CJyCmd49 for 'I'.
        auto* v = static_cast<CJyCmd56*>(audio.get());
        v->m_nZone = static_cast<uint8_t>(zoneId);
        v->m_nSource = static_cast<uint8_t>(slot);
        v->UpdateName();
        macro.InsertAt(0, std::move(audio));
        if (video == 0) continue;
        auto picture = MakeBuiltInCommand('I');
        auto* vi = static_cast<CJyCmd49*>(picture.get());
        vi->m_nZone = static_cast<uint8_t>(zoneId);
        // The built-in tuners have no picture.
        vi->m_nSource = video == 2 && slot <= 1 ? CZoneSourceCmd::kClear : static_cast<uint8_t>(slot);
        vi->UpdateName();
        // Inserted at 0 after the audio, so the macro starts with the picture, then the audio,
        // then what was there before.
        macro.InsertAt(0, std::move(picture));
    }
    // The loop made select keys for all 24 ids; the sweep drops those that nothing uses.
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

void CQRV66Doc::PlaceDefaultAVRouting(int zoneId) { PlaceRoutingCommands(zoneId, 1); }
void CQRV64Doc::PlaceDefaultAVRouting(int zoneId) { PlaceRoutingCommands(zoneId, 0); }
void CQRV88Doc::PlaceDefaultAVRouting(int zoneId) { PlaceRoutingCommands(zoneId, 2); }

void CQRV66Doc::OnPlaceDefaultAVRouting()
{
    // The routing marks the document modified itself; a second mark would
    // leave an undo step that changes nothing.
    if (CJyPZone* zone = GetCurrentZone()) PlaceDefaultAVRouting(zone->m_nZoneNumber);
}

// ---- Remap ------------------------------------------------------------------------------

namespace {
// Moves only a command aimed at the old zone; one that controls another zone stays there.
template <class Cmd>
void RemapZone(Cmd& c, int oldZone, int newZone)
{
    if (Remappable(oldZone, newZone) && c.m_nZone == oldZone) c.m_nZone = static_cast<uint8_t>(newZone);
}

// 'V' (and 'I' on the QRV-66): zone and source independently.
void RemapZoneSource(CJyCommand* cmd, int oldZone, int newZone, int oldSource, int newSource)
{
    // A command of another class is left alone, even if its opcode led here.
    auto* c = dynamic_cast<CZoneSourceCmd*>(cmd);
    if (!c) return;
    RemapZone(*c, oldZone, newZone);
    if (Remappable(oldSource, newSource) && c->m_nSource == oldSource) c->m_nSource = static_cast<uint8_t>(newSource);
}

void RemapLevelOrTone(CJyCommand* cmd, int oldZone, int newZone)
{
    if (auto* w = dynamic_cast<CJyCmd57*>(cmd)) RemapZone(*w, oldZone, newZone);
    else if (auto* x = dynamic_cast<CJyCmd58*>(cmd)) RemapZone(*x, oldZone, newZone);
}
} // namespace

// Commands with other opcodes keep their target and only have their name set again.
void CQRV66Doc::RemapRoutingCommand(CJyCommand* cmd, int oldZone, int newZone, int oldSource, int newSource)
{
    if (!cmd) return;
    const uint8_t op = cmd->GetOpcode();
    if (op == 'V' || op == 'I') RemapZoneSource(cmd, oldZone, newZone, oldSource, newSource);
    else if (op == 'W' || op == 'X') RemapLevelOrTone(cmd, oldZone, newZone);
    NameBuiltInCommand(cmd);
}

// An 'I' command is not remapped here; the default routing of this model places none either.
void CQRV64Doc::RemapRoutingCommand(CJyCommand* cmd, int oldZone, int newZone, int oldSource, int newSource)
{
    if (!cmd) return;
    const uint8_t op = cmd->GetOpcode();
    if (op == 'V') RemapZoneSource(cmd, oldZone, newZone, oldSource, newSource);
    else if (op == 'W' || op == 'X') RemapLevelOrTone(cmd, oldZone, newZone);
    NameBuiltInCommand(cmd);
}

// Differs from the other models in the picture of tuner slots and in the tuner commands 'b' and
// 'c', whose tuner number moves with the source.
void CQRV88Doc::RemapRoutingCommand(CJyCommand* cmd, int oldZone, int newZone, int oldSource, int newSource)
{
    if (!cmd) return;
    const bool sources = Remappable(oldSource, newSource);
    switch (cmd->GetOpcode()) {
    case 'I':
        if (auto* c = dynamic_cast<CJyCmd49*>(cmd)) {
            RemapZone(*c, oldZone, newZone);
            if (!sources) break;
            // Tuner slots have no picture: their video is Clear, and a move
            // between a tuner and another source swaps Clear and the slot.
            const int oldSlot = oldSource % 8;
            // From source 1 to source 10 the slots are 1 and 2, so Clear becomes 2. From source 3
            // to source 0 a picture of slot 3 becomes Clear. Between two tuners Clear stays.
            const int newSlot = newSource % 8;
            if (oldSlot <= 1) {
                if (c->m_nSource == CZoneSourceCmd::kClear && newSlot >= 2) c->m_nSource = static_cast<uint8_t>(newSlot);
            } else if (c->m_nSource == oldSlot) {
                c->m_nSource = newSlot <= 1 ? CZoneSourceCmd::kClear : static_cast<uint8_t>(newSlot);
            }
        }
        break;
    case 'V': RemapZoneSource(cmd, oldZone, newZone, oldSource, newSource); break;
    case 'W':
    case 'X': RemapLevelOrTone(cmd, oldZone, newZone); break;
    case 'b':
        if (auto* c = dynamic_cast<CJyCmd62*>(cmd)) {
            RemapZone(*c, oldZone, newZone);
            // The tuner changes only when the new source is itself 0 or 1; otherwise the command
            // keeps the tuner it had.
            if (sources && c->m_nTuner == oldSource && newSource <= 1) c->m_nTuner = static_cast<uint8_t>(newSource);
        }
        break;
    case 'c':
        // Only the tuner is remapped here; unlike 'b', no zone is changed.
        if (auto* c = dynamic_cast<CJyCmd63*>(cmd))
            if (sources && c->m_nTuner == oldSource && newSource <= 1) c->m_nTuner = static_cast<uint8_t>(newSource);
        break;
    default: break;
    }
    NameBuiltInCommand(cmd);
}

void CQRV66Doc::RemapMacro(CMacro* macro, int oldZone, int newZone, int oldSource, int newSource)
{
    if (!macro) return;
    // A power condition runs the very command it wraps: that command's routing
    // moves with the key as a plain one's does (the wrapper's name follows it).
    for (const auto& cmd : macro->Commands()) {
        CJyCommand* routed = cmd.get();
        // If there is no inner command, the wrapper itself is passed on; its opcode matches no
        // routing case, so only its name is set.
        if (routed->GetOpcode() == 0x4B)
            if (CJyCommand* inner = static_cast<CJyCmd4B*>(routed)->GetInnermostCommand()) routed = inner;
        RemapRoutingCommand(routed, oldZone, newZone, oldSource, newSource);
    }
}

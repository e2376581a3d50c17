/*
 * Answers the keypad views' questions from plain values, with nothing painted here. A drag runs
 * through KeypadDrag from Press over Move to Release, while IsDropCandidate judges the key under
 * the pointer. For the source panel, PanelRowAt turns a point into a row, PanelInsertMark shows
 * where a dragged row would land, and MoveVirtualButtonListTo carries the move out; the last two
 * must agree on which side of the target that is.
 */
#include "model/KeypadViewRules.h"

#include "model/CJyPad.h"
#include "platform/text/Text.h"

#include <algorithm>

PictureSize JyPadPictureSize(const CJyPad& pad)
{
    int highest = -1;
    for (int plate = 0; plate < 3; ++plate) highest = std::max(highest, pad.GetPlatePosition(plate));
    // Position -1 marks a plate the pad lacks, so a pad without plates has no picture. Otherwise
    // the width is one pitch per column less the gap after the last: a single plate at position 2
    // still takes three pitches minus that gap.
    if (highest < 0) return {};
    // Plates stand at their positions, gaps included.
    return {CJyPad::kColumnPitch * (highest + 1) - (CJyPad::kColumnPitch - CJyPad::kPlateWidth), CJyPad::kPlateHeight};
}

PictureSize KeypadPictureSize(int mode, const CJyPZone* zone)
{
    if (!zone) return {};
    switch (mode) {
    case keypadTypeJyPad:
        return zone->GetJyPad() ? JyPadPictureSize(*zone->GetJyPad()) : PictureSize{};
    case keypadTypeDLVP:
        if (!zone->GetDLVP()) return {};
        return zone->GetDLVP()->GetVariant() == CDLVP::variantDLVP21 ? PictureSize{440, 260} : PictureSize{300, 260};
    case keypadTypeVEXA3:
        return zone->GetVEXA3() ? PictureSize{360, 270} : PictureSize{};
    default:
        return {};
    }
}

int KeypadViewScale(int screenWidth)
{
    // The limits belong to the larger scale: 699 gives 70, 700 gives 85 and 900 gives 100.
    if (screenWidth < 700) return 70;
    if (screenWidth < 900) return 85;
    return 100;
}

std::string KeypadViewTitle(int mode, int dlvpVariant, int zoneNumber, int address, const std::string& name)
{
    const char* family = nullptr;
    switch (mode) {
    case keypadTypeJyPad: family = "Jy-Pad"; break;
    case keypadTypeDLVP: family = dlvpVariant == CDLVP::variantDLVP21 ? "DLVP-2.1" : "DLVP-1.1"; break;
    case keypadTypeVEXA3: family = "VEXA-3.1/Free"; break;
    default: return {};
    }
    // Zones count from 0 but show from 1, and the address is hexadecimal: zone 0, address 10 reads
    // "Zone 1, Address A".
    std::string title = Format("%s - Zone %d, Address %X", family, zoneNumber + 1, unsigned(address));
    if (!name.empty()) title += " (" + name + ")";
    return title;
}

void SetKeyMark(CImageAttributes& a, KeyMark mark, bool hasCommands)
{
    // Only the mute or power-off mark and the current-source mark depend on hasCommands, being
    // weaker on a key without commands.
    switch (mark) {
    case KeyMark::empty: SetDimMatrix(a, 0.6f); break;
    case KeyMark::muteOrPowerOff: SetGreenTintMatrix(a, hasCommands ? 0.95f : 0.7f); break;
    case KeyMark::currentSource: SetRedTintMatrix(a, hasCommands ? 1.0f : 0.75f); break;
    case KeyMark::currentKey:
    case KeyMark::drag: SetBlueTintMatrix(a, 1.0f); break;
    case KeyMark::swap: SetMagentaTintMatrix(a, 0.8f); break;
    }
}

const PanelRow* PanelRowAt(const std::vector<PanelRow>& rows, int x, int y)
{
    for (const PanelRow& r : rows)
        if (r.rect.Contains(x, y)) return &r;
    return nullptr;
}

RECT PanelInsertMark(const std::vector<PanelRow>& rows, int fromList, int toList)
{
    const PanelRow* from = nullptr;
    const PanelRow* to = nullptr;
    for (const PanelRow& r : rows) {
        if (r.listIndex == fromList) from = &r;
        if (r.listIndex == toList) to = &r;
    }
    if (!from || !to || from == to) return {};
    // A list moved down ends up behind its target, because the lists between shift up, so the mark
    // lies on the target's lower edge. For a target row from 27 to 45 that is the band 43 to 45; a
    // list moved up gets 27 to 29.
    if (to->rect.top > from->rect.top) return {to->rect.left, to->rect.bottom - 2, to->rect.right, to->rect.bottom};
    return {to->rect.left, to->rect.top, to->rect.right, to->rect.top + 2};
}

bool MoveVirtualButtonListTo(CJyPZone& zone, int from, int to)
{
    const auto& lists = zone.GetVirtualButtonLists();
    const int n = int(lists.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return false;
    // The zone owns the lists; moving their contents reorders them in place.
    VirtualButtonList moved = std::move(*lists[from]);
    // With lists A B C D, moving 1 to 3 sets B aside, copies C and D one index down by moving
    // them, and puts B at 3: A C D B. The list objects stay where they are, so a pointer taken
    // earlier to one of them now sees another list's contents.
    if (from < to)
        for (int i = from; i < to; ++i) *lists[i] = std::move(*lists[i + 1]);
    else
        for (int i = from; i > to; --i) *lists[i] = std::move(*lists[i - 1]);
    *lists[to] = std::move(moved);
    return true;
}

namespace {
constexpr int32_t kSourceFace = 0x10000;
constexpr int32_t kPlainFace = 0x20000;
} // namespace

bool IsDropCandidate(int mode, int dlvpVariant, const DropKey& dragged, const DropKey& target)
{
    if (target.key < 0 || dragged.key < 0) return false;
    bool sameFace = target.face == dragged.face;
    // The exception runs one way: a plain face dragged onto a source face is still refused.
    if (!sameFace && mode == keypadTypeJyPad && dragged.face == kSourceFace && target.face == kPlainFace) sameFace = true;
    if (!sameFace) return false;
    // One barred key on either side is enough to refuse. Two source keys, or two plain ones, may
    // still swap there when their faces match.
    if (mode == keypadTypeDLVP && dlvpVariant == CDLVP::variantDLVP21 && dragged.isSource != target.isSource) {
        auto barred = [](int k) { return k == 0x19 || k == 0x1A; };
        if (barred(dragged.key) || barred(target.key)) return false;
    }
    return true;
}

void KeypadDrag::Press(POINT p, bool onKey, bool keypadMode)
{
    if (!onKey || !keypadMode || m_state != idle) return;
    // A press at x 50 gives the edges 40 and 60, so a move to 60 stays armed and one to 61 starts
    // the drag.
    m_threshold = RECT{p.x, p.y, p.x, p.y}.Inflate(10);
    m_state = armed;
}

bool KeypadDrag::Move(POINT p, bool leftButtonOnly)
{
    if (!leftButtonOnly || m_state != armed) return false;
    // The threshold includes its edges.
    if (p.x >= m_threshold.left && p.x <= m_threshold.right && p.y >= m_threshold.top && p.y <= m_threshold.bottom)
        return false;
    m_state = dragging;
    return true;
}

bool KeypadDrag::Release()
{
    // The state must be read before it is reset, or a finished drag would look like a mere click.
    const bool was = m_state == dragging;
    m_state = idle;
    return was;
}

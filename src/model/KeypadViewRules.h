#pragma once
// What the keypad views decide without drawing: picture sizes, the display
// scale, frame titles, the marks of the keys, the rows of the VEXA source
// panel, the drag state machine and which keys a dragged key may drop on.
#include "model/KeypadLayouts.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/ImageAttributes.h"

#include <string>
#include <vector>

class CJyPad;
class CJyPZone;

struct PictureSize {
    int cx = 0, cy = 0;
    bool operator==(const PictureSize&) const = default;
};

// The picture of the zone's keypad of the edit mode's family; 0 x 0 in any
// other mode or without that keypad. A Jy-Pad is as wide as its rightmost
// plate reaches.
PictureSize KeypadPictureSize(int mode, const CJyPZone* zone);
PictureSize JyPadPictureSize(const CJyPad& pad);

// Display scale in percent: 100, 85 below 900 pixels of screen width, 70
// below 700. Lengths scale in integers (360 at 70 % is 252).
int KeypadViewScale(int screenWidth);
inline int ScaleLength(int length, int percent) { return length * percent / 100; }

// The frame title of the keypad at `address` (zone number from 0); empty for
// a mode without a keypad family.
std::string KeypadViewTitle(int mode, int dlvpVariant, int zoneNumber, int address, const std::string& name);

// Marks drawn over keys, each a colour matrix.
enum class KeyMark { empty, muteOrPowerOff, currentSource, currentKey, drag, swap };
void SetKeyMark(CImageAttributes& attributes, KeyMark mark, bool hasCommands);

// The rows of the VEXA source panel: 137 x 18 from (20, 9), one per list
// of the zone whose source is assigned, in the zone's order. Drawing, hit
// tests and row drags all use these rows.
struct PanelRow {
    int listIndex = -1;   // in the zone's virtual button lists
    int sourceId = -1;
    RECT rect;
};
constexpr int kPanelLeft = 20, kPanelTop = 9, kPanelRight = 157, kPanelRowHeight = 18;
template <class Assigned>
std::vector<PanelRow> VexaPanelRows(const CJyPZone& zone, Assigned assigned);
// The row containing the point; null outside every row.
const PanelRow* PanelRowAt(const std::vector<PanelRow>& rows, int x, int y);
// The 2-unit band at the bottom of row `to` when it lies below `from`, at
// its top when above; empty when they are the same or either is missing.
RECT PanelInsertMark(const std::vector<PanelRow>& rows, int fromList, int toList);
// Moves the zone's list at `from` to `to` (both list indices); false when
// nothing moved.
bool MoveVirtualButtonListTo(CJyPZone& zone, int from, int to);

// A key may drop on another of the same face. On a Jy-Pad a dragged source
// face may also drop on a plain key's face; on a DLVP-2.1 the keys 0x19 and
// 0x1A never swap with a key of the other kind (source and plain).
struct DropKey {
    int key = -1;
    int face = -1;
    bool isSource = false;
};
bool IsDropCandidate(int mode, int dlvpVariant, const DropKey& dragged, const DropKey& target);

// Left-button drag: idle, armed (pressed on a key), dragging (moved out of
// the 10-unit threshold around the press point).
class KeypadDrag {
public:
    enum State { idle, armed, dragging };
    State GetState() const { return m_state; }
    // Arms when pressed on a key in a keypad mode and not busy already.
    void Press(POINT p, bool onKey, bool keypadMode);
    // True once when the move leaves the threshold while armed; only moves
    // with the left button alone count.
    bool Move(POINT p, bool leftButtonOnly);
    // Back to idle; true when a drag was under way.
    bool Release();
    void Cancel() { m_state = idle; }
    const RECT& Threshold() const { return m_threshold; }

private:
    State m_state = idle;
    RECT m_threshold{};
};

// What a keypad view shows of a drag, for the document's drawers.
struct KeypadDragFeedback {
    int dragKey = -1;     // -1: no drag
    int dropKey = -1;     // -1: none
    int dragFace = -1;
    int dragIcon = -1;
    POINT dragPos{};      // top-left of the floating key
};
class KeypadViewState {
public:
    virtual ~KeypadViewState() = default;
    virtual const KeypadDragFeedback& GetDragFeedback() const = 0;
};

// ---- template ------------------------------------------------------------------------------
#include "model/CJyPZone.h"

template <class Assigned>
std::vector<PanelRow> VexaPanelRows(const CJyPZone& zone, Assigned assigned)
{
    std::vector<PanelRow> rows;
    int y = kPanelTop;
    const auto& lists = zone.GetVirtualButtonLists();
    for (size_t i = 0; i < lists.size(); ++i) {
        const int id = lists[i]->m_nSourceId;
        if (!assigned(id)) continue;
        rows.push_back(PanelRow{int(i), id, RECT{kPanelLeft, y, kPanelRight, y + kPanelRowHeight}});
        y += kPanelRowHeight;
    }
    return rows;
}

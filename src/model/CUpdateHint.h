#pragma once
// The hint object of every view update: flag bits saying what changed and,
// with HINT_RECT, the area to repaint.
#include "platform/archive/CObject.h"

#include <cstdint>

enum : uint32_t {
    HINT_CURRENT = 0x01,     // the current element or key changed
    HINT_PANEL = 0x02,       // touch-panel design view
    HINT_KEYPAD_A = 0x04,
    HINT_KEYPAD_B = 0x08,
    HINT_STRUCTURE = 0x10,   // project tree rebuilt
    HINT_THEME = 0x20,
    HINT_MACRO = 0x40,       // a macro changed
    HINT_RECT = 0x80,        // repaint only the rectangle
    HINT_ALL = 0xFFFFFFFFu,
};

struct HintRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const HintRect&) const = default;
};

class CUpdateHint : public CObject {
    DECLARE_DYNAMIC(CUpdateHint)
public:
    explicit CUpdateHint(uint32_t flags = 0) : m_dwFlags(flags) {}
    CUpdateHint(uint32_t flags, const HintRect& rect) : m_dwFlags(flags), m_rect(rect) {}
    bool Has(uint32_t bits) const { return (m_dwFlags & bits) != 0; }

    uint32_t m_dwFlags;
    HintRect m_rect;
};

// The hint flags of an update, or `none` when the update carries no hint.
inline uint32_t HintFlags(const CObject* pHint, uint32_t none = 0)
{
    if (!pHint || !pHint->IsKindOf(RUNTIME_CLASS(CUpdateHint))) return none;
    return static_cast<const CUpdateHint*>(pHint)->m_dwFlags;
}

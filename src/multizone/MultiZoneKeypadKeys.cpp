// The keys of the keypad the edit mode shows, by family.
#include "multizone/MultiZoneKeypadKeys.h"

#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"

// The Jy-Pad image id is worked out from the key number alone, so FindKey must first confirm that
// the pad has the key. The other two keypads are asked directly. Modes without a keypad give -1.
int MultiZoneKeypadKeys::KeyFace(const CJyPZone& zone, int key) const
{
    switch (m_doc.m_nEditMode) {
    case keypadTypeJyPad: return zone.GetJyPad() && zone.GetJyPad()->FindKey(key) ? GetJyPadKeyImageId(key) : -1;
    case keypadTypeDLVP: return zone.GetDLVP() ? zone.GetDLVP()->GetKeyImageId(key) : -1;
    case keypadTypeVEXA3: return zone.GetVEXA3() ? zone.GetVEXA3()->GetKeyImageId(key) : -1;
    default: return -1;
    }
}

// Returns the value stored for the key, which is the icon placed on it, whereas KeyFace returns
// the image of the key itself.
int MultiZoneKeypadKeys::KeyIcon(const CJyPZone& zone, int key) const
{
    switch (m_doc.m_nEditMode) {
    case keypadTypeJyPad: return zone.GetJyPad() ? zone.GetJyPad()->GetKeyValue(key) : -1;
    case keypadTypeDLVP: return zone.GetDLVP() ? zone.GetDLVP()->GetKeyValue(key) : -1;
    case keypadTypeVEXA3: return zone.GetVEXA3() ? zone.GetVEXA3()->GetKeyValue(key) : -1;
    default: return -1;
    }
}

int MultiZoneKeypadKeys::KeyAt(const CJyPZone& zone, int x, int y) const
{
    switch (m_doc.m_nEditMode) {
    case keypadTypeJyPad: return zone.GetJyPad() ? zone.GetJyPad()->HitTest(x, y) : -1;
    case keypadTypeDLVP: return zone.GetDLVP() ? zone.GetDLVP()->HitTest(x, y) : -1;
    case keypadTypeVEXA3: return zone.GetVEXA3() ? zone.GetVEXA3()->HitTest(x, y) : -1;
    default: return -1;
    }
}

// Without a keypad this returns (0, 0), which looks the same as a key in the top-left corner, so
// callers must know beforehand that the keypad exists.
POINT MultiZoneKeypadKeys::KeyPosition(const CJyPZone& zone, int key) const
{
    switch (m_doc.m_nEditMode) {
    case keypadTypeJyPad: return zone.GetJyPad() ? zone.GetJyPad()->GetKeyPosition(key) : POINT{};
    case keypadTypeDLVP: return zone.GetDLVP() ? zone.GetDLVP()->GetKeyPosition(key) : POINT{};
    case keypadTypeVEXA3: return zone.GetVEXA3() ? zone.GetVEXA3()->GetKeyPosition(key) : POINT{};
    default: return {};
    }
}

bool MultiZoneKeypadKeys::HasCommands(CJyPZone& zone, int key, int source)
{
    // A negative source asks for the key's own one. If the key selects source 2 while source 0 is
    // current, source 2 is examined; a plain key falls back to the current source. With neither,
    // the answer is false.
    if (source < 0) {
        source = zone.FindSourceOfKey(key);
        if (source < 0) source = zone.GetCurrentSource();
    }
    if (source < 0) return false;
    // The false argument keeps this a pure lookup: drawing calls it for many keys and must not
    // create records.
    const CMacro* macro = m_doc.GetKeyMacro(zone.m_nZoneNumber, source, m_doc.m_nCurrentTier, key, false);
    return macro && macro->GetSize() > 0;
}

std::vector<PanelRow> MultiZoneKeypadKeys::VexaPanelRows(const CJyPZone& zone) const
{
    // The leading :: calls the free function, not this method again. A source counts as assigned
    // when it has a record whose icon is not -1.
    return ::VexaPanelRows(zone, [this](int id) {
        const SourceRecord* r = m_doc.FindSourceRecord(id);
        return r && r->m_nIconImageId != -1;
    });
}

#pragma once
// The keys of the keypad a multi-zone document's edit mode shows (Jy-Pad,
// DLVP or VEXA 3.1): face, icon, position, the key under a point and whether
// a key runs commands. They read the key data and never create it.
#include "model/KeypadViewRules.h"
#include "platform/gfx/GdiTypes.h"

#include <vector>

class CJyPZone;
class CQRV66Doc;

class MultiZoneKeypadKeys {
public:
    explicit MultiZoneKeypadKeys(CQRV66Doc& doc) : m_doc(doc) {}

    // -1 when the keypad has no such key (or none is shown).
    int KeyFace(const CJyPZone& zone, int key) const;
    int KeyIcon(const CJyPZone& zone, int key) const;
    // The key under the point, without selecting it; -1 none.
    int KeyAt(const CJyPZone& zone, int x, int y) const;
    // Top-left of the key.
    POINT KeyPosition(const CJyPZone& zone, int key) const;
    // Whether the key runs commands on the current tier; the source is the
    // one the key selects, else the zone's current source.
    bool HasCommands(CJyPZone& zone, int key, int source = -1);
    // The rows of a zone's VEXA source panel (assigned sources only).
    std::vector<PanelRow> VexaPanelRows(const CJyPZone& zone) const;

private:
    CQRV66Doc& m_doc;
};

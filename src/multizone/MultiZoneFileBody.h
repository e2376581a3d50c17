#pragma once
// The body of a multi-zone project file after the model's version byte:
// sources, working zones, jacks and code group, the other units and the
// expansion devices, as every model writes them, and the older layouts of
// the QRV-66.
#include <cstdint>

class CArchive;
class CQRV66Doc;

class MultiZoneFileBody {
public:
    explicit MultiZoneFileBody(CQRV66Doc& doc) : m_doc(doc) {}

    // Expansion devices only when withDevices.
    void Store(CArchive& ar, bool withDevices);
    // Nothing in a snapshot's head piece: the zones are a piece of their own.
    void LoadWorkingZones(CArchive& ar);
    // The current unit's record is the working set, copied in after the others.
    void LoadJacksCodeGroupAndUnits(CArchive& ar);
    void LoadExpansionDevices(CArchive& ar);
    // A QRV-66 file of any version from 1 on.
    void LoadVersioned66(CArchive& ar, uint8_t version);

private:
    CQRV66Doc& m_doc;
};

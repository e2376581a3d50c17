// A step reloads the project, which leaves the unit of its snapshot, zone 0
// current and no key. Nothing of the place is in the file.
#include "multizone/MultiZonePlaceKeeper.h"

#include "multizone/CQRV66Doc.h"

int MultiZonePlaceKeeper::PlaceUnit() const { return m_doc.GetCurrentUnit(); }

bool MultiZonePlaceKeeper::ReturnToUnit(int unit)
{
    // The unit the user had gone to since the step's snapshot was taken:
    // the step restored the units, then he is taken back to his.
    if (unit != m_doc.GetCurrentUnit() && m_doc.GetUnit(unit) && m_doc.GetUnit(m_doc.GetCurrentUnit())) {
        const int mode = m_doc.m_nEditMode;
        m_doc.SaveWorkingSetToUnit(m_doc.GetCurrentUnit());
        m_doc.LoadUnitIntoWorkingSet(unit);
        m_doc.m_nEditMode = mode;   // its windows are open
    }
    return unit == m_doc.GetCurrentUnit();
}

int MultiZonePlaceKeeper::PlaceElement() const { return m_doc.GetCurrentZoneId(); }

bool MultiZonePlaceKeeper::ReturnToElement(int zone)
{
    // No zone (an expansion device chosen in the tree) stays none.
    if (zone != -1 && !m_doc.FindZone(zone)) return false;
    m_doc.SetCurrentZone(zone);
    return true;
}

CJyPZone* MultiZonePlaceKeeper::PlaceZone() { return m_doc.GetCurrentZone(); }

const CButtonData* MultiZonePlaceKeeper::PlaceKey() const { return m_doc.m_pCurrentButtonData; }

void MultiZonePlaceKeeper::ReturnToKey(const KeyPlace* key)
{
    // The record itself: selecting anew would add records (and copy a source
    // key's commands into its own), which the step's state does not hold.
    // The sweep keeps a record for every key a zone has.
    m_doc.m_pCurrentButtonData = key ? m_doc.m_buttonBag.Find(key->zone, key->source, key->tier, key->key) : nullptr;
}

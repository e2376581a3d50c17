// Where the user works across an undo or redo step. A step reloads the
// project, which leaves zone 0 current and no key; the user's unit, zone,
// the zone's source and keypads and the key come back where the project
// still has them. Nothing of this is in the file.
#include "multizone/MultiZonePlaceKeeper.h"

#include "multizone/CQRV66Doc.h"

#include <utility>

void MultiZonePlaceKeeper::Remember()
{
    m_place = {};
    m_place.taken = true;
    m_place.unit = m_doc.GetCurrentUnit();
    m_place.zone = m_doc.GetCurrentZoneId();
    if (CJyPZone* z = m_doc.GetCurrentZone()) {
        m_place.source = z->GetCurrentSource();
        m_place.keypad = z->GetSelectedKeypadAddress();
        if (const CVEXA3* vexa = z->GetVEXA3()) m_place.vexaKeypad = vexa->GetAddress();
    }
    if (const CButtonData* key = m_doc.m_pCurrentButtonData) {
        m_place.hasKey = true;
        m_place.keyZone = key->m_nZone;
        m_place.keySource = key->m_nSource;
        m_place.keyTier = key->m_nTier;
        m_place.key = key->m_nKey;
    }
}

void MultiZonePlaceKeeper::Return()
{
    const WorkPlace place = std::exchange(m_place, {});
    if (!place.taken) return;
    // The unit the user had gone to since the step's snapshot was taken:
    // the step restored the units, then he is taken back to his.
    if (place.unit != m_doc.GetCurrentUnit() && m_doc.GetUnit(place.unit) && m_doc.GetUnit(m_doc.GetCurrentUnit())) {
        const int mode = m_doc.m_nEditMode;
        m_doc.SaveWorkingSetToUnit(m_doc.GetCurrentUnit());
        m_doc.LoadUnitIntoWorkingSet(place.unit);
        m_doc.m_nEditMode = mode;   // its windows are open
    }
    if (place.unit != m_doc.GetCurrentUnit()) return;
    if (place.zone == -1) {
        m_doc.SetCurrentZone(-1);
        return;
    }
    CJyPZone* zone = m_doc.FindZone(place.zone);
    if (!zone) return;   // gone with the step: zone 0 stays current
    m_doc.SetCurrentZone(place.zone);
    const int s = place.source;
    if (s >= 0 && ((s < 8 && zone->GetSourceKey(s) != -1) || zone->FindVirtualButtonList(s)))
        zone->SetCurrentSource(s);
    if (place.keypad != -1 && zone->FindKeypad(place.keypad)) zone->SelectKeypad(place.keypad, keypadTypeJyPad);
    if (place.vexaKeypad != -1 && zone->GetVEXA3())
        if (const KeypadRecord* k = zone->FindKeypad(place.vexaKeypad); k && k->m_nModel == keypadModelVEXA3)
            zone->SelectKeypad(place.vexaKeypad, keypadTypeVEXA3);
    // The record itself: selecting anew would add records (and copy a source
    // key's commands into its own), which the step's state does not hold.
    if (place.hasKey)
        m_doc.m_pCurrentButtonData = m_doc.m_buttonBag.Find(place.keyZone, place.keySource, place.keyTier, place.key);
}

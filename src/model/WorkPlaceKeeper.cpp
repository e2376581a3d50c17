#include "model/WorkPlaceKeeper.h"

#include "model/CButtonData.h"
#include "model/CJyPZone.h"
#include "model/CVEXA3.h"
#include "model/KeypadRecord.h"

#include <utility>

void WorkPlaceKeeper::Remember()
{
    m_place = {};
    m_place.taken = true;
    m_place.unit = m_host.PlaceUnit();
    m_place.element = m_host.PlaceElement();
    if (CJyPZone* z = m_host.PlaceZone()) {
        m_place.source = z->GetCurrentSource();
        m_place.keypad = z->GetSelectedKeypadAddress();
        if (const CVEXA3* vexa = z->GetVEXA3()) m_place.vexaKeypad = vexa->GetAddress();
    }
    if (const CButtonData* key = m_host.PlaceKey()) {
        m_place.hasKey = true;
        m_place.key = {key->m_nZone, key->m_nSource, key->m_nTier, key->m_nKey};
    }
}

void WorkPlaceKeeper::Return()
{
    const WorkPlace place = std::exchange(m_place, {});
    if (!place.taken) return;
    // The reload let go of every record: no key stays that is not the user's.
    if (!m_host.ReturnToUnit(place.unit) || !m_host.ReturnToElement(place.element)) {
        m_host.ReturnToKey(nullptr);
        return;
    }
    if (CJyPZone* zone = m_host.PlaceZone()) {
        // A source the zone still has: on a key of its own or with a list of virtual buttons.
        const int s = place.source;
        if (s >= 0 && ((s < CJyPZone::kSourceSlots && zone->GetSourceKey(s) != -1) || zone->FindVirtualButtonList(s)))
            zone->SetCurrentSource(s);
        // The VEXA 3.1 first: choosing it clears the zone's choice of the other keypads.
        if (place.vexaKeypad != -1 && zone->GetVEXA3())
            if (const KeypadRecord* k = zone->FindKeypad(place.vexaKeypad); k && k->m_nModel == keypadModelVEXA3)
                zone->SelectKeypad(place.vexaKeypad, keypadTypeVEXA3);
        if (place.keypad != -1 && zone->FindKeypad(place.keypad)) zone->SelectKeypad(place.keypad, keypadTypeJyPad);
    }
    m_host.ReturnToKey(place.hasKey && m_host.HasKey(place.key) ? &place.key : nullptr);
}

// A step reloads the project, which leaves the unit of its snapshot, zone 0
// current and no key. Nothing of the place is in the file.
#include "multizone/MultiZonePlaceKeeper.h"

#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "model/KeypadViewRules.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneKeypadKeys.h"

#include <algorithm>

namespace {
constexpr int kSelectKeyBase = 0x30;   // + source id: the source's own select key
} // namespace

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

bool MultiZonePlaceKeeper::HasKey(const KeyPlace& key)
{
    // A record the step holds: the sweep's, an event's, one with commands.
    if (m_doc.m_buttonBag.Find(key.zone, key.source, key.tier, key.key)) return true;
    // Else one a click made, which no step holds: the key is the zone's as
    // long as a click there could choose it again, under the source the zone
    // has current once more and on the current tier.
    CJyPZone* zone = m_doc.GetCurrentZone();
    if (!zone || zone->m_nZoneNumber != key.zone || key.tier != m_doc.m_nCurrentTier || key.source < 0 ||
        key.source != zone->GetCurrentSource())
        return false;
    if (key.key == kSelectKeyBase + key.source) {
        // A row of the VEXA 3.1's source panel.
        if (!zone->GetVEXA3()) return false;
        const auto rows = MultiZoneKeypadKeys(m_doc).VexaPanelRows(*zone);
        return std::any_of(rows.begin(), rows.end(), [&](const PanelRow& r) { return r.sourceId == key.source; });
    }
    // A source key chooses its own source.
    if (const int of = zone->FindSourceOfKey(key.key); of != -1 && of != key.source) return false;
    if (const CJyPad* pad = zone->GetJyPad())
        if (pad->FindKey(key.key) && !(key.key == CJyPad::kInfraredKey && pad->HasInfraredWindow())) return true;
    if (const CDLVP* dlvp = zone->GetDLVP(); dlvp && dlvp->HasKey(key.key)) return true;
    if (const CVEXA3* vexa = zone->GetVEXA3(); vexa && vexa->HasKey(key.key)) return true;
    return false;
}

void MultiZonePlaceKeeper::ReturnToKey(const KeyPlace* key)
{
    if (!key) {
        m_doc.m_pCurrentButtonData = nullptr;
        return;
    }
    // The record itself where the step holds it: looking it up anew copies a
    // source key's commands into its own record. One that only a click made
    // is made again, as the click made it.
    CButtonData* record = m_doc.m_buttonBag.Find(key->zone, key->source, key->tier, key->key);
    m_doc.m_pCurrentButtonData =
        record ? record : m_doc.FindOrCreateButtonData(key->zone, key->source, key->tier, key->key, true);
}

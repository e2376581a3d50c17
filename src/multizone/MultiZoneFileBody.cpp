// Reads and writes the project body; the checks bound every count before
// anything is allocated for it.
#include "multizone/MultiZoneFileBody.h"

#include "model/CCorPanel.h"
#include "model/RecordIo.h"
#include "multizone/CQRV66Doc.h"
#include "panel/CPV20Panel.h"

namespace {
constexpr int kMaxUnits = 4;
// Smallest stored zone, source record, panel and device: bound counts read
// from a file before anything is allocated for them.
constexpr uint32_t kMinZoneBytes = 20;
constexpr uint32_t kMinPanelBytes = 8;
constexpr uint32_t kMinDeviceBytes = 3;
constexpr uint32_t kMaxExpansionDevices = 256;
constexpr uint32_t kMaxLegacyPanels = 256;
} // namespace

void MultiZoneFileBody::Store(CArchive& ar, bool withDevices)
{
    for (auto& s : m_doc.m_sources) s->Serialize(ar);
    if (!m_doc.m_bSnapshotHead) {
        ar << static_cast<uint32_t>(m_doc.m_zones.size());
        for (auto& z : m_doc.m_zones) z->Serialize(ar);
    }
    ar << static_cast<uint32_t>(m_doc.m_bJack1Doorbell ? 1 : 0) << static_cast<uint32_t>(m_doc.m_bJack2Doorbell ? 1 : 0);
    ar << m_doc.m_nJack1Timeout << m_doc.m_nJack2Timeout << m_doc.m_nCodeGroup;
    int units = m_doc.GetUnitCount();
    int current = (m_doc.m_nCurrentUnit >= 0 && m_doc.m_nCurrentUnit < units) ? m_doc.m_nCurrentUnit : 0;
    ar << static_cast<uint32_t>(current) << static_cast<uint32_t>(units > 0 ? units - 1 : 0);
    for (int i = 0; i < units && !m_doc.m_bSnapshotHead; ++i) {
        if (i == current) continue;
        ar << static_cast<uint32_t>(i);
        m_doc.m_units[i]->Serialize(ar);
    }
    if (withDevices) {
        ar << static_cast<uint32_t>(m_doc.GetExpDevices().size());
        for (auto& d : m_doc.GetExpDevices()) d->Serialize(ar);
    }
}

void MultiZoneFileBody::LoadWorkingZones(CArchive& ar)
{
    if (m_doc.m_bSnapshotHead) return;
    uint32_t n = recordio::ReadCount32(ar, kMinZoneBytes);
    if (n > static_cast<uint32_t>(m_doc.m_nZonesPerUnit)) ar.ThrowFormat("zone count");
    ReadZoneList(ar, n, m_doc.m_zones);
}

void MultiZoneFileBody::LoadJacksCodeGroupAndUnits(CArchive& ar)
{
    m_doc.m_bJack1Doorbell = ar.ReadDWord() != 0;
    m_doc.m_bJack2Doorbell = ar.ReadDWord() != 0;
    ar >> m_doc.m_nJack1Timeout >> m_doc.m_nJack2Timeout >> m_doc.m_nCodeGroup;
    uint32_t current = ar.ReadDWord();
    uint32_t others = ar.ReadDWord();
    // A project has at most four units; the current one and every other
    // index must name one of them exactly once.
    if (others > kMaxUnits - 1) ar.ThrowFormat("unit count");
    if (current > others) ar.ThrowFormat("current unit");
    m_doc.m_units.clear();
    m_doc.m_bUnitCopyOwed = false;
    for (uint32_t i = 0; i <= others; ++i) m_doc.m_units.push_back(std::make_unique<ControllerUnit>());
    if (m_doc.m_bSnapshotHead) {
        m_doc.m_nCurrentUnit = static_cast<int>(current);
        return;
    }
    std::vector<bool> seen(others + 1, false);
    seen[current] = true;
    for (uint32_t k = 0; k < others; ++k) {
        uint32_t index = ar.ReadDWord();
        if (index > others || seen[index]) ar.ThrowFormat("unit index");
        seen[index] = true;
        m_doc.m_units[index]->Serialize(ar);
        if (m_doc.m_units[index]->m_zones.size() > static_cast<size_t>(m_doc.m_nZonesPerUnit)) ar.ThrowFormat("zone count");
    }
    m_doc.m_nCurrentUnit = static_cast<int>(current);
    // The file holds no edit mode: the unit read as current starts in base
    // setup, as every other unit read does.
    m_doc.m_nEditMode = 1;
    if (ar.OldFormatRead()) {
        // Brought up to date in every unit's copy after the read.
        m_doc.SaveWorkingSetToUnit(m_doc.m_nCurrentUnit);
    } else {
        // The working set is the unit as the file holds it: its copy is made
        // only when something asks for it.
        ControllerUnit& u = *m_doc.m_units[current];
        u.m_nCodeGroup = m_doc.m_nCodeGroup;
        u.m_nCurrentZone = m_doc.m_nCurrentZone;
        u.m_nEditMode = m_doc.m_nEditMode;
        m_doc.m_bUnitCopyOwed = true;
    }
    m_doc.m_bWorkingSetIsFirstUnit = m_doc.m_nCurrentUnit == 0;
}

void MultiZoneFileBody::LoadExpansionDevices(CArchive& ar)
{
    uint32_t n = recordio::ReadCount32(ar, kMinDeviceBytes);
    if (n > kMaxExpansionDevices) ar.ThrowFormat("expansion device count");
    ExpansionDevices& devices = m_doc.GetExpansionDevices();
    devices.Devices().clear();
    devices.ForgetSelection();
    for (uint32_t i = 0; i < n; ++i) {
        auto d = std::make_unique<CExpDevice>();
        d->Serialize(ar);
        devices.Devices().push_back(std::move(d));
    }
}

namespace {
// Old files carry panel records of the earlier panel designs: read, dropped.
template <class Panel>
void SkipPanels(CArchive& ar)
{
    uint32_t n = recordio::ReadCount32(ar, kMinPanelBytes);
    if (n > kMaxLegacyPanels) ar.ThrowFormat("panel count");
    for (uint32_t i = 0; i < n; ++i) {
        Panel p;
        p.Serialize(ar);
    }
}
} // namespace

void MultiZoneFileBody::LoadVersioned66(CArchive& ar, uint8_t version)
{
    if (version <= 5) {
        if (version <= 2) {
            for (auto& s : m_doc.m_sources) {
                s->m_nIconImageId = static_cast<int32_t>(ar.ReadDWord());
                ar >> s->m_strSourceName >> s->m_strDescription;
            }
        } else {
            for (auto& s : m_doc.m_sources) s->Serialize(ar);
        }
        ar >> m_doc.m_nCodeGroup;
        m_doc.m_bJack1Doorbell = ar.ReadDWord() != 0;
        m_doc.m_bJack2Doorbell = ar.ReadDWord() != 0;
        LoadWorkingZones(ar);
        if (version >= 2) ar >> m_doc.m_nJack1Timeout >> m_doc.m_nJack2Timeout;
        if (version >= 4) ar.ReadByte();
        if (version == 5) SkipPanels<CCorPanel>(ar);
        m_doc.CreateFirstUnit();
        return;
    }
    for (auto& s : m_doc.m_sources) s->Serialize(ar);
    LoadWorkingZones(ar);
    if (version == 6) SkipPanels<CCorPanel>(ar);
    LoadJacksCodeGroupAndUnits(ar);
    if (version == 9) SkipPanels<CPV20Panel>(ar);
    if (version >= 8) LoadExpansionDevices(ar);
}

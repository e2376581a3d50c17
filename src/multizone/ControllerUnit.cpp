/*
 * Saves and reloads a unit's state: a store writes the head and then the key bag, and a load reads
 * them back in the same order.
 */
#include "multizone/ControllerUnit.h"

#include "model/RecordIo.h"

namespace {
// Smallest stored zone; bounds the count before zones are allocated.
constexpr uint32_t kMinZoneBytes = 20;
// No unit of any model holds more.
constexpr uint32_t kMaxZonesPerUnit = 32;
} // namespace

void ControllerUnit::Clear()
{
    m_zones.clear();
    m_keys.RemoveAll();
}

CJyPZone* ControllerUnit::FindZone(int zoneId) const { return FindZoneByNumber(m_zones, zoneId); }

void ControllerUnit::StoreHead(CArchive& ar) const
{
    ar << uint8_t(1) << m_nCodeGroup << static_cast<uint32_t>(m_zones.size());
    for (auto& z : m_zones) z->Serialize(ar);
}

void ControllerUnit::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHead(ar);
        m_keys.Serialize(ar);
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("unit version");
    ar >> m_nCodeGroup;
    uint32_t n = recordio::ReadCount32(ar, kMinZoneBytes);
    if (n > kMaxZonesPerUnit) ar.ThrowFormat("zone count");
    // Clearing waits until the version and the zone count have passed, so a file rejected by those
    // checks leaves the old zones and keys in place.
    Clear();
    ReadZoneList(ar, n, m_zones);
    m_keys.Serialize(ar);
}

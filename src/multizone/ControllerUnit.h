#pragma once
// One linked controller unit while another unit is being edited: its zones,
// key records and Jy-Code group, and where the user was when he left it.
#include "model/CButtonBag.h"
#include "model/CJyPZone.h"

#include <memory>
#include <vector>

class ControllerUnit {
public:
    ControllerUnit() = default;
    ControllerUnit(const ControllerUnit&) = delete;
    ControllerUnit& operator=(const ControllerUnit&) = delete;

    void Clear();
    // File form: version 1, code group, zone count, zones, key bag. The edit
    // mode and current zone are not stored.
    void Serialize(CArchive& ar);
    // What a store writes before the key bag.
    void StoreHead(CArchive& ar) const;
    CJyPZone* FindZone(int zoneId) const;

    std::vector<std::unique_ptr<CJyPZone>> m_zones;
    CButtonBag m_keys;
    uint8_t m_nCodeGroup = 0;
    int m_nEditMode = 1;
    int m_nCurrentZone = 0;
};

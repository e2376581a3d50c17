#pragma once
// One expansion device on a controller's bus: its product type and address.
#include "platform/archive/CArchive.h"

#include <cstdint>
#include <string>

class CExpDevice : public CObject {
    DECLARE_DYNCREATE(CExpDevice)
public:
    CExpDevice() = default;
    CExpDevice(uint8_t type, uint8_t address) : m_nAddress(address), m_nType(type) {}

    void Serialize(CArchive& ar) override;
    // The product name of the device's type.
    std::string GetDisplayName() const;

    uint8_t m_nAddress = 0;
    uint8_t m_nType = 0;    // product code; 7 = KDA-1.0 adapter
};

/*
 * Stores an expansion device as version byte, type and address, refuses other versions, and takes
 * its display name from the product type.
 */
#include "model/CExpDevice.h"

#include "device/Product.h"

IMPLEMENT_DYNCREATE(CExpDevice, CObject)

void CExpDevice::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nType << m_nAddress;
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("expansion device version");
    ar >> m_nType >> m_nAddress;
}

std::string CExpDevice::GetDisplayName() const { return GetProductName(m_nType); }

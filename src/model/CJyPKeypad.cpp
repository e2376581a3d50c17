/*
 * Loads a legacy keypad record in its fixed field order, refusing other versions, bad plate
 * positions and null source banks.
 */
#include "model/CJyPKeypad.h"

#include "model/CJyPad.h"

IMPLEMENT_SERIAL(CJyPKeypad, CObject, 1)

CJyPKeypad::CJyPKeypad()
{
    // The array has no initializer in the class, so without this loop a new keypad would hold
    // indeterminate values.
    for (int32_t& v : m_keyValues) v = -1;
}

void CJyPKeypad::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) return;
    if (ar.ReadByte() != 1) ar.ThrowFormat("legacy keypad version");
    ar >> m_strName;
    m_bInfrared = ar.ReadBOOL();
    m_bInitiatesWholeHouse = ar.ReadBOOL();
    ar >> m_nMuteKey >> m_nPowerOffKey >> m_nBacklight >> m_nMasterPos >> m_nFunctionPos >> m_nNumericPos;
    if (!IsValidJyPadPlatePosition(m_nMasterPos) || !IsValidJyPadPlatePosition(m_nFunctionPos) ||
        !IsValidJyPadPlatePosition(m_nNumericPos))
        ar.ThrowFormat("keypad plate position out of range");
    for (int32_t& v : m_keyValues) ar >> v;
    std::vector<std::unique_ptr<CJyPSource>> sources = ar.ReadObjectArray<CJyPSource>();
    // A stored reference may be null; refusing it before the move keeps null banks out of
    // m_sources.
    for (const auto& s : sources)
        if (!s) ar.ThrowFormat("empty source bank in a keypad");
    m_sources = std::move(sources);
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<CJyPKeypad>& keypad)
{
    keypad = ar.ReadObjectOf<CJyPKeypad>();
    return ar;
}

#include "model/KeypadRecord.h"

void KeypadRecord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nAddress << m_nModel << m_nExtra << m_strText << m_strName;
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("keypad record version");
    ar >> m_nAddress >> m_nModel >> m_nExtra >> m_strText >> m_strName;
    // The bus has sixteen addresses; the compilers turn the address into a bit.
    if (m_nAddress < 0 || m_nAddress > 15) ar.ThrowFormat("keypad bus address out of range");
    if (m_nModel == 0) m_nModel = keypadModelJyPad;   // files of the first keypads left it unset
}

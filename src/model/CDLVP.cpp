/*
 * Keeps the values of a keypad whose keys come from one of two fixed layout tables. SetVariant
 * ties variant, table and key count together, so loading and copying fill the fields first and
 * call it last. The constructor already points to a table, so the layout pointer is valid before a
 * variant is chosen.
 */
#include "model/CDLVP.h"

IMPLEMENT_DYNCREATE(CDLVP, CObject)

CDLVP::CDLVP() : m_pLayout(g_dlvp11Layout), m_nLayoutSize(21)
{
    for (int32_t& v : m_values) v = -1;
}

void CDLVP::SetVariant(int variant)
{
    m_nVariant = variant;
    if (variant == variantDLVP11) {
        m_pLayout = g_dlvp11Layout;
        m_nLayoutSize = 21;
        m_nKeyCount = 21;
        for (int i = 21; i < kMaxKeys; ++i) m_values[i] = -1;
    } else if (variant == variantDLVP21) {
        m_pLayout = g_dlvp21Layout;
        m_nLayoutSize = 35;
        m_nKeyCount = 35;
    }
}

int CDLVP::GetBackgroundImageId() const
{
    if (m_nVariant == variantDLVP11) return 0x800000;
    if (m_nVariant == variantDLVP21) return 0x810000;
    return -1;
}

int CDLVP::GetFirstKeyCode() const
{
    // A table is in force even for other variants, so the variant decides whether there is a first
    // key.
    if (m_nVariant != variantDLVP11 && m_nVariant != variantDLVP21) return -1;
    return m_pLayout[0].keyCode;
}

int CDLVP::GetLastKeyCode() const
{
    if (m_nVariant != variantDLVP11 && m_nVariant != variantDLVP21) return -1;
    // Without this a count of 0 would read entry -1.
    if (m_nKeyCount == 0) return -1;
    return m_pLayout[m_nKeyCount - 1].keyCode;
}

void CDLVP::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << static_cast<int32_t>(m_nVariant) << m_strName << m_nLedIntensity << m_nKeyCount;
        for (int32_t v : m_values) ar << v;
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("DLVP version");
    int32_t variant = ar.ReadInt();
    ar >> m_strName >> m_nLedIntensity >> m_nKeyCount;
    for (int32_t& v : m_values) ar >> v;
    // Comes after the values and the count because it overrides both: variant 2 clears entries 21
    // to 34 and sets the count to 21.
    SetVariant(variant);
    // A variant without a layout keeps the stored count; it must not reach
    // past the table in force.
    if (m_nKeyCount > m_nLayoutSize) m_nKeyCount = static_cast<uint8_t>(m_nLayoutSize);
}

void CDLVP::CopyTo(CDLVP& destination) const
{
    for (int i = 0; i < kMaxKeys; ++i) destination.m_values[i] = m_values[i];
    destination.m_nKeyCount = m_nKeyCount;
    destination.m_strName = m_strName;
    destination.m_nLedIntensity = m_nLedIntensity;
    destination.SetVariant(m_nVariant);
    if (destination.m_nKeyCount > destination.m_nLayoutSize)
        destination.m_nKeyCount = static_cast<uint8_t>(destination.m_nLayoutSize);
}

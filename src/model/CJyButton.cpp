#include "model/CJyButton.h"

#include "model/AppGlobals.h"
#include "model/CBtnGalleryImage.h"

IMPLEMENT_SERIAL(CJyButton, CObject, 1)

CJyButton::CJyButton() = default;
CJyButton::~CJyButton() = default;

void CJyButton::SetCustomImage(std::unique_ptr<CBtnGalleryImage> image) { m_pCustomImage = std::move(image); }

void CJyButton::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(2) << m_nKeyNumber << m_nFaceImageId << m_nIconImageId;
        ar.WriteObject(m_pCustomImage.get());
        ar << m_nExtraPointX << m_nExtraPointY << m_nX << m_nY << m_nExtraByte << m_nExtra1
           << m_strFontName << m_nFontSize << m_nFontStyle << m_nTextColor << m_strLabel
           << m_nExtraPair[0] << m_nExtraPair[1] << m_strExtraText;
        m_macro.Serialize(ar);
        return;
    }
    uint8_t version = ar.ReadByte();
    if (version != 1 && version != 2) ar.ThrowFormat("key version");
    if (version != 2) g_bOldFormatLoaded = true;
    ar >> m_nKeyNumber >> m_nFaceImageId >> m_nIconImageId;
    m_pCustomImage = ar.ReadObjectOf<CBtnGalleryImage>();
    ar >> m_nExtraPointX >> m_nExtraPointY >> m_nX >> m_nY >> m_nExtraByte >> m_nExtra1 >> m_strFontName
       >> m_nFontSize >> m_nFontStyle >> m_nTextColor >> m_strLabel >> m_nExtraPair[0] >> m_nExtraPair[1];
    if (version == 2) {
        ar >> m_strExtraText;
        m_macro.Serialize(ar);
        return;
    }
    // Version 1 kept the commands as a framework object array.
    std::vector<std::unique_ptr<CJyCommand>> commands = ar.ReadObjectArray<CJyCommand>();
    for (auto& c : commands)
        if (!c) ar.ThrowFormat("empty command in a key");
    for (auto& c : commands) m_macro.Add(std::move(c));
}

void CJyButton::CopyTo(CJyButton& destination) const
{
    if (&destination == this) return;
    destination.m_pCustomImage.reset();
    m_macro.CopyTo(destination.m_macro);
    destination.m_nFaceImageId = m_nFaceImageId;
    destination.m_nIconImageId = m_nIconImageId;
    destination.m_strLabel = m_strLabel;
    destination.m_nExtra1 = m_nExtra1;
    destination.m_nFontSize = m_nFontSize;
    destination.m_nTextColor = m_nTextColor;
    destination.m_nFontStyle = m_nFontStyle;
    destination.m_strExtraText = m_strExtraText;
    destination.m_nKeyNumber = m_nKeyNumber;
    destination.m_nX = m_nX;
    destination.m_nY = m_nY;
    destination.m_nExtraByte = m_nExtraByte;
    destination.m_nExtraPointX = m_nExtraPointX;
    destination.m_nExtraPointY = m_nExtraPointY;
    for (int i = 0; i < 4; ++i) destination.m_rect[i] = m_rect[i];
    destination.m_strFontName = m_strFontName;
    destination.m_nExtraPair[0] = m_nExtraPair[0];
    destination.m_nExtraPair[1] = m_nExtraPair[1];
    if (m_pCustomImage) {
        auto copy = std::make_unique<CBtnGalleryImage>();
        m_pCustomImage->CopyTo(*copy);
        destination.m_pCustomImage = std::move(copy);
    }
}

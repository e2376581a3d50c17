/*
 * Stores, loads and copies a gallery image as its CImage part followed by its own fields. The two
 * halves of Serialize must handle the fields in the same order and widths, and a new field needs a
 * place in both halves and in CopyTo.
 */
#include "model/CBtnGalleryImage.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CBtnGalleryImage, CImage, 1)

namespace {
constexpr uint8_t kGalleryImageVersion = 1;
}

void CBtnGalleryImage::Serialize(CArchive& ar)
{
    CImage::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kGalleryImageVersion;
        ar << m_strName;
        ar << m_rcLabel.left << m_rcLabel.top << m_rcLabel.right << m_rcLabel.bottom;
        ar << m_ptHotSpot.x << m_ptHotSpot.y;
        ar << m_nFontSize;
        ar << m_dwId;
        ar << m_dwExtra;
        ar << m_byExtra;
        return;
    }
    // Any version but 1 ends the read here; the CImage part has been read by then, the gallery
    // fields have not.
    if (ar.ReadByte() != kGalleryImageVersion) ar.Throw(CArchiveException::badSchema, "unknown gallery image version");
    // Case is raised on reading only; storing writes the name as it stands.
    m_strName = ToUpper(ar.ReadString());
    ar >> m_rcLabel.left >> m_rcLabel.top >> m_rcLabel.right >> m_rcLabel.bottom;
    ar >> m_ptHotSpot.x >> m_ptHotSpot.y;
    ar >> m_nFontSize;
    ar >> m_dwId;
    ar >> m_dwExtra;
    ar >> m_byExtra;
}

void CBtnGalleryImage::CopyTo(CBtnGalleryImage& destination) const
{
    if (&destination == this) return;
    CImage::CopyTo(destination);
    destination.m_nFontSize = m_nFontSize;
    destination.m_ptHotSpot = m_ptHotSpot;
    destination.m_rcLabel = m_rcLabel;
    destination.m_strName = m_strName;
    destination.m_dwId = m_dwId;
    destination.m_dwExtra = m_dwExtra;
    destination.m_byExtra = m_byExtra;
}

std::unique_ptr<CBtnGalleryImage> ReadGalleryImage(CArchive& ar) { return ar.ReadObjectOf<CBtnGalleryImage>(); }

CArchive& operator>>(CArchive& ar, std::unique_ptr<CBtnGalleryImage>& image)
{
    image = ReadGalleryImage(ar);
    return ar;
}

#pragma once
// One image of a gallery: the picture with its id, name, label rectangle,
// overlay hot spot and label font size. Also the form in which a project
// keeps a key's custom image.
#include "model/CImage.h"

#include <memory>
#include <string>

class CBtnGalleryImage : public CImage {
    DECLARE_SERIAL(CBtnGalleryImage)
public:
    CBtnGalleryImage() = default;

    // The image body, then version byte 1, name, label rectangle, hot spot,
    // font size, id and the two further values.
    void Serialize(CArchive& ar) override;

    // The picture and every gallery field.
    void CopyTo(CBtnGalleryImage& destination) const;

    uint16_t GetGroup() const { return uint16_t(m_dwId >> 16); }
    uint16_t GetIndex() const { return uint16_t(m_dwId & 0xFFFF); }
    uint32_t GetId() const { return m_dwId; }
    const std::string& GetName() const { return m_strName; }

    int32_t m_nFontSize = 12;    // label size of a touch-panel button made from the image
    POINT m_ptHotSpot;           // where an overlay or label is centred, image pixels
    RECT m_rcLabel;              // image pixels
    std::string m_strName;       // upper case
    uint32_t m_dwId = 0;         // high word group, low word index
    uint32_t m_dwExtra = 0;      // carried through copies and files only
    uint8_t m_byExtra = 0;
};

// Reads a gallery image written with its class tag.
std::unique_ptr<CBtnGalleryImage> ReadGalleryImage(CArchive& ar);
CArchive& operator>>(CArchive& ar, std::unique_ptr<CBtnGalleryImage>& image);

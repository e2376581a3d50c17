#pragma once
// One key of a wall keypad picture: its face and icon images from the key-image
// gallery, its place in the picture, an optional label, an optional image of its
// own and the key's macro.
#include "model/CMacro.h"
#include "platform/gfx/ImageAttributes.h"
#include "platform/gfx/Painter.h"
#include "platform/archive/CArchive.h"

#include <cstdint>
#include <memory>
#include <string>

class CBtnGalleryImage;
class CButtonGallery;

class CJyButton : public CObject {
    DECLARE_SERIAL(CJyButton)
public:
    enum FontStyle { styleBold = 1, styleItalic = 2, styleUnderline = 4, styleStrikeOut = 8 };

    CJyButton();
    ~CJyButton() override;
    CJyButton(const CJyButton&) = delete;
    CJyButton& operator=(const CJyButton&) = delete;

    void Serialize(CArchive& ar) override;
    // Copies every field, the macro as clones of its commands and the custom
    // image as an image of the destination's own.
    void CopyTo(CJyButton& destination) const;

    // The face at the key's position plus (dx, dy) through the attributes, then
    // the icon on the face's hot spot, or the label when there is no icon.
    // Nothing at all when the face is not in the gallery.
    void Draw(const CButtonGallery& gallery, CPainter& g, int dx, int dy,
              const CImageAttributes* attributes = nullptr) const;
    // The face with its icon and its label, scaled into the rectangle with its
    // aspect ratio kept (printed reports).
    void DrawInRect(const CButtonGallery& gallery, CPainter& g, float x, float y, float width, float height,
                    const CImageAttributes* attributes = nullptr) const;

    CBtnGalleryImage* GetCustomImage() const { return m_pCustomImage.get(); }
    void SetCustomImage(std::unique_ptr<CBtnGalleryImage> image);

    int32_t m_nFaceImageId = -1;        // gallery id of the face; -1 none
    int32_t m_nIconImageId = -1;        // gallery id of the icon drawn on the face (the key's value)
    CMacro m_macro;
    std::string m_strLabel;             // drawn when there is no icon
    int32_t m_nExtra1 = 0;              // carried unchanged
    int32_t m_nFontSize = 12;           // points
    uint32_t m_nTextColor = 0xFFFFFF;   // Windows colour value: red in the low byte
    int32_t m_nFontStyle = 0;           // FontStyle bits
    std::string m_strExtraText;         // carried unchanged
    int32_t m_nKeyNumber = -1;
    int32_t m_nX = 0;                   // top-left corner of the face in the picture
    int32_t m_nY = 0;
    uint8_t m_nExtraByte = 0xFF;        // carried unchanged
    int32_t m_nExtraPointX = 0;         // carried unchanged
    int32_t m_nExtraPointY = 0;
    int32_t m_rect[4] = {0, 0, 0, 0};   // copied, never stored
    std::string m_strFontName = "Arial";  // carried unchanged; labels are drawn in Arial
    int32_t m_nExtraPair[2] = {0, 0};   // carried unchanged

private:
    std::unique_ptr<CBtnGalleryImage> m_pCustomImage;
};

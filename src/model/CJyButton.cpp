/*
 * Stores, copies and paints one keypad key. The key holds gallery ids, not pointers, so both
 * painting routines look up the face and icon in the gallery passed with each call, and a key
 * whose face is not found paints nothing. Draw paints at natural size straight onto the target,
 * while DrawInRect composes the whole key in a picture of the face's size and then scales that.
 * The custom image belongs to the key and is stored and cloned with it, but neither painting
 * routine uses it.
 */
#include "model/CJyButton.h"

#include "model/CBtnGalleryImage.h"
#include "model/CButtonGallery.h"
#include "model/KeyDrawing.h"

IMPLEMENT_SERIAL(CJyButton, CObject, 1)

CJyButton::CJyButton() = default;
CJyButton::~CJyButton() = default;

void CJyButton::SetCustomImage(std::unique_ptr<CBtnGalleryImage> image) { m_pCustomImage = std::move(image); }

void CJyButton::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The leading 2 is the layout version the loader tests. The reads below go by position
        // alone, so the order here and there must change together, under a new version number.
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
    if (version != 2) ar.NoteOldFormat();
    ar >> m_nKeyNumber >> m_nFaceImageId >> m_nIconImageId;
    m_pCustomImage = ar.ReadObjectOf<CBtnGalleryImage>();
    ar >> m_nExtraPointX >> m_nExtraPointY >> m_nX >> m_nY >> m_nExtraByte >> m_nExtra1 >> m_strFontName
       >> m_nFontSize >> m_nFontStyle >> m_nTextColor >> m_strLabel >> m_nExtraPair[0] >> m_nExtraPair[1];
    // Version 1 has no extra text, so m_strExtraText keeps the value the object had before
    // loading.
    if (version == 2) {
        ar >> m_strExtraText;
        m_macro.Serialize(ar);
        return;
    }
    // Version 1 kept the commands as a framework object array.
    std::vector<std::unique_ptr<CJyCommand>> commands = ar.ReadObjectArray<CJyCommand>();
    // The whole array is checked before the first command is moved, so a bad entry leaves the
    // macro without any of them.
    for (auto& c : commands)
        if (!c) ar.ThrowFormat("empty command in a key");
    for (auto& c : commands) m_macro.Add(std::move(c));
}

void CJyButton::CopyTo(CJyButton& destination) const
{
    // The next line drops the destination's custom image, which in a copy onto itself would be the
    // source's own.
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

void CJyButton::Draw(const CButtonGallery& gallery, CPainter& g, int dx, int dy,
                     const CImageAttributes* attributes) const
{
    // The cast turns the -1 of a key without a face into 4294967295 for the lookup.
    const CBtnGalleryImage* face = gallery.FindImage(static_cast<uint32_t>(m_nFaceImageId));
    if (!face) return;
    int x = m_nX + dx;
    int y = m_nY + dy;
    face->Draw(g, x, y, attributes);
    // The hot spot counts from the face's corner: a key at (10, 20) with hot spot (15, 8) and no
    // offset gives (25, 28).
    POINT hot{x + face->m_ptHotSpot.x, y + face->m_ptHotSpot.y};
    // An icon id other than -1 suppresses the label even when the gallery has no such icon.
    if (m_nIconImageId != -1) {
        if (const CBtnGalleryImage* icon = gallery.FindImage(static_cast<uint32_t>(m_nIconImageId)))
            icon->DrawCentered(g, hot.x, hot.y, nullptr);
        return;
    }
    if (!m_strLabel.empty())
        DrawCenteredLabel(g, m_strLabel, hot, ArgbFromColorRef(m_nTextColor), float(m_nFontSize), m_nFontStyle);
}

void CJyButton::DrawInRect(const CButtonGallery& gallery, CPainter& g, float x, float y, float width, float height,
                           const CImageAttributes* attributes) const
{
    const CBtnGalleryImage* face = gallery.FindImage(static_cast<uint32_t>(m_nFaceImageId));
    if (!face) return;
    const CBtnGalleryImage* icon =
        m_nIconImageId != -1 ? gallery.FindImage(static_cast<uint32_t>(m_nIconImageId)) : nullptr;

    // The picture starts as ARGB 0, fully transparent, so parts the face leaves open still show
    // the target after scaling.
    CArgbBitmap picture(face->GetWidth(), face->GetHeight(), 0);
    if (picture.IsNull()) return;
    {
        CPainter p(picture);
        face->Draw(p, 0, 0, nullptr);
        const POINT hot = face->m_ptHotSpot;
        if (icon) {
            // Halves rounded up: an odd size sits one pixel left or up.
            icon->Draw(p, hot.x - (icon->GetWidth() + 1) / 2, hot.y - (icon->GetHeight() + 1) / 2, nullptr);
        }
        // Unlike in Draw, the label also goes over an icon. The attributes are applied once at the
        // end, so they affect icon and label too.
        if (!m_strLabel.empty()) {
            const FontSpec font{"Arial", float(m_nFontSize), m_nFontStyle};
            SizeF box = p.MeasureString(m_strLabel, font);
            p.DrawString(m_strLabel, font,
                         PointF{float(hot.x - int(box.width) / 2), float(hot.y - int(box.height) / 2)},
                         ArgbFromColorRef(m_nTextColor));
        }
    }

    // Fit keeping the aspect ratio, centred across the spare direction.
    float bw = float(picture.GetWidth());
    float bh = float(picture.GetHeight());
    RectF dest{x, y, width, height};
    // A 60 x 30 picture in a 100 x 100 rectangle has ratio 2 against 1: the height becomes 50 and
    // the top moves down 25. A rectangle without positive sides skips the fit, which would divide
    // by its height.
    if (width > 0 && height > 0) {
        float pictureRatio = bw / bh;
        float targetRatio = width / height;
        if (pictureRatio > targetRatio) {
            dest.height = width * bh / bw;
            dest.y = y + (height - dest.height) / 2;
        } else if (pictureRatio < targetRatio) {
            dest.width = height * bw / bh;
            dest.x = x + (width - dest.width) / 2;
        }
    }
    g.DrawImage(picture, dest, attributes);
}

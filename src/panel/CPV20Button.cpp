#include "panel/CPV20Button.h"

#include "model/CImage.h"
#include "model/Galleries.h"
#include "platform/gfx/Painter.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CPV20Button, CObject)

namespace {
// Where a button's top-left may stand.
constexpr int kMinX = 132, kMaxX = 604;
constexpr int kMinY = 140, kMaxY = 453;
// How much of a label stays over its image.
constexpr int kLabelKeep = 10;
constexpr ARGB kSelectionColour = MakeARGB(255, 255, 0, 150);

int HalfUp(int v) { return v / 2 + (v % 2 ? 1 : 0); }

FontSpec LabelFont(const CPV20Button& b)
{
    FontSpec f;
    f.face = b.m_strFontName.substr(0, kMaxFontName);
    f.points = float(b.m_nFontSize);
    f.style = b.m_nFontStyle;
    return f;
}
} // namespace

int TabIndexOfImage(uint32_t imageId)
{
    switch (imageId) {
    case PV20_TAB_BUTTON_0: return 0;
    case PV20_TAB_BUTTON_1: return 1;
    case PV20_TAB_BUTTON_2: return 2;
    default: return -1;
    }
}

uint32_t TabImageOfIndex(int index)
{
    static const uint32_t kImages[] = {PV20_TAB_BUTTON_0, PV20_TAB_BUTTON_1, PV20_TAB_BUTTON_2};
    return index >= 0 && index < 3 ? kImages[index] : 0;
}

void CPV20Button::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(2) << m_nImageId << m_nTabIndex << m_nButtonId << m_nReserved << m_strFontName << m_nFontSize
           << m_nFontStyle << m_crTextColour << m_strLabel << m_labelCentre.x << m_labelCentre.y << m_position.x
           << m_position.y;
        return;
    }
    const uint8_t version = ar.ReadByte();
    if (version != 2) ar.NoteOldFormat();
    if (version != 1 && version != 2) ar.ThrowFormat("panel button version");
    if (version == 1) {
        // Two images of the old design, dropped.
        ReadGalleryImage(ar);
        ReadGalleryImage(ar);
    }
    ar >> m_nImageId >> m_nTabIndex >> m_nButtonId >> m_nReserved >> m_strFontName >> m_nFontSize >> m_nFontStyle >>
        m_crTextColour >> m_strLabel >> m_labelCentre.x >> m_labelCentre.y >> m_position.x >> m_position.y;
    if (version == 1) {
        uint8_t skip[8];
        ar.Read(skip, sizeof skip);
    }
    // What measuring and drawing can hold; the rest of a longer text is cut.
    if (m_strFontName.size() > kMaxFontName) m_strFontName.resize(kMaxFontName);
    if (m_strLabel.size() > kMaxLabel) m_strLabel.resize(kMaxLabel);
    m_bMeasurePending = true;
}

CBtnGalleryImage* CPV20Button::GetGalleryImage() const { return g_panelGallery.FindImage(m_nImageId); }

bool CPV20Button::SetImage(int x, int y, uint32_t imageId)
{
    CBtnGalleryImage* image = g_panelGallery.FindImage(imageId);
    if (!image) return false;
    m_nFontSize = image->m_nFontSize;
    m_labelCentre = image->m_ptHotSpot;
    m_position = {x, y};
    m_nImageId = imageId;
    MeasureLabel();
    return true;
}

void CPV20Button::CopyTo(CPV20Button& other) const
{
    other.m_nButtonId = m_nButtonId;
    other.m_nImageId = m_nImageId;
    other.m_nTabIndex = m_nTabIndex;
    other.m_nReserved = m_nReserved;
    other.m_strFontName = m_strFontName;
    other.m_nFontSize = m_nFontSize;
    other.m_nFontStyle = m_nFontStyle;
    other.m_crTextColour = m_crTextColour;
    other.m_strLabel = m_strLabel;
    other.m_labelCentre = m_labelCentre;
    other.m_position = m_position;
    other.MeasureLabel();
}

void CPV20Button::SetFontSize(int points)
{
    m_nFontSize = points;
    MeasureLabel();
    ClampLabel();
}

void CPV20Button::SetLabel(const std::string& text)
{
    m_strLabel = text.substr(0, kMaxLabel);
    MeasureLabel();
    ClampLabel();
}

void CPV20Button::ResetLabelPosition()
{
    if (CBtnGalleryImage* image = GetGalleryImage()) m_labelCentre = image->m_ptHotSpot;
    ClampLabel();
}

SIZE CPV20Button::MeasuredLabelSize() const
{
    if (m_strLabel.empty()) return {0, 0};
    SizeF s = CPainter::MeasureText(m_strLabel.substr(0, kMaxLabel), LabelFont(*this), TextNoWrap | TextAlignCenter);
    return {int32_t(s.width + 0.5f), int32_t(s.height + 0.5f)};
}

void CPV20Button::MeasureLabel()
{
    m_labelSize = MeasuredLabelSize();
    m_bMeasurePending = false;
}

const SIZE& CPV20Button::LabelSize() const
{
    if (m_bMeasurePending) {
        m_labelSize = MeasuredLabelSize();
        m_bMeasurePending = false;
    }
    return m_labelSize;
}

POINT CPV20Button::LabelTopLeft() const
{
    const SIZE& size = LabelSize();
    return {m_labelCentre.x - HalfUp(size.cx), m_labelCentre.y - HalfUp(size.cy)};
}

void CPV20Button::ClampLabel()
{
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return;   // nothing to keep the label over
    const int W = image->GetWidth(), H = image->GetHeight();
    const int w = LabelSize().cx, h = LabelSize().cy;
    POINT tl = LabelTopLeft();
    if (tl.x + w < kLabelKeep) m_labelCentre.x = kLabelKeep - w / 2;
    else if (tl.x > W - kLabelKeep) m_labelCentre.x = w / 2 + W - kLabelKeep + (w % 2 ? 1 : 0);
    if (tl.y + h < kLabelKeep) m_labelCentre.y = kLabelKeep - h / 2;
    else if (tl.y > H - kLabelKeep) m_labelCentre.y = h / 2 + H - kLabelKeep + (h % 2 ? 1 : 0);
}

POINT CPV20Button::MoveLabelBy(int dx, int dy)
{
    const POINT before = m_labelCentre;
    m_labelCentre.x += dx;
    m_labelCentre.y += dy;
    ClampLabel();
    return {dx - (m_labelCentre.x - before.x), dy - (m_labelCentre.y - before.y)};
}

POINT CPV20Button::MoveBy(int dx, int dy)
{
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return {dx, dy};
    int x = std::clamp(m_position.x + dx, kMinX, kMaxX);
    const int y = std::clamp(m_position.y + dy, kMinY, kMaxY);
    // The place tested is the one taken: x on an even column.
    x += x & 1;
    if (CBtnGalleryImage* frame = g_panelGallery.FindImage(PV20_TAB_FRAME)) {
        const RECT panel{0, 0, kPanelWidth, kPanelHeight};
        const CRegion outside = frame->CreateColorKeyRegion(kTabFrameX, kTabFrameY, false).Complement(panel);
        const CRegion clash = image->CreateColorKeyRegion(x, y, false).Intersect(outside);
        if (!clash.Intersect(CRegion(panel)).IsEmpty()) return {dx, dy};
    }
    const POINT remainder{dx - (x - m_position.x), dy - (y - m_position.y)};
    m_position = {x, y};
    return remainder;
}

RECT CPV20Button::GetImageRect() const
{
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return {};
    return RECT{0, 0, image->GetWidth(), image->GetHeight()}.Offset(m_position.x, m_position.y);
}

RECT CPV20Button::GetLabelRect(bool clip) const
{
    const POINT tl = LabelTopLeft();
    RECT r{tl.x, tl.y, tl.x + LabelSize().cx, tl.y + LabelSize().cy};
    r = r.Offset(m_position.x, m_position.y);
    return clip ? r.Intersect(GetImageRect()) : r;
}

RECT CPV20Button::GetInvalidRect() const { return GetImageRect().Inflate(10); }

bool CPV20Button::HitTest(int x, int y) const
{
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return false;
    // An image without a label area is hit anywhere on it.
    RECT area = image->m_rcLabel;
    if (area.IsEmpty()) area = RECT{0, 0, image->GetWidth(), image->GetHeight()};
    return area.Offset(m_position.x, m_position.y).Contains(x, y);
}

void CPV20Button::Draw(CPainter& g, int x, int y, const CImageAttributes* attributes) const
{
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return;
    image->Draw(g, x, y, attributes);
    DrawLabel(g, x, y);
}

void CPV20Button::DrawLabel(CPainter& g, int x, int y) const
{
    if (m_strLabel.empty()) return;
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return;
    const POINT tl = LabelTopLeft();
    const RECT layout{x + tl.x, y + tl.y, x + tl.x + 10000, y + tl.y + 10000};
    const RECT clipped = layout.Intersect(RECT{x, y, x + image->GetWidth(), y + image->GetHeight()});
    if (clipped.IsEmpty()) return;
    g.DrawString(m_strLabel.substr(0, kMaxLabel), LabelFont(*this), RectF::From(clipped),
                 ArgbFromColorRef(m_crTextColour), TextAlignNear);
}

void CPV20Button::DrawSelection(CPainter& g, int x, int y) const
{
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return;
    g.DrawRect(RectF::From(image->m_rcLabel.Offset(x, y)), kSelectionColour, 2.0f);
}

bool CPV20Button::RenderPixels(Bytes& out) const
{
    CBtnGalleryImage* image = GetGalleryImage();
    if (!image) return false;
    CArgbBitmap bmp(image->GetWidth(), image->GetHeight(), 0xFF000000u);
    if (bmp.IsNull()) return false;
    {
        CPainter g(bmp);
        image->DrawDib(g, 0, 0);
        DrawLabel(g, 0, 0);
    }
    CImage indexed;
    if (!indexed.CreateFromBitmap(bmp, g_panelGallery.GetPalette())) return false;
    out.clear();
    indexed.GetPixelRowsTopDown(out);
    return true;
}

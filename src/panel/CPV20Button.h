#pragma once
// One button of a touch-panel design: a gallery image at a place on the
// panel plane, with a label drawn over it. Every size and pixel comes from
// the panel gallery's image of the button's id.
#include "model/CBtnGalleryImage.h"
#include "platform/archive/CArchive.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/ImageAttributes.h"

#include <string>

class CPainter;

// Images of fixed meaning in the panel gallery.
inline constexpr uint32_t PV20_SOURCE_BUTTON = 0x20000;
inline constexpr uint32_t PV20_SOURCE_BUTTON_CURRENT = 0x20001;
inline constexpr uint32_t PV20_TAB_BUTTON_0 = 0x30002;
inline constexpr uint32_t PV20_TAB_BUTTON_1 = 0x30004;
inline constexpr uint32_t PV20_TAB_BUTTON_2 = 0x30006;
inline constexpr uint32_t PV20_TAB_FRAME = 0x50003;
inline constexpr uint32_t PV20_BACKGROUND = 0x60001;

// The panel plane, and where the tab frame stands on it.
inline constexpr int kPanelWidth = 732;
inline constexpr int kPanelHeight = 484;
inline constexpr int kTabFrameX = 132;
inline constexpr int kTabFrameY = 140;
// Tab index of buttons that stand on every tab (source, tab and common buttons).
inline constexpr uint32_t kCommonTab = 255;
// What the measuring and drawing take of a label and a font name.
inline constexpr size_t kMaxLabel = 30;
inline constexpr size_t kMaxFontName = 31;

// 0, 1, 2 for a tab button's image, else -1.
int TabIndexOfImage(uint32_t imageId);
// The tab button's image of a tab index 0..2, else 0.
uint32_t TabImageOfIndex(int index);

class CPV20Button : public CObject {
    DECLARE_DYNCREATE(CPV20Button)
public:
    CPV20Button() = default;

    // Version 2 written; versions 1 and 2 read.
    void Serialize(CArchive& ar) override;

    // False, and nothing changed, when the gallery lacks the image.
    bool SetImage(int x, int y, uint32_t imageId);
    // Every stored field; the copy's label is measured again.
    void CopyTo(CPV20Button& other) const;
    void SetFontSize(int points);
    void SetLabel(const std::string& text);
    std::string GetLabel() const { return m_strLabel; }
    void ResetLabelPosition();
    // What the move did not apply of the offset.
    POINT MoveBy(int dx, int dy);
    POINT MoveLabelBy(int dx, int dy);
    void MeasureLabel();
    void ClampLabel();
    // The measured label; a label read from a file is measured on first use,
    // so that readers that only pass over panel records need no fonts.
    const SIZE& LabelSize() const;

    bool HitTest(int x, int y) const;
    // Empty without a gallery image.
    RECT GetImageRect() const;
    RECT GetLabelRect(bool clip) const;
    RECT GetInvalidRect() const;
    uint16_t GetImageGroup() const { return uint16_t(m_nImageId >> 16); }
    // The gallery image of the id, or null.
    CBtnGalleryImage* GetGalleryImage() const;
    bool IsTabButton() const { return TabIndexOfImage(m_nImageId) >= 0; }
    // Compared on its low byte.
    uint8_t TabByte() const { return uint8_t(m_nTabIndex); }

    void Draw(CPainter& g, int x, int y, const CImageAttributes* attributes = nullptr) const;
    void DrawSelection(CPainter& g, int x, int y) const;
    void DrawLabel(CPainter& g, int x, int y) const;
    // The button as the panel shows it, as rows of gallery palette indices
    // (each padded to an even length); false without a gallery image.
    bool RenderPixels(Bytes& out) const;

    int32_t m_nButtonId = -1;
    uint32_t m_nImageId = 0;
    uint32_t m_nTabIndex = 0;
    uint8_t m_nReserved = 0xFF;
    POINT m_position;
    POINT m_labelCentre;
    mutable SIZE m_labelSize;    // measured, never stored
    int32_t m_nFontSize = 12;
    std::string m_strFontName = "Arial";
    int32_t m_nFontStyle = 1;
    COLORREF m_crTextColour = 0;
    std::string m_strLabel;

private:
    // Top-left of the label relative to the position.
    POINT LabelTopLeft() const;
    SIZE MeasuredLabelSize() const;

    mutable bool m_bMeasurePending = false;
};

#pragma once
// Writes a printed report line by line: half-inch margins, a current line,
// eight font slots each bound to a column, automatic page breaks before the
// bottom margin and a "Page %d" footer on every page. It draws onto a page
// device, so that reports paginate the same on paper, into a PDF file and in
// tests. Every call can also be recorded as (slot, x, text, picture).
#include "platform/archive/CObject.h"
#include "platform/gfx/ArgbBitmap.h"
#include "platform/gfx/Painter.h"

#include <memory>
#include <string>
#include <vector>

class CPrintPages;

// What a report needs of its pages. Positions are device pixels from the
// printable area's top-left corner.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual int GetDpiX() const = 0;
    virtual int GetDpiY() const = 0;
    // The printable area.
    virtual int GetPageWidth() const = 0;
    virtual int GetPageHeight() const = 0;
    // Text with line breaks and tabs (every eight average character widths).
    virtual SIZE MeasureText(const std::string& text, const FontSpec& font) = 0;
    virtual void DrawText(const std::string& text, const FontSpec& font, const RECT& box) = 0;
    virtual void DrawPicture(const CArgbBitmap& picture, const RectF& dest) = 0;
    // Ends the current page and starts the next.
    virtual bool NewPage() = 0;
    // The painter of the current page for drawing that is no text or picture
    // (null where the device has none).
    virtual CPainter* Painter() { return nullptr; }
};

// Text of a report on a painter: lines broken at '\n', tabs every eight
// average character widths; the box's top-left is the text's.
SIZE MeasureReportText(CPainter& g, const std::string& text, const FontSpec& font);
// A report's creation date, "Monday, March 04, 2024", in English whatever the locale.
std::string FormatCreationDate(int64_t when);
void DrawReportText(CPainter& g, const std::string& text, const FontSpec& font, const RECT& box);

// The pages of a printer or PDF document as a print device.
class CPrintPagesDevice : public PrintDevice {
public:
    explicit CPrintPagesDevice(CPrintPages& pages) : m_pages(pages) {}
    int GetDpiX() const override;
    int GetDpiY() const override;
    int GetPageWidth() const override;
    int GetPageHeight() const override;
    SIZE MeasureText(const std::string& text, const FontSpec& font) override;
    void DrawText(const std::string& text, const FontSpec& font, const RECT& box) override;
    void DrawPicture(const CArgbBitmap& picture, const RectF& dest) override;
    bool NewPage() override;
    CPainter* Painter() override;

private:
    CPrintPages& m_pages;
};

// One call of a report: text in a slot (0 for a text with its own font and
// the footer), or a picture (its name in `picture`, text empty). Positions
// are the helper's logical ones (from the top-left margin).
struct PrintRecord {
    int slot = 0;
    int x = 0;
    int y = 0;
    int page = 1;
    std::string text;
    std::string picture;
};

class CPrintHelper : public CObject {
    DECLARE_DYNCREATE(CPrintHelper)
public:
    static constexpr int kSlots = 8;

    CPrintHelper();
    // Prints the footer of page 1; the line is at the top of it. The device
    // and the recorder (may be null) must outlive the helper.
    explicit CPrintHelper(PrintDevice* device, std::vector<PrintRecord>* recorder = nullptr);
    ~CPrintHelper() override;

    void SetupFonts();
    bool SetFontSlot(int slot, int column, const std::string& face, int size, int style);
    void DeleteFonts();
    static FontSpec MakeFont(int size, const std::string& face, int style);

    int GetLineHeight(int slot) const;
    int GetHalfLineHeight(int slot) const { return GetLineHeight(slot) / 2; }
    int InchesToPixelsX(float inches) const;
    int InchesToPixelsY(float inches) const;

    bool PrintText(int slot, const std::string& text);
    bool PrintTextAt(const std::string& text, int x, const std::string& face, int size, int style);
    bool PrintCentered(const std::string& text, const std::string& face, int size, int style);
    // A picture at (x, current line) of that size; the line does not move.
    // Answers false without a device.
    bool PrintPicture(const CArgbBitmap& picture, int x, int width, int height, const std::string& name);

    bool AdvanceHalfLine(int slot);
    bool AdvancePixels(int pixels);
    bool AdvanceInches(float inches);
    bool SetCurrentY(int y);
    bool CheckPageBreak(int height);
    void NewPage();
    void PrintFooter(int page);

    int GetCurrentY() const { return m_nCurrentY; }
    int GetPageWidth() const { return m_nPageWidth; }
    int GetPageHeight() const { return m_nPageHeight; }
    int GetPageIndex() const { return m_nPageIndex; }
    int GetColumn(int slot) const { return ValidSlot(slot) ? m_columns[slot - 1] : 0; }
    // Where logical (0, 0) lies on the device.
    POINT GetOrigin() const { return m_origin; }
    PrintDevice* GetDevice() const { return m_pDevice; }

private:
    static bool ValidSlot(int slot) { return slot >= 1 && slot <= kSlots; }
    bool PrintLine(int slot, const std::string& text, const FontSpec& font, int x, bool centred);
    void Record(int slot, int x, const std::string& text, const std::string& picture);

    PrintDevice* m_pDevice = nullptr;
    std::vector<PrintRecord>* m_pRecorder = nullptr;
    std::unique_ptr<FontSpec> m_fonts[kSlots];
    int m_columns[kSlots] = {};
    int m_nCurrentY = 0;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nPageIndex = 0;
    int m_nResX = 0;
    int m_nResY = 0;
    POINT m_origin{};
};

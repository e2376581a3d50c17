/*
 * Turns report calls into text and pictures on a PrintDevice, moving a current line down the page
 * and starting a new page when the next item would not fit. Positions are kept relative to the
 * margins, and m_origin is added only when drawing, so records hold logical coordinates. Slots
 * start without fonts, so SetupFonts or SetFontSlot must come before PrintText. Measuring and
 * drawing of text share one line and tab layout, which keeps the page breaks in agreement with
 * what is drawn.
 */
#include "model/CPrintHelper.h"

#include "platform/gfx/PrintPages.h"
#include "platform/text/Text.h"

#include <cmath>
#include <ctime>

IMPLEMENT_DYNCREATE(CPrintHelper, CObject)

namespace {

constexpr const char* kSampleText = "SAMPLE textgylekxciPWQ";
constexpr ARGB kBlack = 0xFF000000;

std::vector<std::string> SplitLines(const std::string& text)
{
    // Starts with one line, so empty text still counts as a line. "a\r\nb\n" gives "a", "b" and an
    // empty third line, which adds its height.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

// Tab stops every eight average character widths of the font.
float TabStop(CPainter& g, const FontSpec& font)
{
    static const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const float average = g.MeasureString(kAlphabet, font).width / float(kAlphabet.size());
    // The floor of 1 keeps LayOutLine from dividing by zero. An average width of 6 gives stops
    // every 48.
    return std::max(1.0f, 8.0f * average);
}

// Calls `segment` for every tab-separated piece of a line with its x offset;
// answers the width of the line.
template <class Fn>
float LayOutLine(CPainter& g, const FontSpec& font, const std::string& line, float tab, Fn segment)
{
    float x = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find('\t', start);
        const std::string piece = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) segment(piece, x);
        x += g.MeasureString(piece, font).width;
        if (end == std::string::npos) break;
        // Moves to the next stop strictly to the right: with stops every 48, x = 50 goes to 96,
        // and so does x = 48. A tab therefore always leaves a gap.
        x = (std::floor(x / tab) + 1) * tab;
        start = end + 1;
    }
    return x;
}

float LineHeight(CPainter& g, const FontSpec& font, const std::string& line)
{
    // An empty line is measured as a space, so that blank lines take up height.
    return g.MeasureString(line.empty() ? std::string(" ") : line, font).height;
}

} // namespace

// ---- Pages of a printer or PDF document ---------------------------------------------

int CPrintPagesDevice::GetDpiX() const { return m_pages.GetDpiX(); }
int CPrintPagesDevice::GetDpiY() const { return m_pages.GetDpiY(); }
int CPrintPagesDevice::GetPageWidth() const { return m_pages.GetPageWidth(); }
int CPrintPagesDevice::GetPageHeight() const { return m_pages.GetPageHeight(); }
bool CPrintPagesDevice::NewPage() { return m_pages.NewPage(); }
CPainter* CPrintPagesDevice::Painter() { return m_pages.IsValid() ? &m_pages.Painter() : nullptr; }

SIZE MeasureReportText(CPainter& g, const std::string& text, const FontSpec& font)
{
    const float tab = TabStop(g, font);
    float width = 0, height = 0;
    for (const std::string& line : SplitLines(text)) {
        // Lays the line out with a callback that draws nothing, so tabs widen it just as they do
        // in DrawReportText.
        width = std::max(width, LayOutLine(g, font, line, tab, [](const std::string&, float) {}));
        height += LineHeight(g, font, line);
    }
    return {int32_t(std::ceil(width)), int32_t(std::ceil(height))};
}

// Only the box's left and top are used; text is neither wrapped nor clipped to its right and
// bottom.
void DrawReportText(CPainter& g, const std::string& text, const FontSpec& font, const RECT& box)
{
    const float tab = TabStop(g, font);
    float y = float(box.top);
    for (const std::string& line : SplitLines(text)) {
        LayOutLine(g, font, line, tab, [&](const std::string& piece, float x) {
            g.DrawString(piece, font, PointF{float(box.left) + x, y}, kBlack);
        });
        y += LineHeight(g, font, line);
    }
}

SIZE CPrintPagesDevice::MeasureText(const std::string& text, const FontSpec& font)
{
    return m_pages.IsValid() ? MeasureReportText(m_pages.Painter(), text, font) : SIZE{};
}

void CPrintPagesDevice::DrawText(const std::string& text, const FontSpec& font, const RECT& box)
{
    if (m_pages.IsValid()) DrawReportText(m_pages.Painter(), text, font, box);
}

void CPrintPagesDevice::DrawPicture(const CArgbBitmap& picture, const RectF& dest)
{
    if (!m_pages.IsValid()) return;
    m_pages.Painter().DrawImage(picture, dest);
}

// ---- The helper ----------------------------------------------------------------------

CPrintHelper::CPrintHelper() = default;

CPrintHelper::CPrintHelper(PrintDevice* device, std::vector<PrintRecord>* recorder)
    : m_pDevice(device), m_pRecorder(recorder)
{
    // Without a device the sizes stay 0 and the print calls draw nothing.
    if (!m_pDevice) return;
    m_nResX = m_pDevice->GetDpiX();
    m_nResY = m_pDevice->GetDpiY();
    // One inch comes off each dimension, half for each margin: at 300 dpi a width of 2550 becomes
    // 2250 and the origin lies at 150.
    m_nPageWidth = m_pDevice->GetPageWidth() - m_nResX;
    m_nPageHeight = m_pDevice->GetPageHeight() - m_nResY;
    m_origin = {int32_t(m_nResX * 0.5), int32_t(m_nResY * 0.5)};
    PrintFooter(1);
    m_nCurrentY = 0;
}

CPrintHelper::~CPrintHelper() = default;

void CPrintHelper::SetupFonts()
{
    DeleteFonts();
    static const int kSizes[kSlots] = {12, 10, 8, 6, 6, 6, 6, 6};
    // Replaces every slot, so slots changed through SetFontSlot must be set after this call. In
    // the column formula the product comes before the division: at 96 dpi slot 8 gets 672 / 5 =
    // 134, where 7 times 19 would give 133.
    for (int i = 0; i < kSlots; ++i) {
        m_fonts[i] = std::make_unique<FontSpec>(MakeFont(kSizes[i], "Arial", i < 3 ? FontStyleBold : FontStyleRegular));
        // 0, 0.2, 0.4 ... 1.4 in, exactly.
        m_columns[i] = m_nResX * i / 5;
    }
}

bool CPrintHelper::SetFontSlot(int slot, int column, const std::string& face, int size, int style)
{
    // Slots count from 1 and the arrays from 0. Slot 0 is left for text that brings its own font.
    if (!ValidSlot(slot)) return false;
    m_columns[slot - 1] = column;
    m_fonts[slot - 1] = std::make_unique<FontSpec>(MakeFont(size, face, style));
    return true;
}

void CPrintHelper::DeleteFonts()
{
    for (auto& f : m_fonts) f.reset();
}

FontSpec CPrintHelper::MakeFont(int size, const std::string& face, int style)
{
    FontSpec f;
    f.face = face;
    f.points = float(size);
    // Drops style bits other than these four.
    f.style = style & (FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeout);
    return f;
}

int CPrintHelper::GetLineHeight(int slot) const
{
    // A slot without a font has height 0, so AdvanceHalfLine does not move the line for it.
    if (!ValidSlot(slot) || !m_fonts[slot - 1] || !m_pDevice) return 0;
    return m_pDevice->MeasureText(kSampleText, *m_fonts[slot - 1]).cy;
}

// Resolution x inches, truncated; the small allowance keeps exact values
// such as 0.35 in (not exact as a float) from losing a pixel.
int CPrintHelper::InchesToPixelsX(float inches) const
{
    // At 300 dpi 0.35f gives about 104.999998, which would truncate to 104; with the allowance it
    // becomes 105. Negative values get it with the opposite sign.
    return int(std::trunc(double(m_nResX) * inches + (inches < 0 ? -1e-3 : 1e-3)));
}

int CPrintHelper::InchesToPixelsY(float inches) const
{
    return int(std::trunc(double(m_nResY) * inches + (inches < 0 ? -1e-3 : 1e-3)));
}

bool CPrintHelper::PrintText(int slot, const std::string& text)
{
    if (!ValidSlot(slot) || !m_fonts[slot - 1]) return false;
    return PrintLine(slot, text, *m_fonts[slot - 1], m_columns[slot - 1], false);
}

bool CPrintHelper::PrintTextAt(const std::string& text, int x, const std::string& face, int size, int style)
{
    PrintLine(0, text, MakeFont(size, face, style), x, false);
    return true;
}

bool CPrintHelper::PrintCentered(const std::string& text, const std::string& face, int size, int style)
{
    PrintLine(0, text, MakeFont(size, face, style), 0, true);
    return true;
}

bool CPrintHelper::PrintLine(int slot, const std::string& text, const FontSpec& font, int x, bool centred)
{
    if (!m_pDevice) return false;
    const SIZE size = m_pDevice->MeasureText(text, font);
    // A text 500 wide on a page of 2250 starts at 1125 - 250 = 875.
    if (centred) x = m_nPageWidth / 2 - size.cx / 2;
    // Must come before the box is computed: a break resets m_nCurrentY, and the text then goes to
    // the top of the new page.
    CheckPageBreak(size.cy);
    const RECT box{m_origin.x + x, m_origin.y + m_nCurrentY, m_origin.x + x + size.cx,
                   m_origin.y + m_nCurrentY + size.cy};
    m_pDevice->DrawText(text, font, box);
    // Recorded before the line advances, as the advance may change both y and the page number.
    Record(slot, x, text, std::string());
    // trunc(1.1 x height) of the text just printed, all its lines included.
    AdvancePixels(size.cy * 11 / 10);
    return true;
}

bool CPrintHelper::PrintPicture(const CArgbBitmap& picture, int x, int width, int height, const std::string& name)
{
    if (!m_pDevice) return false;
    // No page break is checked here, so a caller with a tall picture calls CheckPageBreak with its
    // height first.
    m_pDevice->DrawPicture(picture, RectF{float(m_origin.x + x), float(m_origin.y + m_nCurrentY), float(width),
                                          float(height)});
    Record(0, x, std::string(), name);
    return true;
}

bool CPrintHelper::AdvanceHalfLine(int slot)
{
    if (!ValidSlot(slot)) return false;
    return AdvancePixels(GetHalfLineHeight(slot));
}

bool CPrintHelper::AdvancePixels(int pixels)
{
    // When a new page starts, the distance is dropped and the line stays at its top. The answer
    // true means that a page was started.
    if (CheckPageBreak(pixels)) return true;
    m_nCurrentY += pixels;
    return false;
}

bool CPrintHelper::AdvanceInches(float inches) { return AdvancePixels(InchesToPixelsY(inches)); }

bool CPrintHelper::SetCurrentY(int y)
{
    // Clears the line first so that the check weighs y alone and not y on top of the old position.
    m_nCurrentY = 0;
    if (CheckPageBreak(y)) return true;
    m_nCurrentY = y;
    return false;
}

bool CPrintHelper::CheckPageBreak(int height)
{
    if (!m_pDevice) return false;
    // Keeps a quarter inch free at the bottom. At 300 dpi with a height of 3000 the limit is 2925,
    // and reaching it exactly already breaks. Text taller than a page gets one new page and then
    // runs on past the limit.
    if (m_nCurrentY + height < m_nPageHeight - InchesToPixelsY(0.25f)) return false;
    NewPage();
    return true;
}

void CPrintHelper::NewPage()
{
    if (!m_pDevice) return;
    m_pDevice->NewPage();
    // The index counts from 0 and must rise before the footer, which records it plus one as the
    // page number.
    ++m_nPageIndex;
    PrintFooter(m_nPageIndex + 1);
    m_nCurrentY = 0;
}

void CPrintHelper::PrintFooter(int page)
{
    if (!m_pDevice) return;
    const std::string text = Format("Page %d", page);
    const FontSpec font = MakeFont(10, "Arial", FontStyleRegular);
    const SIZE size = m_pDevice->MeasureText(text, font);
    const int x = m_nPageWidth / 2 - size.cx / 2;
    // Places the footer by the page's bottom edge and leaves m_nCurrentY alone. Going through
    // PrintLine instead would trigger the page break check, which prints a footer again.
    const int y = m_nPageHeight - size.cy;
    m_pDevice->DrawText(text, font, RECT{m_origin.x + x, m_origin.y + y, m_origin.x + x + size.cx,
                                         m_origin.y + m_nPageHeight});
    // Not done through Record, which would note the current line instead of the footer's y.
    if (m_pRecorder) m_pRecorder->push_back({0, x, y, m_nPageIndex + 1, text, std::string()});
}

void CPrintHelper::Record(int slot, int x, const std::string& text, const std::string& picture)
{
    if (m_pRecorder) m_pRecorder->push_back({slot, x, m_nCurrentY, m_nPageIndex + 1, text, picture});
}

std::string FormatCreationDate(int64_t when)
{
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
    // The time is taken in the local time zone. A failed conversion gives an empty string, and the
    // range tests protect the two name tables.
    if (!localtime_r(&t, &tm) || tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 || tm.tm_mon > 11) return {};
    // tm_year counts from 1900, so 124 prints as 2024.
    return Format("%s, %s %02d, %04d", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900);
}

#pragma once
// The pages of a printed report and the painter for the current page. The
// logical unit is one device pixel of the page; text sizes in points follow
// the page's resolution. Reports go to a PDF file here; the window code may
// hand in the printer it has set up.
#include "platform/gfx/Painter.h"

#include <memory>
#include <string>

class QPagedPaintDevice;
class QPdfWriter;

class CPrintPages {
public:
    // A PDF document of pages widthInches x heightInches at dpi; null when
    // the file cannot be made.
    static std::unique_ptr<CPrintPages> OpenPdf(const std::string& path, float widthInches = 8.5f,
                                                float heightInches = 11.0f, int dpi = 300);
    // Pages of a device the caller has set up (not owned).
    explicit CPrintPages(QPagedPaintDevice& device);
    CPrintPages(const CPrintPages&) = delete;
    CPrintPages& operator=(const CPrintPages&) = delete;
    ~CPrintPages();

    bool IsValid() const;
    CPainter& Painter() { return *m_painter; }
    // The printable area in device pixels, and the resolution.
    int GetPageWidth() const;
    int GetPageHeight() const;
    int GetDpiX() const;
    int GetDpiY() const;
    // Ends the current page and starts the next.
    bool NewPage();
    int GetPageCount() const { return m_nPages; }
    // Finishes the document (also done by the destructor).
    void End();

private:
    CPrintPages() = default;
    void Begin(QPagedPaintDevice& device);

    std::unique_ptr<QPdfWriter> m_pdf;
    QPagedPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_qpainter;
    std::unique_ptr<CPainter> m_painter;
    int m_nPages = 0;
};

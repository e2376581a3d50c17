/*
 * Runs a paged document from first page to end. Begin ties one QPainter to the device and wraps it
 * in a CPainter, NewPage moves both on, and End closes the document, after which IsValid is false
 * and NewPage fails.
 */
#include "platform/gfx/PrintPages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

std::unique_ptr<CPrintPages> CPrintPages::OpenPdf(const std::string& path, float widthInches, float heightInches,
                                                  int dpi)
{
    std::unique_ptr<CPrintPages> pages(new CPrintPages);
    pages->m_pdf = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    pages->m_pdf->setResolution(dpi);
    pages->m_pdf->setPageSize(QPageSize(QSizeF(widthInches, heightInches), QPageSize::Inch));
    // Without margins the drawing area is the whole sheet: 8.5 x 11 inches at 300 dpi gives 2550 x
    // 3300 pixels.
    pages->m_pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pages->Begin(*pages->m_pdf);
    if (!pages->IsValid()) return nullptr;
    return pages;
}

CPrintPages::CPrintPages(QPagedPaintDevice& device) { Begin(device); }

void CPrintPages::Begin(QPagedPaintDevice& device)
{
    m_device = &device;
    m_qpainter = std::make_unique<QPainter>();
    if (!m_qpainter->begin(&device)) {
        // Made even on failure, so that Painter() has an object to return; its calls do nothing
        // and the page count stays 0.
        m_painter = std::make_unique<CPainter>(*m_qpainter);
        return;
    }
    m_painter = std::make_unique<CPainter>(*m_qpainter);
    m_painter->SetTextDpi(float(device.logicalDpiY()));
    m_painter->SetSmoothing(true);
    m_nPages = 1;
}

CPrintPages::~CPrintPages() { End(); }

bool CPrintPages::IsValid() const { return m_qpainter && m_qpainter->isActive(); }
int CPrintPages::GetPageWidth() const { return m_device ? m_device->width() : 0; }
int CPrintPages::GetPageHeight() const { return m_device ? m_device->height() : 0; }
int CPrintPages::GetDpiX() const { return m_device ? m_device->logicalDpiX() : 0; }
int CPrintPages::GetDpiY() const { return m_device ? m_device->logicalDpiY() : 0; }

bool CPrintPages::NewPage()
{
    if (!IsValid() || !m_device->newPage()) return false;
    ++m_nPages;
    return true;
}

void CPrintPages::End()
{
    // The check makes a second End, such as the destructor's, harmless.
    if (IsValid()) m_qpainter->end();
}

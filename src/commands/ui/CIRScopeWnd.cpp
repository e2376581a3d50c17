/*
 * Draws an IR code as a strip of bursts and spaces over a time scale. SetCode decodes the command
 * into a once part and a repeat part, and UpdateTotalDuration sums them and asks for a repaint.
 * The owner may then set a longer total, so that two scopes share one scale. paintEvent turns pan,
 * zoom and total into a visible window and clips each time to it.
 */
#include "commands/ui/CIRScopeWnd.h"

#include "commands/IrDialogRules.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {
constexpr int kMargin = 4;
}

CIRScopeWnd::CIRScopeWnd(const QString& label, QWidget* parent) : QWidget(parent), m_label(label)
{
    setMinimumSize(200, 100);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CIRScopeWnd::SetCode(const CJyCmd46& cmd)
{
    m_once.clear();
    m_repeat.clear();
    if (!cmd.DecodeIrTimings(m_once, m_repeat)) {
        // A failed decode may have filled part of the lists; clearing them gives an empty trace.
        m_once.clear();
        m_repeat.clear();
    }
}

void CIRScopeWnd::UpdateTotalDuration()
{
    uint64_t total = 0;
    for (uint32_t v : m_once) total += v;
    for (uint32_t v : m_repeat) total += v;
    m_total = total;
    update();
}

void CIRScopeWnd::SetPanZoom(int pan, int zoom)
{
    m_pan = std::clamp(pan, 0, 500);
    m_zoom = std::clamp(zoom, 1, 100);
    update();
}

void CIRScopeWnd::paintEvent(QPaintEvent*)
{
    QPixmap off(size());
    off.fill(Qt::black);
    {
        // The inner block ends this painter before the pixmap is copied to the widget.
        QPainter p(&off);
        p.setPen(Qt::gray);
        p.drawText(width() - kMargin - p.fontMetrics().horizontalAdvance(m_label), p.fontMetrics().ascent(), m_label);
        const IrDialogRules::ScopeWindow w = IrDialogRules::VisibleWindow(m_pan, m_zoom, m_total);
        const int plotWidth = std::max(1, width() - 2 * kMargin);
        // t must not lie before w.start, as the subtraction is unsigned. With a plot width of 200,
        // start 500 and span 1000, t = 750 gives 4 + 50 = 54.
        auto x = [&](uint64_t t) {
            const double rel = w.span ? static_cast<double>(t - w.start) / static_cast<double>(w.span) : 0.0;
            return kMargin + static_cast<int>(rel * plotWidth);
        };
        if (w.span > 0) {
            uint64_t t = 0;
            const QColor colours[2] = {QColor(80, 220, 80), QColor(240, 200, 60)};
            int part = 0;
            for (const IrTimes* times : {&m_once, &m_repeat}) {
                p.setPen(colours[part]);
                p.setBrush(colours[part]);
                for (size_t i = 0; i < times->size(); ++i) {
                    const uint64_t begin = t, end = t + (*times)[i];
                    // Advances before the clipping test, so times outside the window still shift
                    // those after them.
                    t = end;
                    const uint64_t from = std::max(begin, w.start), to = std::min(end, w.start + w.span);
                    if (from >= to) continue;
                    // Even a very short time gets one pixel.
                    const int x0 = x(from), x1 = std::max(x(to), x0 + 1);
                    // Even entries are bursts, drawn as blocks, and odd ones are spaces, drawn as
                    // a base line.
                    if (i % 2 == 0)
                        p.fillRect(x0, 10, x1 - x0, 60, colours[part]);
                    else
                        p.drawLine(x0, 70, x1, 70);
                }
                ++part;
            }
        }
        QFont f("Arial");
        f.setPointSize(8);
        p.setFont(f);
        p.setPen(Qt::white);
        const uint64_t marks[3] = {w.start, w.start + w.span / 2, w.start + w.span};
        for (uint64_t m : marks) {
            const int mx = x(m);
            p.drawLine(mx, 75, mx, 85);
            const QString text = QString::asprintf("%.2fmS", static_cast<double>(m) / 1000.0);
            const int textWidth = p.fontMetrics().horizontalAdvance(text);
            // Keeps the label inside the widget: at width 200 with a 40 pixel text, a mark at 196
            // puts it at 158.
            p.drawText(std::max(0, std::min(mx + 2, width() - textWidth - 2)), 95, text);
        }
    }
    QPainter(this).drawPixmap(0, 0, off);
}

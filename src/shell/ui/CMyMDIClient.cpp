/*
 * Keeps the tab bar laid out to the viewport while the area resizes and scrolls; the bar's width
 * also bounds the watermark on the left.
 */
#include "shell/ui/CMyMDIClient.h"

#include "platform/ui/CommandIcons.h"
#include "shell/TabBarWidth.h"
#include "shell/ui/CTabBar.h"

#include <QEvent>
#include <QPainter>

CMyMDIClient::CMyMDIClient(QWidget* parent) : QMdiArea(parent), m_watermark(WatermarkPicture())
{
    setObjectName("MDIClient");
    m_tabBar = new CTabBar(viewport());
    m_tabBar->show();   // over every frame but the shown pane's (the bar keeps that order)
    m_tabBar->Layout(viewport()->width(), viewport()->height());
}

int CMyMDIClient::FramesLeft() const { return m_tabBar->BarWidth() + kSplitterWidth; }

void CMyMDIClient::paintEvent(QPaintEvent* e)
{
    QMdiArea::paintEvent(e);
    QPainter p(viewport());
    QRect r = viewport()->rect();
    r.setLeft(r.left() + FramesLeft());
    // With a viewport 1000 wide, FramesLeft() 200 and a picture 100 wide, x is (200 + 999) / 2 -
    // 50 = 549.
    int x = (r.left() + r.right()) / 2 - m_watermark.width() / 2;
    int y = (r.top() + r.bottom()) / 2 - m_watermark.height() / 2;
    p.setOpacity(0.1);
    p.drawPixmap(x, y, m_watermark);
}

bool CMyMDIClient::viewportEvent(QEvent* e)
{
    bool r = QMdiArea::viewportEvent(e);
    if (e->type() == QEvent::Resize) m_tabBar->Layout(viewport()->width(), viewport()->height());
    return r;
}

void CMyMDIClient::scrollContentsBy(int dx, int dy)
{
    // The base scroll moves the viewport's children, the bar among them, so the bar is laid out
    // again afterwards.
    QMdiArea::scrollContentsBy(dx, dy);
    m_tabBar->Layout(viewport()->width(), viewport()->height());
}

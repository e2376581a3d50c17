#pragma once
// The pen, colours and page shape that every picture the program draws for
// itself shares (toolbar icons, tab images, tree and list images).
#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace IconStyle {
inline const QColor kInk(40, 52, 72);
inline const QColor kPaper(250, 250, 245);
inline const QColor kAccent(30, 110, 190);
inline const QColor kMetal(170, 175, 185);
inline const QColor kGold(235, 180, 20);
inline const QColor kGreen(40, 160, 70);

// A sheet with a folded corner, 16 pixels high.
inline void Page(QPainter& p, QColor fill = kPaper)
{
    QPainterPath path;
    path.moveTo(3, 1.5);
    path.lineTo(10, 1.5);
    path.lineTo(13.5, 5);
    path.lineTo(13.5, 14.5);
    path.lineTo(3, 14.5);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
    p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
}

// A folder, 16 pixels square.
inline void Folder(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygonF() << QPointF(1.5, 13.5) << QPointF(4, 7.5) << QPointF(15, 7.5) << QPointF(12.5, 13.5));
    p.drawLine(QPointF(1.5, 4.5), QPointF(3, 2.5));
    p.drawLine(QPointF(3, 2.5), QPointF(6.5, 2.5));
    p.drawLine(QPointF(6.5, 2.5), QPointF(7.5, 4.5));
}
} // namespace IconStyle

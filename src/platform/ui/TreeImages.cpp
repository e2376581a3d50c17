#include "platform/ui/TreeImages.h"

#include "platform/ui/IconStyle.h"

#include <QBitmap>
#include <QImage>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {
using namespace IconStyle;
using Draw = std::function<void(QPainter&)>;

const QColor kDark(60, 64, 76);
const QColor kRed(210, 40, 40);
const QColor kOrange(225, 120, 30);

void Nothing(QPainter&) {}

// ---- The pictures, each in a 16 x 16 box ------------------------------------------

// A controller unit: a rack box with its lights.
void Unit(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kDark);
    p.drawRect(QRectF(0.5, 4.5, 15, 8));
    p.setBrush(kAccent);
    p.drawRect(QRectF(2.5, 6.5, 5, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen.lighter(140));
    p.drawEllipse(QPointF(10.5, 8), 1.2, 1.2);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(13.3, 8), 1.2, 1.2);
    p.setPen(QPen(kMetal, 1));
    p.drawLine(QPointF(2.5, 11), QPointF(13.5, 11));
}

// A zone: a room of the house.
void Zone(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(200, 80, 50));
    p.drawPolygon(QPolygonF() << QPointF(8, 1) << QPointF(15.5, 7.5) << QPointF(0.5, 7.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
    p.setBrush(kAccent);
    p.drawRect(QRectF(6.5, 9.5, 3, 5));
}

// A wall plate with a key layout drawn by `keys`.
void Plate(QPainter& p, const Draw& keys)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(232, 232, 236));
    p.drawRoundedRect(QRectF(3.5, 0.5, 9, 15), 2, 2);
    keys(p);
}

// The Jy-Pad: two columns of keys.
void JyPad(QPainter& p)
{
    Plate(p, [](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(kAccent);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 2; ++col) q.drawRect(QRectF(5.5 + col * 3, 2.5 + row * 3, 2, 2));
    });
}

// The DLVP: a display over two keys.
void Dlvp(QPainter& p)
{
    Plate(p, [](QPainter& q) {
        q.setPen(QPen(kInk, 1));
        q.setBrush(QColor(120, 200, 120));
        q.drawRect(QRectF(5.5, 2.5, 5, 5));
        q.setPen(Qt::NoPen);
        q.setBrush(kAccent);
        q.drawRect(QRectF(5.5, 10, 2, 3));
        q.drawRect(QRectF(8.5, 10, 2, 3));
    });
}

// The VEXA 3.1/Free: a wheel under a row of keys.
void Vexa(QPainter& p)
{
    Plate(p, [](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(kAccent);
        for (int col = 0; col < 3; ++col) q.drawRect(QRectF(5 + col * 2.2, 2.5, 1.6, 2));
        q.setPen(QPen(kInk, 1));
        q.setBrush(kMetal);
        q.drawEllipse(QPointF(8, 10), 3, 3);
        q.setBrush(kPaper);
        q.drawEllipse(QPointF(8, 10), 1, 1);
    });
}

// A source: a disc.
void Source(QPainter& p)
{
    QRadialGradient g(QPointF(6, 6), 9);
    g.setColorAt(0, QColor(240, 240, 250));
    g.setColorAt(0.6, QColor(160, 190, 230));
    g.setColorAt(1, QColor(200, 150, 220));
    p.setPen(QPen(kInk, 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 2, 2);
}

// Events: a flash.
void Events(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kGold);
    p.drawPolygon(QPolygonF() << QPointF(9, 0.5) << QPointF(2.5, 9) << QPointF(7.5, 9) << QPointF(5.5, 15.5)
                              << QPointF(13.5, 6) << QPointF(8.5, 6));
}

// A 9-pin serial plug at (x, y), 8 pixels wide.
void SerialPlug(QPainter& p, double x, double y)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kMetal);
    p.drawPolygon(QPolygonF() << QPointF(x, y) << QPointF(x + 8, y) << QPointF(x + 7, y + 4) << QPointF(x + 1, y + 4));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(x + 1.8 + i * 1.8, y + 1.2, 0.9, 0.9));
}

// An expansion device: a small box with its serial plug.
void Expansion(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(0.5, 2.5, 11, 9), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed.darker(120));
    p.drawEllipse(QPointF(3.5, 5.5), 1.3, 1.3);
    p.save();
    p.translate(16, 4);
    p.rotate(90);
    SerialPlug(p, 0, 0.5);
    p.restore();
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(3, 14.5), QPointF(9, 14.5));
}

// A pulse train in red, the look of an infrared code.
void Pulses(QPainter& p, double left, double top, double width, double height)
{
    QPolygonF line;
    const double step = width / 6;
    for (int i = 0; i < 6; ++i) {
        const double y = (i % 2) ? top : top + height;
        line << QPointF(left + i * step, y) << QPointF(left + (i + 1) * step, y);
    }
    p.setPen(QPen(kRed, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

// A code group: a sheet holding infrared codes.
void CodeGroup(QPainter& p)
{
    Page(p);
    Pulses(p, 4.5, 6.5, 8, 3);
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(5, 12), QPointF(11, 12));
}

// A hi-fi component of the library.
void Component(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kMetal);
    p.drawRect(QRectF(0.5, 4.5, 15, 8));
    p.setBrush(QColor(90, 200, 230));
    p.drawRect(QRectF(2.5, 6.5, 6, 3));
    p.setBrush(kDark);
    p.drawEllipse(QPointF(12, 8.5), 2, 2);
}

// A model of the library: its hand-held remote.
void Model(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(4.5, 0.5, 7, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(8, 3), 1.2, 1.2);
    p.setBrush(kPaper);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) p.drawRect(QRectF(6 + col * 3, 6 + row * 2.6, 1.6, 1.4));
}

// An infrared command: a beam leaving a remote's tip.
void IrCommand(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(0.5, 7.5, 6, 8), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(3.5, 9.5), 1.2, 1.2);
    p.setPen(QPen(kRed, 1.4));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double r = 4 + i * 3;
        p.drawArc(QRectF(3.5 - r, 9.5 - r, 2 * r, 2 * r), 10 * 16, 70 * 16);
    }
}

// An infrared code: the pulses themselves.
void IrCode(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 3.5, 15, 9));
    Pulses(p, 2, 5.5, 12, 5);
}

// A delay: a clock.
void Delay(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(kAccent, 1.6));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
}

// An RS-232 command: the serial plug with its cable.
void Rs232(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(8, 9), QPointF(8, 15));
    p.save();
    p.translate(1, 2);
    p.scale(1.75, 1.6);
    SerialPlug(p, 0, 0);
    p.restore();
}

// Commands are held: a bright list sheet with a tick, to be seen at once.
void HasCommands(QPainter& p)
{
    p.setPen(QPen(kGreen.darker(160), 1));
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(Qt::white, 1.6));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3, 4 + i * 4), QPointF(6, 4 + i * 4));
    p.setPen(QPen(QColor(255, 240, 120), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF() << QPointF(7.5, 8) << QPointF(10, 11.5) << QPointF(13.5, 4));
}

// A touch-panel project: its sheet.
void PanelProject(QPainter& p)
{
    Page(p);
    QFont f = p.font();
    f.setPixelSize(6);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kAccent);
    p.drawText(QRectF(3, 6, 10.5, 8), Qt::AlignCenter, "PV");
}

// A touch panel: its screen.
void Panel(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
    QLinearGradient g(0, 4, 0, 12);
    g.setColorAt(0, QColor(120, 180, 240));
    g.setColorAt(1, kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(2, 4, 12, 8));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 9, 3, 2));
    p.drawRect(QRectF(7, 9, 3, 2));
}

// A button of a panel.
void Button(QPainter& p)
{
    QLinearGradient g(0, 4, 0, 12);
    g.setColorAt(0, QColor(150, 200, 250));
    g.setColorAt(1, kAccent);
    p.setPen(QPen(kInk, 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 4.5, 15, 7), 3, 3);
    p.setPen(QPen(kPaper, 1));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
}

// A tab of a panel's source.
void Tab(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 6.5, 15, 8));
    p.setBrush(kGold);
    p.drawPolygon(QPolygonF() << QPointF(1.5, 6.5) << QPointF(3, 2.5) << QPointF(9, 2.5) << QPointF(10.5, 6.5));
}

// ---- The strips ----------------------------------------------------------------------

std::vector<void (*)(QPainter&)> Pictures(unsigned bitmapId)
{
    switch (bitmapId) {
    case 3:   // rows by command kind (2-6), library nodes (0, 1); 6 also marks keys with commands
        return {Component, Model, IrCommand, IrCode, Delay, Rs232, HasCommands};
    case 4:   // content tree: 2 source, 7 project, 8 panel
        return {Button, Tab, Source, Nothing, Nothing, Nothing, Nothing, PanelProject, Panel};
    case 5:   // keypad controller: 0 controller, 1 zone, 2 Jy-Pad, 3 source
        return {Unit, Zone, JyPad, Source};
    case 6:   // adapter: 0 adapter, 1 code groups, 2 code group
        return {Expansion, Folder, CodeGroup};
    case 7:   // multi-zone: 0 unit, 1 zone, 2 Jy-Pad, 3 source, 6 events, 9 expansion, 10 DLVP, 11 VEXA
        return {Unit, Zone, JyPad, Source, Nothing, Nothing, Events, Nothing, Nothing, Expansion, Dlvp, Vexa};
    default:
        return {};
    }
}

// A pixel of the picture as a bitmap holds it: solid, or the key where the
// picture leaves the box empty. Soft edges are laid on white.
QRgb Keyed(QRgb argb, QRgb key)
{
    const int a = qAlpha(argb);
    if (a < 96) return key;
    const auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
    QRgb solid = a == 255 ? (argb | 0xFF000000u) : qRgb(over(qRed(argb)), over(qGreen(argb)), over(qBlue(argb)));
    if ((solid & 0xFFFFFFu) == (key & 0xFFFFFFu)) solid = qRgb(qRed(solid), qGreen(solid) ^ 1, qBlue(solid));
    return solid;
}
} // namespace

QPixmap DrawItemImageStrip(unsigned bitmapId, const QColor& key)
{
    const auto pictures = Pictures(bitmapId);
    if (pictures.empty()) return {};
    const int n = static_cast<int>(pictures.size());
    QImage art(16 * n, 16, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < n; ++i) {
            p.save();
            p.setClipRect(16 * i, 0, 16, 16);
            p.translate(16 * i, 0);
            pictures[static_cast<size_t>(i)](p);
            p.restore();
        }
    }
    QImage strip(art.size(), QImage::Format_RGB32);
    const QRgb k = key.rgb();
    for (int y = 0; y < art.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < art.width(); ++x) out[x] = Keyed(in[x], k);
    }
    return QPixmap::fromImage(strip);
}

std::vector<QIcon> CutImageStrip(const QPixmap& strip, int width, const QColor& mask)
{
    std::vector<QIcon> images;
    if (width <= 0 || strip.isNull()) return images;
    QPixmap masked = strip;
    masked.setMask(strip.createMaskFromColor(mask));
    for (int x = 0; x + width <= masked.width(); x += width) images.emplace_back(masked.copy(x, 0, width, masked.height()));
    return images;
}

const std::vector<QIcon>& ItemImages(unsigned bitmapId, const QColor& key)
{
    // Never destroyed: no pixmap is freed after the application object.
    static auto* kept = new std::map<std::pair<unsigned, QRgb>, std::vector<QIcon>>;
    const std::pair<unsigned, QRgb> id(bitmapId, key.rgb());
    auto it = kept->find(id);
    if (it == kept->end()) it = kept->emplace(id, CutImageStrip(DrawItemImageStrip(bitmapId, key), 16, key)).first;
    return it->second;
}

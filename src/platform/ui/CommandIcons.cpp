/*
 * Paints the program's small pictures in code with QPainter. The drawing helpers start from a
 * transparent Canvas, or from another helper's finished picture, and paint from back to front, so
 * later shapes cover earlier ones. CommandIcon picks a helper by name and TabImage a drawing by
 * index; both go through Kept, which draws on the first request and afterwards hands out the
 * stored icon. AppIcon keeps one icon in the same way, while DrawAppIcon and WatermarkPicture draw
 * afresh at each call. All of it makes pixmaps, so the application object must exist before the
 * first call.
 */
#include "platform/ui/CommandIcons.h"

#include "platform/gfx/AppIconShape.h"
#include "platform/ui/IconStyle.h"

#include <map>

namespace {
using namespace IconStyle;

QPixmap Canvas(int size = 16)
{
    QPixmap pm(size, size);
    // A new QPixmap holds undefined pixels; without this fill the parts no helper paints would
    // show garbage.
    pm.fill(Qt::transparent);
    return pm;
}

// Leaves its font and pen set on the painter, so a caller that draws on afterwards must choose its
// own pen, as NewProject does.
void Label(QPainter& p, const QString& text, QRectF r, QColor c = kAccent)
{
    QFont f = p.font();
    // Three letters need the smaller size to fit the page: "KDA" is drawn 5 pixels high, "JY" and
    // "64" 6.
    f.setPixelSize(text.size() > 2 ? 5 : 6);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

QPixmap NewProject(const QString& label)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Page(p);
    // The box runs across the page from x 3 to 13.5 and starts at y 6, just below the folded
    // corner, which ends at y 5.
    Label(p, label, QRectF(3, 6, 10.5, 8));
    // A small star: something new.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 180, 20));
    p.drawEllipse(QPointF(4, 3), 2, 2);
    return pm;
}

QPixmap Folder()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The qualifier is needed: the Folder of this namespace hides the shared one, and a bare
    // Folder(p) would find only the function without parameters.
    IconStyle::Folder(p);
    return pm;
}

QPixmap Disk()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kAccent);
    p.drawRect(1, 1, 13, 13);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(3, 9, 9, 5);
    return pm;
}

QPixmap Arrow(bool back)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow is drawn pointing back; for redo it is mirrored by x -> 16 - x, so the head's tip
    // at 3.5 lands at 12.5. The move must come before the flip: the other way round everything
    // would land left of the canvas.
    if (!back) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: this one starts
    // at 30 degrees and ends at 230, at the lower left, where the head goes.
    p.drawArc(QRectF(3, 4, 10, 9), 30 * 16, 200 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    QPolygonF head;
    head << QPointF(1, 9) << QPointF(6.5, 9) << QPointF(3.5, 13.5);
    p.drawPolygon(head);
    return pm;
}

QPixmap Printer()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(4, 1, 8, 5);
    p.setBrush(QColor(170, 175, 185));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(kPaper);
    // Drawn last so that it covers the body's lower rows from y 10 and seems to come out of the
    // front, while the upper sheet ends behind the body.
    p.drawRect(4, 10, 8, 5);
    return pm;
}

QPixmap Question()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    Label(p, "?", QRectF(1.5, 1.5, 13, 13), Qt::white);
    return pm;
}

QPixmap Chip()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QPen(kInk, 1));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(1, 4 + 3 * i, 14, 4 + 3 * i);
        p.drawLine(4 + 3 * i, 1, 4 + 3 * i, 14);
    }
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(3, 3, 9, 9);
    return pm;
}
QPixmap DownArrow()
{
    // Chip's painter has ended by the time its pixmap is returned, so a second one may open on it;
    // a pixmap takes only one active painter at a time.
    QPixmap pm = Chip();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 70));
    p.drawPolygon(QPolygonF() << QPointF(5, 1) << QPointF(11, 1) << QPointF(11, 6) << QPointF(14, 6)
                              << QPointF(8, 12) << QPointF(2, 6) << QPointF(5, 6));
    return pm;
}

QPixmap Template(bool out)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Page(p);
    // Page leaves its own pen and brush on the painter, so both are replaced before the marks are
    // drawn.
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) p.drawRect(5, 4 + i * 3, 3, 2);
    p.setBrush(out ? QColor(40, 160, 70) : QColor(200, 90, 40));
    QPolygonF arrow;
    // The outward arrow has its tip at the right edge, x 15; the inward one is its mirror image,
    // with the tip at x 9 inside the page.
    if (out)
        arrow << QPointF(9, 9) << QPointF(15, 12) << QPointF(9, 15);
    else
        arrow << QPointF(15, 9) << QPointF(9, 12) << QPointF(15, 15);
    p.drawPolygon(arrow);
    return pm;
}

// A letter in the style it stands for (the label style buttons).
QPixmap StyleLetter(const QString& letter, bool bold, bool italic, bool underline)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letter);
    return pm;
}

// A label centred in a button.
QPixmap CentredLabel()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setPen(QPen(kAccent, 2));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    return pm;
}
// A keypad key with the tier's number: the key mode being edited.
QPixmap TierKey(const QString& number)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    // With antialiasing, a one-pixel pen centred on a half coordinate fills whole pixels: the left
    // side at 1.5 covers column 1 alone, where a side at 2 would blur over two columns.
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 3, 3);
    Label(p, number, QRectF(1.5, 2.5, 13, 11));
    return pm;
}
// Two sheets, one over the other.
QPixmap CopySheets()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 8, 10));
    p.drawRect(QRectF(6.5, 4.5, 8, 10));
    p.setPen(QPen(kAccent, 1));
    // The lines fall at y 7.5, 9.5 and 11.5, all inside the front sheet.
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(8.5, 7.5 + 2 * i), QPointF(12.5, 7.5 + 2 * i));
    return pm;
}

// A sheet on a clipboard.
QPixmap PasteBoard()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(190, 150, 90));
    p.drawRect(QRectF(1.5, 2.5, 10, 12));
    p.setBrush(QColor(170, 175, 185));
    p.drawRect(QRectF(4.5, 1.5, 4, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 6.5, 8, 8));
    return pm;
}

// A red cross: the commands go.
QPixmap Cross()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    return pm;
}

// A clock face: a wait between commands.
QPixmap ClockFace()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(kAccent, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    return pm;
}

// A sheet with a pencil: the command's own settings.
QPixmap SheetAndPencil()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Page(p);
    // The flat cap stops the thick shaft exactly at (6, 13), where the thin ink line of the point
    // takes over.
    p.setPen(QPen(QColor(235, 180, 20), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6, 13), QPointF(14, 5));
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(4.5, 14.5), QPointF(6, 13));
    return pm;
}
} // namespace

// Names are compared exactly, case included. An unknown name gives a null icon, which Kept stores
// like any other.
static QIcon DrawCommandIcon(const QString& name)
{
    static const struct { const char* key; const char* label; } models[] = {
        {"new-jyc10", "JY"}, {"new-qrv64", "64"}, {"new-qrv66", "66"},
        {"new-qrv88", "88"}, {"new-kda10", "KDA"}, {"new-pv20", "PV"},
    };
    for (const auto& m : models)
        if (name == m.key) return QIcon(NewProject(m.label));
    if (name == "open") return QIcon(Folder());
    if (name == "save") return QIcon(Disk());
    if (name == "undo") return QIcon(Arrow(true));
    if (name == "redo") return QIcon(Arrow(false));
    if (name == "print") return QIcon(Printer());
    if (name == "help") return QIcon(Question());
    if (name == "device") return QIcon(Chip());
    if (name == "download") return QIcon(DownArrow());
    if (name == "export" || name == "import") return QIcon(Template(name == "export"));
    if (name == "bold") return QIcon(StyleLetter("B", true, false, false));
    if (name == "italic") return QIcon(StyleLetter("I", false, true, false));
    if (name == "underline") return QIcon(StyleLetter("U", false, false, true));
    if (name == "center-label") return QIcon(CentredLabel());
    // "tier-" is five characters long, so "tier-2" puts "2" on the key. Whatever follows the
    // prefix is drawn unchecked, and nothing after it gives a blank key.
    if (name.startsWith("tier-")) return QIcon(TierKey(name.mid(5)));
    if (name == "copy") return QIcon(CopySheets());
    if (name == "paste") return QIcon(PasteBoard());
    if (name == "delete") return QIcon(Cross());
    if (name == "delay") return QIcon(ClockFace());
    if (name == "properties") return QIcon(SheetAndPencil());
    return {};
}

// Each picture is drawn once and shared. A toolbar or tab bar filled again
// at every project change would otherwise bring new icons, whose painted
// forms (disabled, selected) pile up in the pixmap cache. Never destroyed,
// so no pixmap is freed after the application object is gone.
template <class Draw>
static QIcon Kept(const QString& key, Draw draw)
{
    // A static in a template exists once for each Draw type. Every lambda has its own type, so
    // CommandIcon and TabImage each fill a map of their own.
    static auto* kept = new std::map<QString, QIcon>;
    auto it = kept->find(key);
    // Only a missing key runs draw; the copy returned below shares its data with the stored icon.
    if (it == kept->end()) it = kept->emplace(key, draw()).first;
    return it->second;
}

QIcon CommandIcon(const QString& name)
{
    return Kept(name, [&] { return DrawCommandIcon(name); });
}

// Must agree with the switch in DrawTabImage: a further image needs its own case there and a
// higher count here.
int TabImageCount() { return 3; }

static QIcon DrawTabImage(int index)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    switch (index) {
    case 0:   // key-image gallery, theme buttons
        p.setBrush(kPaper);
        p.drawRect(1, 2, 13, 11);
        p.setBrush(QColor(90, 160, 80));
        p.drawPolygon(QPolygonF() << QPointF(2, 12) << QPointF(6, 6) << QPointF(10, 12));
        p.setBrush(kGold);
        p.drawEllipse(QPointF(11, 5), 1.5, 1.5);
        break;
    case 1:   // project content
        p.setBrush(kAccent);
        p.drawRect(1, 1, 5, 4);
        p.drawRect(8, 6, 5, 4);
        p.drawRect(8, 11, 5, 4);
        p.drawLine(3, 5, 3, 13);
        p.drawLine(3, 8, 8, 8);
        p.drawLine(3, 13, 8, 13);
        break;
    // Also takes any index outside 0 to 2, since TabImage checks no range.
    default:  // built-in commands, library
        p.setBrush(QColor(150, 60, 40));
        p.drawRect(2, 2, 3, 12);
        p.setBrush(QColor(40, 120, 70));
        p.drawRect(6, 2, 3, 12);
        p.setBrush(kAccent);
        // One pixel shorter but starting one lower, so all three spines stand on y 14.
        p.drawRect(10, 3, 3, 11);
        break;
    }
    return QIcon(pm);
}

QIcon TabImage(int index)
{
    // Command names hold no space, so these keys are the tab images' own.
    return Kept(QStringLiteral("tab image %1").arg(index), [&] { return DrawTabImage(index); });
}

QPixmap WatermarkPicture()
{
    const int w = 320, h = 200;
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Three bars of sound over a room: the program's mark.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int i = 0; i < 3; ++i) {
        // Heights are 40, 70 and 100; subtracting each from 150 stands the bars on one base line.
        // The last ends at x 136, clear of the text box at 150.
        int bh = 40 + i * 30;
        p.drawRoundedRect(QRectF(40 + i * 36, 150 - bh, 24, bh), 6, 6);
    }
    QFont f;
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(150, 40, 170, 110), Qt::AlignCenter, "Jy");
    f.setPixelSize(22);
    // The painter holds a copy of the font, so the new size counts only once it is set again.
    p.setFont(f);
    p.drawText(QRectF(0, 160, w, 36), Qt::AlignCenter, "Jy Tools");
    return pm;
}

QIcon DrawAppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes are given on a grid of 16 units: at size 64 the factor is 4, and a shape 3
        // units wide covers 12 pixels.
        p.scale(size / 16.0, size / 16.0);
        p.setPen(Qt::NoPen);
        // List order is painting order, so a later shape lies over an earlier one.
        for (const AppIconShape& s : AppIconShapes()) {
            p.setBrush(QColor(s.red, s.green, s.blue));
            if (s.radius > 0)
                p.drawRoundedRect(QRectF(s.x, s.y, s.w, s.h), s.radius, s.radius);
            else
                p.drawRect(QRectF(s.x, s.y, s.w, s.h));
        }
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon AppIcon()
{
    // Every frame wears it: drawn once and shared. Never destroyed, so no
    // pixmap is freed after the application object is gone.
    static const QIcon* icon = new QIcon(DrawAppIcon());
    return *icon;
}

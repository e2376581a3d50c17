/*
 * Shows at most one splash window, tracked by a static pointer. EnableSplashScreen(true) has to
 * come before ShowSplashScreen, which otherwise does nothing; Create then draws the artwork,
 * centres the window and shows it. The window lives until HideSplashScreen or its parent deletes
 * it, and the pointer is cleared in either case.
 */
#include "shell/ui/CSplashWnd.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

bool CSplashWnd::c_bShowSplashWnd = false;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd()
{
    if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(bool enable) { c_bShowSplashWnd = enable; }

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!c_bShowSplashWnd || c_pSplashWnd) return;
    auto* w = new CSplashWnd(parent);
    // Set before Create(), so on failure the delete below clears it again through the destructor.
    c_pSplashWnd = w;
    if (!w->Create()) {
        delete w;
        return;
    }
    // Paints at once, since start-up work may keep the event loop from running.
    w->repaint();
}

void CSplashWnd::HideSplashScreen()
{
    if (CSplashWnd* w = c_pSplashWnd) {
        c_pSplashWnd = nullptr;
        w->hide();
        delete w;
    }
}

bool CSplashWnd::Create()
{
    m_bitmap = CreateArtwork();
    if (m_bitmap.isNull()) return false;
    setFixedSize(m_bitmap.size());
    QRect area;
    if (QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // On a free area of 1920 by 1080 the centre is (959, 539), which puts the 420 by 260 window at
    // (749, 409).
    move(area.center() - QPoint(width() / 2, height() / 2));
    show();
    return true;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}

QPixmap CSplashWnd::CreateArtwork()
{
    const int w = 420, h = 260;
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(18, 40, 72));
    bg.setColorAt(1, QColor(6, 14, 30));
    p.fillRect(0, 0, w, h, bg);

    // A wall keypad of three columns of keys on the right.
    QRectF plate(w - 150, 34, 108, 180);
    p.setPen(QPen(QColor(160, 176, 196), 2));
    p.setBrush(QColor(226, 230, 236));
    p.drawRoundedRect(plate, 10, 10);
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col) {
            // The plate starts at x = 270, so the last column runs from 342 to 366 and leaves the
            // same 12 pixels on the right as on the left.
            QRectF key(plate.left() + 12 + col * 30, plate.top() + 16 + row * 31, 24, 22);
            p.setBrush(row == 0 && col == 1 ? QColor(236, 150, 40) : QColor(70, 88, 112));
            p.drawRoundedRect(key, 4, 4);
        }

    // Sound waves from the keypad toward the title.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(90, 160, 230, 200 - i * 40), 3));
        const qreal r = 24 + i * 18;
        // Qt counts these angles in sixteenths of a degree: 60 degrees from 150 is centred on 180,
        // so the arcs bulge to the left.
        p.drawArc(QRectF(plate.left() - 10 - r, 124 - r, 2 * r, 2 * r), 150 * 16, 60 * 16);
    }

    QFont title("Sans Serif", 34, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(245, 248, 252));
    p.drawText(QRect(28, 70, 240, 60), Qt::AlignLeft | Qt::AlignVCenter, "Jy Tools");
    QFont sub("Sans Serif", 11);
    p.setFont(sub);
    p.setPen(QColor(170, 196, 226));
    p.drawText(QRect(30, 130, 250, 24), Qt::AlignLeft | Qt::AlignVCenter, "Programming tool for Linux");
    p.setPen(QColor(120, 140, 170));
    p.drawText(QRect(30, h - 40, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, "Starting...");
    p.end();
    return pm;
}

// A long operation runs on the window thread: through the real input guard
// and progress window, its waits keep the window painted and timers running,
// and an Esc pressed during a slow step reaches the operation.
#include "platform/text/Text.h"
#include "platform/ui/QtServices.h"
#include "shell/ui/COptionsDlg.h"
#include "shell/ui/CProgressWnd.h"
#include "transfer/ProjectBuilder.h"
#include "transfer/TransferFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "test_transfer";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// The window as it reached the screen (its backing store), not a fresh rendering.
QImage OnScreen(QWidget* w)
{
    return w->screen()->grabWindow(w->winId()).toImage();
}

int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// True when the bar's filled part shows the highlight and its empty part does not.
bool ShowsBar(const QImage& image, const QProgressBar* bar)
{
    if (image.isNull() || bar->isHidden() || bar->maximum() <= bar->minimum()) return false;
    const QRect r = bar->geometry();
    const double filled = double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
    if (filled < 0.2 || filled > 0.8) return false;
    const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
    const int y = r.center().y();
    const QRgb inFill = image.pixel(r.left() + int(r.width() * filled / 2), y);
    const QRgb inGroove = image.pixel(r.left() + int(r.width() * (1 + filled) / 2), y);
    return Distance(inFill, highlight) < 90 && Distance(inGroove, highlight) > 150;
}

// True when the label's area holds ink: pixels far darker than the window's background.
bool ShowsText(const QImage& image, const QLabel* label)
{
    if (image.isNull()) return false;
    const QRgb paper = label->window()->palette().color(QPalette::Window).rgb();
    const QRect r = label->geometry().intersected(image.rect());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Distance(image.pixel(x, y), paper) > 200) ++ink;
    return ink > 20;
}

class LongOperation : public TransferFixture {
protected:
    void SetUp() override
    {
        EnsureApp();
        TransferFixture::SetUp();
        Services::Install(static_cast<Clock*>(nullptr));   // the system's time: the waits really wait
        Services::Install(static_cast<InputGuard*>(&guard));
        main = std::make_unique<QWidget>();
        main->setGeometry(100, 80, 800, 600);
        main->show();
        window = CProgressWnd::Install(main.get());
    }
    void TearDown() override
    {
        window.reset();
        main.reset();
        Services::Install(static_cast<InputGuard*>(nullptr));
        TransferFixture::TearDown();
    }

    // What a timer saw of the progress window while the operation ran.
    struct Look {
        std::string caption;
        std::string text;
        bool bar = false;    // the outer bar painted as far as it stands
        bool ink = false;    // the text painted
    };
    // Looks at the window every 50 ms; `act` may act on what was seen.
    void Watch(QTimer& timer, std::function<void(const Look&)> act = {})
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this, act] {
            if (!window->isVisible()) return;
            const QImage image = OnScreen(window.get());
            Look look{FromQString(window->windowTitle()), FromQString(window->TextControl()->text()),
                      ShowsBar(image, window->OuterBar()), ShowsText(image, window->TextControl())};
            looks.push_back(look);
            if (act) act(look);
        });
        timer.start();
    }
    bool Saw(const std::string& caption, const std::string& text, bool bar) const
    {
        for (const Look& l : looks)
            if (l.caption == caption && l.text == text && l.ink && (!bar || l.bar)) return true;
        return false;
    }

    QtInputGuard guard;
    std::unique_ptr<QWidget> main;
    std::unique_ptr<CProgressWnd> window;
    std::vector<Look> looks;
};

TEST_F(LongOperation, SlowEraseKeepsTheWindowPaintedAndEscCancelsTheDownload)
{
    Connect(5);
    auto doc = New<CQRV66Doc>();
    FillProject(*doc, 6, 2);
    sim.Inject({SimFault::Slow, 'N', 0, 1, 0, 1500});
    bool escSent = false;
    QTimer timer;
    Watch(timer, [&](const Look& look) {
        // Esc once the erase has shown itself painted; the guard keeps it for
        // the programming that asks next.
        if (!escSent && look.text == "Erasing..." && look.bar) {
            QCoreApplication::postEvent(main.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            escSent = true;
        }
    });
    doc->OnDownload();

    // The timer ran all through the 1.5 s of the erase.
    EXPECT_GE(std::count_if(looks.begin(), looks.end(), [](const Look& l) { return l.text == "Erasing..."; }), 15);
    EXPECT_TRUE(Saw("Download Project to QRV-66", "Erasing...", true));
    EXPECT_TRUE(escSent);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Failed to Program Memory"});
    // The note stays readable for its pause.
    EXPECT_TRUE(Saw("Download Project to QRV-66", "Download Unsuccessful!", false));
    EXPECT_TRUE(sim.ProgramBlocks().empty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LongOperation, AutoDetectShowsItsNoteWhileItPauses)
{
    g_comm.Close();
    sim.Inject({SimFault::Silence, 'A', 0, -1});   // a port with nothing that answers
    COptionsDlg dlg(main.get());
    dlg.show();
    QTimer timer;
    Watch(timer);
    dlg.findChild<QPushButton*>("autoDetect")->click();
    EXPECT_TRUE(Saw("Auto-Detect Port", "Trying to Find Device on Port 3...", false));
    EXPECT_TRUE(Saw("Auto-Detect Port", "Failed to Find any Device", false));
}

} // namespace

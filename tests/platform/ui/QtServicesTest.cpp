// The window-backed services: the input guard of long operations, timers
// and the message box.
#include "support/WidgetTestApp.h"

#include "platform/ui/CHelpViewer.h"
#include "platform/services/Wait.h"
#include "platform/ui/QtServices.h"
#include "support/TempDir.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

// Drives the Qt-backed services with real widgets and synthetic events, then checks what reaches
// the widget and what the service keeps. Mouse and key events are posted to a shown button, and
// they stay queued until the input guard, a wait or an event loop pumps them. The message box
// tests queue a zero-delay callback before the blocking call, so it runs inside the box's own
// modal loop, reads the box and closes it. Message text conversion and the lookup of help pages
// are checked as plain functions.
TEST(QtServicesTest, InputGuardTakesEscAndSwallowsTheMouse)
{
    WidgetTestApp();
    QtInputGuard guard;
    QPushButton button("Go");
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });

    // Events are made with new because postEvent takes ownership of them. Posting only queues
    // them, so nothing reaches the button until something processes the queue.
    auto post = [&](QEvent::Type type) {
        QPointF p(5, 5);
        QCoreApplication::postEvent(&button, new QMouseEvent(type, p, button.mapToGlobal(p), Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress);
    post(QEvent::MouseButtonRelease);
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // No event loop has run so far, so this call itself has to pump the queue: it finds the Esc
    // and drops the mouse pair queued ahead of it.
    EXPECT_TRUE(guard.EscapePressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(guard.EscapePressed());   // each Esc is seen once

    // Outside a long operation the same input reaches the button.
    post(QEvent::MouseButtonPress);
    post(QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
    // Exactly 1 also proves the first pair was discarded. Had it only been held back,
    // processEvents would have delivered both pairs and the count would be 2.
    EXPECT_EQ(clicks, 1);
}

TEST(QtServicesTest, WaitsDeliverEventsButNoInputAndNoProgramTimers)
{
    WidgetTestApp();
    QtInputGuard guard;
    QtTimerService timers;
    // WaitFor takes no guard argument, so the guard has to be installed for the wait to filter
    // input through it. The cast names the interface being installed.
    Services::Install(static_cast<InputGuard*>(&guard));
    QPushButton button("Go");
    button.show();
    int clicks = 0, qtTicks = 0, programTicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QTimer qtTimer;
    QObject::connect(&qtTimer, &QTimer::timeout, [&] { ++qtTicks; });
    qtTimer.start(5);
    // Both timers have the same 5 ms period, so the different counts after the wait come from the
    // kind of timer and not from its speed.
    const int id = timers.SetTimer(5, [&] { ++programTicks; });

    QPointF p(5, 5);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(&button, new QMouseEvent(type, p, button.mapToGlobal(p), Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    WaitFor(100);
    // A 100 ms wait has room for about 20 ticks of 5 ms. Asking for more than 3 shows that events
    // flow while leaving slack for a slow machine.
    EXPECT_GT(qtTicks, 3);
    EXPECT_EQ(programTicks, 0);   // no auto-save or port tick inside an operation
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(guard.EscapePressed());   // taken by the wait, kept for the operation
    EXPECT_FALSE(guard.EscapePressed());

    // An Esc nobody asked for is gone once the main loop is idle again.
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    WaitFor(30);
    // A plain event loop stands in for the program's idle main loop. It runs for 30 ms, long
    // enough for the held program timer to tick again and for the unclaimed Esc to be forgotten.
    QEventLoop idle;
    QTimer::singleShot(30, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_GT(programTicks, 0);
    EXPECT_FALSE(guard.EscapePressed());
    // The callback counts into a local variable by reference, so the timer has to go before the
    // test returns.
    timers.KillTimer(id);
    // The guard lives on this test's stack. Leaving it installed would let a wait in a later test
    // reach a destroyed object.
    Services::Install(static_cast<InputGuard*>(nullptr));
}

// A message whose lines begin with tabs shows them as indented paragraphs,
// wrapped lines included; tabs that pad a line's end show nothing.
TEST(QtServicesTest, MessageBoxIndentsTabbedLines)
{
    WidgetTestApp();
    // One input with the expected rich-text flag and the fragments the result has to contain.
    // Markup in the message must come out escaped, so <b> is expected as &lt;b&gt;.
    struct Case {
        std::string text;
        bool rich;
        std::vector<QString> parts;
    } cases[] = {
        {"Please connect a(n) QRV-66\t", false, {"Please connect a(n) QRV-66"}},
        {"First.\n\n\tIndented <b>not bold</b>.\n\t *** NOTE ***", true,
         {"margin-left:2em", "Indented &lt;b&gt;not bold&lt;/b&gt;.", " *** NOTE ***"}},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if MessageBoxText
        // writes the flag in both cases.
        bool rich = !c.rich;
        const QString shown = MessageBoxText(c.text, &rich);
        EXPECT_EQ(rich, c.rich) << c.text;
        for (const QString& part : c.parts) EXPECT_TRUE(shown.contains(part)) << shown.toStdString();
        EXPECT_FALSE(shown.contains('\t')) << shown.toStdString();
    }
    // The box itself takes the text so.
    QString label;
    // AutoText differs from the expected RichText, so the check below fails unless the callback
    // really found the label.
    Qt::TextFormat format = Qt::AutoText;
    // Queued before Show because Show blocks. The references stay valid since the callback runs
    // while this function is still waiting in it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Qt gives the text label of a message box this object name. It is the way to the format,
        // which QLabel reports as the widget really uses it.
        if (auto* l = box->findChild<QLabel*>("qt_msgbox_label")) {
            label = l->text();
            format = l->textFormat();
        }
        box->accept();
    });
    QtMessageService messages;
    messages.Show("Export.\n\n\tIf a new file is chosen.", MB_OK, "");
    EXPECT_EQ(format, Qt::RichText);
    EXPECT_TRUE(label.contains("margin-left:2em")) << label.toStdString();
}

// Pages are looked up in a folder named like the help file without its extension. Topic -1 asks
// for the contents page, 130 maps to 130.html, and 7, which has no page, falls back to index.html.
// Without the folder the result is empty.
TEST(HelpViewer, FindsThePagesBesideTheHelpFile)
{
    TempDir dir;
    QString helpFile = QString::fromStdString(dir.File("Jy Tools.chm"));
    EXPECT_TRUE(HelpPageFor(helpFile, -1).isEmpty());
    // The folder has to exist first, since an output stream does not create directories. Each
    // temporary stream closes at the end of its statement, so the pages are on disk before the
    // lookups.
    QDir().mkpath(QString::fromStdString(dir.File("Jy Tools")));
    std::ofstream(dir.File("Jy Tools/index.html")) << "<p>Contents</p>";
    std::ofstream(dir.File("Jy Tools/130.html")) << "<p>Topic</p>";
    EXPECT_EQ(HelpPageFor(helpFile, -1), QString::fromStdString(dir.File("Jy Tools/index.html")));
    EXPECT_EQ(HelpPageFor(helpFile, 130), QString::fromStdString(dir.File("Jy Tools/130.html")));
    EXPECT_EQ(HelpPageFor(helpFile, 7), QString::fromStdString(dir.File("Jy Tools/index.html")));
}

// What the tests' fake message service is asked (a text, an icon, buttons)
// the installed one shows so: the icon of each kind, and the answer of the
// button the user presses.
TEST(QtServicesTest, MessageBoxShowsTheIconAndAnswersTheButtonPressed)
{
    WidgetTestApp();
    // The last two rows differ only in the button pressed, which shows that the answer follows the
    // click and not the message type.
    struct Case {
        unsigned type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONSTOP, QMessageBox::Critical, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Ok, IDOK},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::No, IDNO},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // NoIcon is in none of the rows, so a callback that found no box cannot pass the icon
        // check.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            icon = box->icon();
            text = box->text();
            // Clicking ends the modal loop, and Show then returns the answer compared below. The
            // button is looked up by its standard role, so its caption does not matter.
            if (QAbstractButton* b = box->button(c.press)) b->click();
        });
        QtMessageService messages;
        EXPECT_EQ(messages.Show("(ERROR!) Too many commands underneath a key.", c.type, ""), c.answer);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, "(ERROR!) Too many commands underneath a key.");
    }
}

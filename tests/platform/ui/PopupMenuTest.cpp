/*
 * Opens real popups through TrackPopupMenu and plays the user from a zero timer that fires while
 * the call is still waiting. The call's result tells whether an item was chosen; the item's
 * command runs later, once the test turns the event loop in Settle. So the tests check state right
 * after the call and again after settling, with QPointers showing whether the menu still exists.
 */
#include "platform/ui/PopupMenu.h"

#include "support/WidgetTestApp.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Choice {
    const char* how;
    std::function<void(QMenu*, QAction*)> choose;
};

// Runs the popup's own loop and chooses in it as the user would.
bool ShowAndChoose(QMenu* menu, const QPoint& at, std::function<void(QMenu*)> inLoop)
{
    // Queued before the call below, which does not return until the popup has closed; inLoop is
    // copied so that the timer owns what it runs.
    QTimer::singleShot(0, [inLoop] {
        if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) inLoop(open);
    });
    return TrackPopupMenu(menu, at);
}

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        // processEvents alone leaves deferred deletions posted at this loop level waiting, so they
        // are sent by hand; a round may post work for the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A command that turns the event loop, deferred deletions included, finds its
// popup closed and alive; the popup goes once the command is over.
TEST(PopupMenu, TheMenuOutlivesTheHandlerOfItsItem)
{
    WidgetTestApp();
    const Choice choices[] = {
        {"click", [](QMenu* m, QAction* a) { QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center()); }},
        {"keys", [](QMenu* m, QAction*) {
             // The first Down selects "Other", the second "Import", and Return picks it.
             QTest::keyClick(m, Qt::Key_Down);
             QTest::keyClick(m, Qt::Key_Down);
             QTest::keyClick(m, Qt::Key_Return);
         }},
        {"mnemonic", [](QMenu* m, QAction*) { QTest::keyClick(m, Qt::Key_I); }},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.how);
        QWidget window;
        window.resize(200, 200);
        window.show();
        auto* menu = new QMenu(&window);
        menu->setAttribute(Qt::WA_DeleteOnClose);   // taken back by the helper
        menu->addAction("&Other");
        QAction* item = menu->addAction("&Import");
        QPointer<QMenu> guard(menu);
        bool ran = false, aliveThroughout = false, closedBefore = false;
        QObject::connect(item, &QAction::triggered, [&] {
            ran = true;
            closedBefore = guard && !guard->isVisible();
            // As a progress window or a question does.
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
            QCoreApplication::processEvents();
            // Had the menu been given to deleteLater before the command ended, this would destroy
            // it and clear guard.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveThroughout = !guard.isNull();
        });
        const bool chosen = ShowAndChoose(menu, window.mapToGlobal(QPoint(5, 5)),
                                          [&](QMenu* open) { c.choose(open, item); });
        EXPECT_TRUE(chosen);
        EXPECT_FALSE(ran) << "the command runs inside the popup";
        // Has to run within this pass of the loop, as the handler refers to the pass's local
        // flags.
        Settle();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(closedBefore);
        EXPECT_TRUE(aliveThroughout);
        EXPECT_TRUE(guard.isNull());
    }
}

TEST(PopupMenu, NoCommandRunsWhenClosedWithoutChoiceOrWhenItsWindowWent)
{
    WidgetTestApp();
    auto window = std::make_unique<QWidget>();
    window->show();
    int runs = 0;
    auto make = [&] {
        auto* menu = new QMenu(window.get());
        QObject::connect(menu->addAction("One"), &QAction::triggered, [&] { ++runs; });
        return menu;
    };
    QPointer<QMenu> escaped = make();
    EXPECT_FALSE(ShowAndChoose(escaped, window->mapToGlobal(QPoint(5, 5)),
                               [](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); }));
    Settle();
    EXPECT_TRUE(escaped.isNull());

    QPointer<QMenu> chosen = make();
    EXPECT_TRUE(ShowAndChoose(chosen, window->mapToGlobal(QPoint(5, 5)), [](QMenu* m) {
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(m->actions().at(0)).center());
    }));
    // Deletes the menu, a child of the window, together with its action while the chosen command
    // is still pending.
    window.reset();   // the window closes before the loop comes round
    Settle();
    EXPECT_TRUE(chosen.isNull());
    // Counts for both menus: the escaped one and the one chosen from.
    EXPECT_EQ(runs, 0);
}

} // namespace

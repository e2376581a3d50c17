// A child frame destroyed inside the main window: one that is not
// maximised goes without making the area paint again; a maximised one still
// takes its title-bar buttons out of the menu bar.
// Also tests CMDIChildWnd.
#include "platform/ui/CMDIChildWnd.h"
#include "support/WidgetTestApp.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <gtest/gtest.h>

#include <map>

namespace {

class Paints : public QObject {
public:
    Paints() { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    int Of(const QObject* o) const { return m_count.count(o) ? m_count.at(o) : 0; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++m_count[o];
        return false;
    }

private:
    std::map<const QObject*, int> m_count;
};

struct App {
    App() { WidgetTestApp(); }
};

struct Program : App {
    Program()
    {
        main.resize(800, 600);
        main.menuBar()->addMenu("&File");
        main.setCentralWidget(area);
        main.show();
    }
    CMDIChildWnd* Frame(const char* text)
    {
        auto* frame = new CMDIChildWnd;
        frame->setWidget(new QLabel(text));
        area->addSubWindow(frame);
        frame->resize(300, 200);
        frame->show();
        return frame;
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

TEST(MdiFrameEnd, AHiddenFrameGoesWithoutRepaintingTheOthers)
{
    Program p;
    CMDIChildWnd* shown = p.Frame("shown");
    QPointer<CMDIChildWnd> closed = p.Frame("closed");
    closed->close();
    Program::Settle();
    ASSERT_FALSE(closed->isVisible());
    Paints paints;
    delete closed;
    Program::Settle();
    // The shown frame's title bar may repaint as it becomes the active one;
    // the area and what the frame shows stay as they were.
    EXPECT_EQ(paints.Of(p.area->viewport()), 0);
    EXPECT_EQ(paints.Of(shown->widget()), 0);
    EXPECT_EQ(p.area->subWindowList(), QList<QMdiSubWindow*>{shown});
    EXPECT_EQ(p.main.menuBar()->cornerWidget(Qt::TopRightCorner), nullptr);
    EXPECT_EQ(p.main.menuBar()->cornerWidget(Qt::TopLeftCorner), nullptr);
}

TEST(MdiFrameEnd, AMaximisedFrameTakesItsButtonsOutOfTheMenuBar)
{
    Program p;
    CMDIChildWnd* other = p.Frame("other");
    QPointer<CMDIChildWnd> maximised = p.Frame("maximised");
    maximised->showMaximized();
    Program::Settle();
    ASSERT_NE(p.main.menuBar()->cornerWidget(Qt::TopRightCorner), nullptr);
    delete maximised;
    Program::Settle();
    EXPECT_EQ(p.main.menuBar()->cornerWidget(Qt::TopRightCorner), nullptr);
    EXPECT_EQ(p.area->subWindowList(), QList<QMdiSubWindow*>{other});
}

} // namespace

#include "WindowsTestSupport.h"

#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "test_windows";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void WhenShown(std::function<void()> action)
{
    TestApp();
    QTimer::singleShot(0, [action] { action(); });
}

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

std::vector<std::string> TabTitles(CMainFrame* frame)
{
    std::vector<std::string> t;
    for (int i = 0; i < frame->TabBar()->ItemCount(); ++i) t.push_back(frame->TabBar()->Item(i).title.toStdString());
    return t;
}

std::set<std::string> EditWindows(CMainFrame* frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::set<std::string> titles;
    for (QMdiSubWindow* sub : frame->MDIClient()->subWindowList())
        if (sub->isVisible() && !sub->property("inTabBar").toBool()) titles.insert(sub->windowTitle().toStdString());
    return titles;
}

bool ClickTreeItem(CProjectView* tree, const std::string& text)
{
    HTREEITEM item = tree ? tree->FindItem(nullptr, text) : nullptr;
    if (!item) return false;
    QTreeWidgetItem* q = CTreeCtrl::Q(item);
    tree->scrollToItem(q);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(q).center());
    return true;
}

#include "shell/ui/ViewPlacement.h"

#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/Utility.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>

QMdiSubWindow* FrameOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(w)) return f;
    return nullptr;
}

int ProjectWindowLeftLimit()
{
    CMainFrame* main = CMainFrame::Instance();
    CTabBar* bar = main ? main->TabBar() : nullptr;
    return bar ? bar->BarWidth() + 6 : 0;
}

QPoint FirstPlace(const std::string& name)
{
    // The keypad and design views sit at the top left; what opens with them
    // goes beside them (the widest of them, a DLVP-2.1, is 440 wide plus its
    // border) or below them (the tallest is 270 high plus its caption).
    static const std::map<std::string, QPoint> places{
        {"PropView", {460, 0}}, {"PV20PropView", {460, 0}}, {"FuncListView", {0, 310}}};
    auto it = places.find(name);
    return it == places.end() ? QPoint(0, 0) : it->second;
}

bool RestoreFramePlacement(QWidget* view, const std::string& name)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (!frame) return false;
    WINDOWPLACEMENT wp;
    LoadWindowPlacement(name.c_str(), wp);
    if (!ProfileValueExists("Settings\\" + name, ".Left")) {
        // Never placed by the user: the window's own first place.
        const QPoint at = FirstPlace(name) + QPoint(ProjectWindowLeftLimit(), 0);
        PlacementRect& r = wp.rcNormalPosition;
        r = {at.x(), at.y(), at.x() + (r.right - r.left), at.y() + (r.bottom - r.top)};
    }
    QSize client = frame->mdiArea() ? frame->mdiArea()->viewport()->size() : QSize(1024, 768);
    ClampPlacementToClient(client.width(), client.height(), wp, ProjectWindowLeftLimit(), 0);
    const PlacementRect& r = wp.rcNormalPosition;
    if (r.right > r.left && r.bottom > r.top) frame->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return true;
}

bool SaveFramePlacement(QWidget* view, const std::string& name)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (!frame) return false;
    WINDOWPLACEMENT wp;
    QRect g = frame->isMaximized() ? frame->normalGeometry() : frame->geometry();
    wp.showCmd = frame->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.rcNormalPosition = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return SaveWindowPlacement(name.c_str(), wp);
}

int FrameLeft(QWidget* view)
{
    QMdiSubWindow* frame = FrameOf(view);
    return frame ? frame->geometry().left() : -1;
}

bool SaveUsualFramePlacement(QWidget* view, const std::string& name)
{
    const int left = FrameLeft(view);
    return left >= 1 && left <= 1999 && SaveFramePlacement(view, name);
}

void SetFrameTitle(QWidget* view, const std::string& title)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (auto* limit = qobject_cast<CLimitFrame*>(frame)) limit->SetFixedTitle(ToQString(title));
    else if (frame) frame->setWindowTitle(ToQString(title));
}

void SetTitleOnlyFrame(QWidget* view)
{
    if (QMdiSubWindow* frame = FrameOf(view))
        frame->setWindowFlags((frame->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                              ~(Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
}

#include "shell/ui/ViewPlacement.h"

#include "platform/text/Text.h"
#include "shell/Utility.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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

bool RestoreFramePlacement(QWidget* view, const std::string& name)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (!frame) return false;
    WINDOWPLACEMENT wp;
    LoadWindowPlacement(name.c_str(), wp);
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

#include "shell/ui/ViewPlacement.h"

#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/Utility.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <map>
#include <optional>
#include <vector>

QMdiSubWindow* FrameOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(w)) return f;
    return nullptr;
}

namespace {
int g_makingToWait = 0;
const char* const kNeverShownProperty = "madeToWait";

// False for a frame made to wait, whose view is marked as never shown (on
// the view: its frame is gone by the time a closing view stores).
bool MayShow(QMdiSubWindow* frame)
{
    QWidget* view = frame->widget();
    if (g_makingToWait > 0) {
        if (view && !frame->isVisible()) view->setProperty(kNeverShownProperty, true);
        return false;
    }
    if (view && view->property(kNeverShownProperty).isValid()) view->setProperty(kNeverShownProperty, QVariant());
    return true;
}
} // namespace

MakingToWait::MakingToWait() { ++g_makingToWait; }
MakingToWait::~MakingToWait() { --g_makingToWait; }

bool NeverShown(QWidget* view)
{
    for (QWidget* w = view; w; w = w->parentWidget())
        if (w->property(kNeverShownProperty).toBool()) return true;
    return false;
}

void ShowNewFrame(QMdiSubWindow* frame)
{
    if (frame && MayShow(frame)) frame->show();
}

void ShowBesideActiveWindow(QMdiSubWindow* frame)
{
    if (!frame || !MayShow(frame)) return;
    QMdiArea* area = frame->mdiArea();
    // A subwindow is made active by its showing, unless it is disabled then.
    const bool keepActive = area && area->activeSubWindow() && !frame->isVisible() &&
                            !frame->testAttribute(Qt::WA_ForceDisabled);
    if (keepActive) frame->setEnabled(false);
    frame->show();
    if (keepActive) frame->setEnabled(true);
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

namespace {
const char* const kPlacementProperty = "placementName";

// The windows that open beside a keypad, design, list or events view and
// give way to it.
bool GivesWay(const QMdiSubWindow* frame)
{
    const std::string name = frame->property(kPlacementProperty).toString().toStdString();
    return name == "PropView" || name == "PV20PropView" || name == "FuncListView";
}

bool Floats(const QMdiSubWindow* frame) { return frame->isVisible() && !frame->property("inTabBar").toBool(); }

std::vector<QMdiSubWindow*> FloatingFrames(const QMdiSubWindow* besides)
{
    std::vector<QMdiSubWindow*> frames;
    if (QWidget* area = besides->parentWidget())
        for (auto* f : area->findChildren<QMdiSubWindow*>(QString(), Qt::FindDirectChildrenOnly))
            if (f != besides && Floats(f)) frames.push_back(f);
    return frames;
}

// The first place for r, at r or right of or below another window, that
// covers none of them: one wholly inside the client if there is one, else
// one whose corner the client still holds.
QRect FreePlace(const QRect& r, const std::vector<QRect>& taken, const QSize& client)
{
    auto free = [&](const QRect& c) {
        for (const QRect& t : taken)
            if (c.intersects(t)) return false;
        return true;
    };
    std::vector<QRect> candidates{r};
    for (const QRect& t : taken) {
        candidates.push_back(QRect(QPoint(t.x() + t.width(), r.y()), r.size()));
        candidates.push_back(QRect(QPoint(t.x() + t.width(), t.y()), r.size()));
        candidates.push_back(QRect(QPoint(r.x(), t.y() + t.height()), r.size()));
        candidates.push_back(QRect(QPoint(t.x(), t.y() + t.height()), r.size()));
    }
    const QRect whole(QPoint(0, 0), client);
    for (const QRect& c : candidates)
        if (whole.contains(c) && free(c)) return c;
    for (const QRect& c : candidates)
        if (c.x() <= client.width() - 50 && c.y() <= client.height() - 50 && free(c)) return c;
    return r;
}

QSize ClientOf(const QMdiSubWindow* frame)
{
    return frame->mdiArea() ? frame->mdiArea()->viewport()->size() : QSize(1024, 768);
}

// Moves made by the placement itself, not by the user.
int s_placing = 0;
struct Placing {
    explicit Placing(QWidget* frame) : m_frame(frame) { ++s_placing; }
    ~Placing()
    {
        --s_placing;
        m_frame->setProperty("placedAt", m_frame->geometry());
    }
    QWidget* m_frame;
};

} // namespace

void ShowOnceOutOfSight(QMdiSubWindow* frame)
{
    if (!frame || frame->isVisible()) return;
    Placing placing(frame);
    const QRect placed = frame->geometry();
    frame->move(-placed.width() - 100, -placed.height() - 100);
    QMdiArea* area = frame->mdiArea();
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    // Disabled while it shows, it takes no activation.
    const bool enable = !frame->testAttribute(Qt::WA_ForceDisabled);
    frame->setEnabled(false);
    frame->show();
    // Painted once into an image: its pictures and texts are ready in their caches.
    QImage image(frame->size(), QImage::Format_ARGB32_Premultiplied);
    frame->render(&image);
    frame->hide();
    if (enable) frame->setEnabled(true);
    if (area && active && area->activeSubWindow() != active) area->setActiveSubWindow(active);
    frame->setGeometry(placed);
}

namespace {
// A window that gives way and has never been placed by the user stands
// beside the view it opens with: Button Properties right of it, the list
// below it.
const char* const kBesideViewProperty = "besideView";

// The view the windows that give way open with: the keypad, design or list
// view nearest the client's top left.
QMdiSubWindow* ViewOpenedWith(const QMdiSubWindow* frame)
{
    QMdiSubWindow* view = nullptr;
    for (QMdiSubWindow* f : FloatingFrames(frame)) {
        if (GivesWay(f)) continue;
        const QPoint p = f->pos(), best = view ? view->pos() : QPoint();
        if (!view || p.y() < best.y() || (p.y() == best.y() && p.x() < best.x())) view = f;
    }
    return view;
}

// The list opens below its view, the others right of it.
bool OpensBelow(const QMdiSubWindow* frame)
{
    return frame->property(kPlacementProperty).toString() == QLatin1String("FuncListView");
}

// The first place of a window that gives way beside that view; null
// without a view.
std::optional<QPoint> PlaceBeside(const QMdiSubWindow* frame, const QMdiSubWindow* view)
{
    if (!view) return std::nullopt;
    const QRect v = view->geometry();
    if (OpensBelow(frame)) return QPoint(v.left(), v.bottom() + 1);
    return QPoint(v.right() + 1, v.top());
}

// A window that gives way moves off the others it would cover.
void GiveWay(QMdiSubWindow* frame)
{
    std::vector<QRect> taken;
    for (QMdiSubWindow* f : FloatingFrames(frame)) taken.push_back(f->geometry());
    const QRect place = FreePlace(frame->geometry(), taken, ClientOf(frame));
    Placing placing(frame);
    if (place != frame->geometry()) frame->move(place.topLeft());
}

// The windows that give way and lie under this one move off it; those
// still at their first place follow the view they open with.
void ClearFrom(QMdiSubWindow* frame)
{
    if (!Floats(frame)) return;
    std::vector<QMdiSubWindow*> below;
    for (QMdiSubWindow* other : FloatingFrames(frame)) {
        if (!GivesWay(other)) continue;
        Placing placing(other);
        if (other->property(kBesideViewProperty).toBool() && ViewOpenedWith(other) == frame)
            if (std::optional<QPoint> at = PlaceBeside(other, frame)) {
                other->move(*at);
                if (OpensBelow(other)) below.push_back(other);
            }
        if (other->geometry().intersects(frame->geometry())) GiveWay(other);
    }
    // A list below the view opens after what stands right of it and moves
    // off that too, as a new one does: one taken back before its view
    // showed would otherwise stay under Button Properties.
    for (QMdiSubWindow* list : below) GiveWay(list);
}

// A window moved by anything but the placement here (the user's drag)
// keeps its place from then on.
class FollowsUser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A hidden window gets the move of its placement only when shown.
        auto* frame = static_cast<QWidget*>(watched);
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && s_placing == 0 &&
            frame->geometry() != frame->property("placedAt").toRect())
            frame->setProperty(kBesideViewProperty, false);
        return false;
    }
};

// Watches a window that others give way to: shown or resized (a new edit
// mode, another keypad), it clears its place.
class KeepClear : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* frame = qobject_cast<QMdiSubWindow*>(watched);
        // What the user drags stays where it is dropped.
        const bool opening = e->type() == QEvent::Show ||
                             (e->type() == QEvent::Resize && QApplication::mouseButtons() == Qt::NoButton);
        if (frame && opening) ClearFrom(frame);
        // A frame of fixed size (a keypad view sized for its picture) is
        // never dragged: resized by the click on a tree item, it clears its
        // place once the click is done and its size is final.
        else if (frame && e->type() == QEvent::Resize && frame->minimumSize() == frame->maximumSize())
            QTimer::singleShot(0, frame, [frame] { ClearFrom(frame); });
        return false;
    }
};

void WatchPlacement(QMdiSubWindow* frame, const std::string& name)
{
    frame->setProperty(kPlacementProperty, QString::fromStdString(name));
    if (GivesWay(frame)) {
        if (!frame->property("followsUser").toBool()) {
            frame->setProperty("followsUser", true);
            frame->installEventFilter(new FollowsUser(frame));
        }
        return;
    }
    if (frame->property("keptClear").toBool()) return;
    frame->setProperty("keptClear", true);
    frame->installEventFilter(new KeepClear(frame));
}
} // namespace

bool RestoreFramePlacement(QWidget* view, const std::string& name)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (!frame) return false;
    WINDOWPLACEMENT wp;
    LoadWindowPlacement(name.c_str(), wp);
    WatchPlacement(frame, name);
    const bool firstPlace = !ProfileValueExists("Settings\\" + name, ".Left");
    // A window the user has placed keeps its place; only a first place follows the view.
    frame->setProperty(kBesideViewProperty, firstPlace && GivesWay(frame));
    if (firstPlace) {
        // Never placed by the user: beside the view it opens with, else the
        // window's own first place.
        QPoint at = FirstPlace(name) + QPoint(ProjectWindowLeftLimit(), 0);
        if (GivesWay(frame)) {
            if (std::optional<QPoint> beside = PlaceBeside(frame, ViewOpenedWith(frame))) at = *beside;
        }
        PlacementRect& r = wp.rcNormalPosition;
        r = {at.x(), at.y(), at.x() + (r.right - r.left), at.y() + (r.bottom - r.top)};
    }
    QSize client = ClientOf(frame);
    ClampPlacementToClient(client.width(), client.height(), wp, ProjectWindowLeftLimit(), 0);
    const PlacementRect& r = wp.rcNormalPosition;
    Placing placing(frame);
    if (r.right > r.left && r.bottom > r.top) frame->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A place stored before the caption grew (or by hand) still shows it whole.
    if (auto* limit = qobject_cast<CLimitFrame*>(frame)) limit->KeepTitleWhole();
    if (GivesWay(frame)) GiveWay(frame);
    else ClearFrom(frame);
    return true;
}

void ResizeAsPlaced(QMdiSubWindow* frame, const QSize& size)
{
    Placing placing(frame);
    frame->resize(size);
}

bool SaveFramePlacement(QWidget* view, const std::string& name)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (!frame) return false;
    if (NeverShown(view)) return true;
    // A window the user has not placed opens beside its view next time too.
    if (frame->property(kBesideViewProperty).toBool()) return true;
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

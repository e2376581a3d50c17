#include "shell/ui/CLimitFrame.h"

#include "platform/ui/CommandIcons.h"
#include "platform/ui/MdiFrameEnd.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QMenu>
#include <QMoveEvent>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

std::function<int()> CLimitFrame::leftLimit;

CLimitFrame::CLimitFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setOption(QMdiSubWindow::RubberBandResize, false);
    // No maximise or minimise in the system menu either.
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions()) {
            QString t = a->text();
            t.remove('&');
            if (t.startsWith("Maximize") || t.startsWith("Minimize") || t.startsWith("Restore")) a->setVisible(false);
        }
    setWindowTitle(QString());
    setWindowIcon(AppIcon());
}

CLimitFrame::~CLimitFrame() { LeaveMainWindowBeforeDelete(this); }

void CLimitFrame::SetTrackSizes(int minCx, int minCy, int maxCx, int maxCy)
{
    m_nMinCx = minCx;
    m_nMinCy = minCy;
    m_nMaxCx = maxCx;
    m_nMaxCy = maxCy;
    ApplyLimits();
}

void CLimitFrame::EnableTrackLimits(bool min, bool max)
{
    m_bMinLimit = min;
    m_bMaxLimit = max;
    ApplyLimits();
}

void CLimitFrame::ApplyLimits()
{
    setMinimumSize(m_bMinLimit ? QSize(m_nMinCx, m_nMinCy) : QSize(0, 0));
    setMaximumSize(m_bMaxLimit ? QSize(m_nMaxCx, m_nMaxCy) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void CLimitFrame::SetFixedTitle(const QString& title)
{
    m_strFixedTitle = title;
    m_settingTitle = true;
    setWindowTitle(title);
    m_settingTitle = false;
    if (isVisible()) KeepTitleWhole();
}

int CLimitFrame::TitleWidth() const
{
    // The caption must show whole whether the frame is active or not, with
    // the icon and buttons it shows: the widest of what each state leaves.
    // Qt draws it in the desktop's title-bar font until the frame's own font
    // changes, and the style may draw either in bold.
    int text = 0;
    for (QFont f : {font(), QApplication::font("QMdiSubWindowTitleBar")})
        for (const bool bold : {false, true}) {
            f.setBold(bold);
            text = std::max(text, QFontMetrics(f).horizontalAdvance(m_strFixedTitle));
        }
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    int chrome = 0;
    for (const bool active : {true, false}) {
        QStyleOptionTitleBar opt;
        opt.initFrom(this);
        opt.text = m_strFixedTitle;
        opt.icon = windowIcon();
        opt.titleBarFlags = windowFlags();
        opt.subControls = QStyle::SC_All;
        opt.state = active ? (opt.state | QStyle::State_Active) : (opt.state & ~QStyle::State_Active);
        opt.titleBarState = active ? int(windowState()) | int(QStyle::State_Active) : int(windowState());
        opt.rect = QRect(0, 0, std::max(width(), 400) + text, style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, this));
        const QRect label = style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, this);
        chrome = std::max(chrome, opt.rect.width() - label.width());
    }
    constexpr int kPadding = 8;
    return text + chrome + 2 * std::max(border, 0) + kPadding;
}

void CLimitFrame::KeepTitleWhole()
{
    // A pane keeps the tab bar's page area.
    if (m_strFixedTitle.isEmpty() || property("inTabBar").toBool()) return;
    const int title = TitleWidth();
    if (minimumWidth() == maximumWidth()) {
        // A frame its view sizes (a keypad picture) grows around the view
        // for its caption; the view keeps its own size.
        if (width() < title) setFixedWidth(title);
        return;
    }
    const int need = std::min(title, maximumWidth());
    if (width() < need) resize(need, height());
}

QToolBar* CLimitFrame::ToolBar()
{
    if (!m_toolBar) {
        m_toolBar = new QToolBar(this);
        m_toolBar->hide();
    }
    return m_toolBar;
}

bool CLimitFrame::event(QEvent* e)
{
    // Whatever title anyone sets, the caption stays the fixed one.
    if (e->type() == QEvent::WindowTitleChange && !m_settingTitle && windowTitle() != m_strFixedTitle) {
        m_settingTitle = true;
        setWindowTitle(m_strFixedTitle);
        m_settingTitle = false;
    }
    const bool r = QMdiSubWindow::event(e);
    // A view that sizes its frame anew (another keypad) leaves the caption whole too.
    if (e->type() == QEvent::Show || (e->type() == QEvent::Resize && isVisible() && minimumWidth() == maximumWidth()))
        KeepTitleWhole();
    return r;
}

void CLimitFrame::hideEvent(QHideEvent* e)
{
    // The base class takes a maximised window's buttons out of the menu bar
    // and repaints the menu bar whether they were there or not. This frame
    // is maximised only until its restore runs, which takes them out itself;
    // an edit-mode change hides frames and must leave the menu bar alone.
    if (isMaximized()) QMdiSubWindow::hideEvent(e);
}

void CLimitFrame::changeEvent(QEvent* e)
{
    QMdiSubWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        // Maximise and minimise are refused: back to the normal state.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        });
    }
}

void CLimitFrame::moveEvent(QMoveEvent* e)
{
    QMdiSubWindow::moveEvent(e);
    int left = leftLimit ? leftLimit() : 0;
    if (x() < left && !property("inTabBar").toBool()) move(left, y());
}

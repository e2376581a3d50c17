#include "shell/ui/CLimitFrame.h"

#include "platform/ui/CommandIcons.h"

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
    QStyleOptionTitleBar opt;
    opt.initFrom(this);
    opt.text = m_strFixedTitle;
    opt.titleBarFlags = windowFlags();
    opt.titleBarState = int(windowState()) | int(QStyle::State_Active);
    opt.subControls = QStyle::SC_All;
    opt.rect = QRect(0, 0, std::max(width(), 200), style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, this));
    const QRect label = style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, this);
    // The caption is drawn in bold.
    QFont bold = font();
    bold.setBold(true);
    constexpr int kPadding = 8;
    return QFontMetrics(bold).horizontalAdvance(m_strFixedTitle) + (opt.rect.width() - label.width()) + kPadding;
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

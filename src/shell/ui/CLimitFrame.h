#pragma once
// The child frame of every project window: never maximised or minimised,
// a caption that only its creator sets, optional tracking limits, and kept
// out of the project tab bar's strip.
#include "platform/doc/CmdTarget.h"

#include <QMdiSubWindow>
#include <QString>
#include <functional>

class QToolBar;

class CLimitFrame : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CLimitFrame(QWidget* parent = nullptr);
    ~CLimitFrame() override;

    void SetTrackSizes(int minCx, int minCy, int maxCx, int maxCy);
    void EnableTrackLimits(bool min, bool max);
    void SetFixedTitle(const QString& title);
    const QString& FixedTitle() const { return m_strFixedTitle; }
    // The width at which the caption shows whole beside the title bar's buttons.
    int TitleWidth() const;
    // Widens the frame to its caption, as far as its limits let it; a frame
    // whose view fixes its size grows around the view.
    void KeepTitleWhole();
    // The toolbar the frame's view may show.
    QToolBar* ToolBar();

    // The left limit of the frame in the MDI area (the tab bar's right edge).
    static std::function<int()> leftLimit;

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void ApplyLimits();

    QString m_strFixedTitle;
    QToolBar* m_toolBar = nullptr;
    bool m_bMinLimit = false;
    bool m_bMaxLimit = false;
    int m_nMinCx = 0, m_nMinCy = 0, m_nMaxCx = QWIDGETSIZE_MAX, m_nMaxCy = QWIDGETSIZE_MAX;
    bool m_settingTitle = false;
};

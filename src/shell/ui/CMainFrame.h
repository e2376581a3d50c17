#pragma once
// The main window: menu and toolbar of the open project's model, the status
// panes of the document, and the MDI client with the project tab bar.
#include "platform/ui/CMDIFrameWnd.h"
#include "shell/ui/WindowShelf.h"

#include <QMargins>
#include <QRect>

#include <functional>
#include <memory>

class CMyMDIClient;
class QTimer;
class CTabBar;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Loads a toolbar resource into the main toolbar, with the menu of the same model.
    void LoadToolBar(unsigned id);
    CMyMDIClient* Client() const { return m_client; }
    CTabBar* TabBar() const;

    // Help on the help file: a context id, or the contents when none.
    void WinHelp(unsigned long data, unsigned command);
    void SetHelpFile(const QString& path) { m_helpFile = path; }
    // The help file asked at the moment help is asked for (the open
    // project's); without it the one the program last pointed help at.
    std::function<std::string()> helpFile;

    // Asked before the frame closes; false keeps it open (a cancelled save prompt).
    std::function<bool()> canClose;

    void SavePlacement();
    void RestorePlacement();
    // The window manager's border around the client area; empty while it
    // has not told it (it may tell only after the first show).
    QMargins Border() const;
    // The place being fitted: the outer frame's, border included; empty
    // once the frame stands there.
    QRect FrameTarget() const { return m_frameTarget; }
    // The main window of the program, null while there is none.
    static CMainFrame* Instance();
    // The windows that wait out of sight in its MDI client.
    WindowShelf& Shelf() { return m_shelf; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Places the outer frame at `outer`: the top left at once, the size once
    // the border is known.
    void PlaceFrame(const QRect& outer);
    void FitFrameToTarget();

    CMyMDIClient* m_client;
    QString m_helpFile;
    QRect m_frameTarget;
    QTimer* m_fitTimer = nullptr;
    int m_fitTries = 0;
    WindowShelf m_shelf;
};

// The client rectangle of a frame whose outer rectangle is `outer`.
inline QRect ClientRectOfFrame(const QRect& outer, const QMargins& border) { return outer.marginsRemoved(border); }

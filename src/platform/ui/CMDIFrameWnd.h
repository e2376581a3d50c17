#pragma once
// A multi-document main window: menu bar and toolbar from the command
// tables, a status bar of panes answered by the command chain, an MDI area,
// and the idle pass that keeps every command's state current.
#include "platform/ui/CCommandRouter.h"
#include "platform/doc/CmdTarget.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    CCommandRouter& Router() { return m_router; }
    QMdiArea* MDIClient() const { return m_mdi; }
    QToolBar* MainToolBar() const { return m_toolBar; }

    // The application's commands come last in the chain.
    void SetAppTarget(CCmdTarget* app) { m_app = app; }
    // The command target of a child's view and of its document, asked first.
    std::function<std::vector<CCmdTarget*>(QMdiSubWindow*)> childTargets;
    // The open document's targets, asked after the active child's.
    std::function<std::vector<CCmdTarget*>()> documentTargets;

    // Loading the toolbar or menu bar that stands is only a refresh of its
    // items' states: a project following one of its family keeps them.
    bool LoadToolBar(unsigned resource);
    unsigned CurrentToolBar() const { return m_toolBarId; }
    void LoadMenu(unsigned resource);

    // Status panes after the stretching message pane: id and width in pixels.
    void SetIndicators(const std::vector<std::pair<unsigned, int>>& panes);
    QString PaneText(unsigned id) const;
    void SetMessageText(const QString& text);

    QMdiSubWindow* ActiveChild() const;
    // One idle pass: commands, panes, then the idle hook. It runs when the
    // input queue runs empty after input, and on a timer for what changes
    // without input (a device's answer).
    void IdlePass();
    std::function<void()> onIdle;
    // Work that can wait for the user to pause: run once the program has
    // had no input (nor a mouse move) for a while, its queue empty and no
    // modal dialog or long operation running; one short step a call, true
    // while more is left (the next step follows a loop turn later, input
    // first). Input puts the rest off until the next pause.
    std::function<bool()> onQuiet;
    static constexpr int kQuietMs = 400;
    // How long the user must have done nothing for the pause to begin.
    void SetQuietDelay(int ms);
    int QuietDelay() const { return m_quietMs; }

    std::vector<CCmdTarget*> RouteChain();
    // The chain behind a window's own targets: the open document, the
    // frame, the application. A window with a toolbar or popup of its own
    // routes through its targets and then this, whichever child is active.
    std::vector<CCmdTarget*> RouteChainAfterChild();

    // The program's main window; null while there is none. Windows below the
    // shell reach the frame's command chain through it.
    static CMDIFrameWnd* Main();

signals:
    // The end of every idle pass: windows with bars of their own update them.
    void idlePassed();

protected:
    void SetClient(QMdiArea* area);
    // The main window names itself, and clears the name as it goes.
    static void SetMain(CMDIFrameWnd* frame);

private:
    // The panes take what the command chain answers now; during a long
    // operation as well, since it may show its state there.
    void RefreshPanes();
    // The user did something: the next quiet step waits for the next pause.
    void PutOffQuietSteps();
    void QuietStep();

    CCommandRouter m_router;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    unsigned m_toolBarId = 0;
    QList<QAction*> m_toolBarActions;   // as loaded: whether it still stands
    unsigned m_menuId = 0;
    QList<QAction*> m_menuActions;
    CCmdTarget* m_app = nullptr;
    std::map<unsigned, QLabel*> m_panes;
    // The message an operation's text in the message pane stands in for.
    std::optional<QString> m_coveredMessage;
    QTimer* m_idle = nullptr;
    QTimer* m_quiet = nullptr;
    int m_quietMs = kQuietMs;
    class InputWatch;
    InputWatch* m_input = nullptr;
};

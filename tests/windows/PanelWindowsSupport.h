#pragma once
// What the touch-panel window tests do through the main window.
#include "shell/ui/CMainFrame.h"

#include <QAction>

// Triggers the command's action as a user would: after the idle pass has set
// its state, and only when it is enabled.
inline bool RunAction(CMainFrame* frame, unsigned id)
{
    frame->IdlePass();
    QAction* a = frame->Router().Action(id);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

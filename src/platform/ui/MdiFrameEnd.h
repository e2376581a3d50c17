#pragma once
// A child frame destroyed inside the main window works on the menu bar's
// buttons of a maximised frame on its way out, even when it never had any
// there, and the area paints again with every window in it: after each
// project closed, its frames' deletes repainted the next project's windows.
// A frame that is not maximised has nothing in the menu bar: it leaves its
// area first and goes without touching it. Not while the area itself is
// destroyed (it is no area any more then).
#include <QMdiSubWindow>

inline void LeaveMainWindowBeforeDelete(QMdiSubWindow* frame)
{
    if (frame->mdiArea() && !frame->isMaximized()) frame->setParent(nullptr);
}

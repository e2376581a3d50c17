#pragma once
// A plain child frame of the MDI area; its commands are its own table.
#include "platform/doc/CmdTarget.h"
#include "platform/ui/CommandIcons.h"
#include "platform/ui/MdiFrameEnd.h"

#include <QMdiSubWindow>

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr) : QMdiSubWindow(parent) { setWindowIcon(AppIcon()); }
    ~CMDIChildWnd() override { LeaveMainWindowBeforeDelete(this); }
};

/*
 * Connects the commands to their property dialogs: construction installs this object as the dialog
 * service, destruction removes it, and the Run methods carry values between a working command and
 * a modal dialog. They write nothing back unless the dialog ends with IDOK.
 */
#include "commands/ui/CommandDialogWindows.h"

#include "commands/CJyCmd42.h"
#include "commands/CJyCmd45.h"
#include "commands/CJyCmd46.h"
#include "commands/CJyCmd47.h"
#include "commands/ui/CCommandPropertiesDlg.h"
#include "commands/ui/CDelayPropertiesDlg.h"
#include "commands/ui/CIRCommandPropertiesDlg.h"
#include "commands/ui/CMinOutputTimeDlg.h"
#include "platform/services/Services.h"

CommandDialogWindows::CommandDialogWindows() { CommandDialogs::Install(this); }

// Installs null without checking which object is current, so the lifetimes of two instances must
// not overlap.
CommandDialogWindows::~CommandDialogWindows() { CommandDialogs::Install(nullptr); }

bool CommandDialogWindows::RunDelayDialog(CJyCmd42& working)
{
    CDelayPropertiesDlg dlg(ActiveDialogParent());
    dlg.m_nDelay = working.GetDelay();
    if (dlg.DoModal() != IDOK) return false;
    working.SetDelay(dlg.m_nDelay);
    return true;
}

bool CommandDialogWindows::RunMinOutputTimeDialog(CJyCmd45& working)
{
    CMinOutputTimeDlg dlg(working, ActiveDialogParent());
    if (dlg.DoModal() != IDOK) return false;
    working.m_nMinOutputTime = dlg.m_nMinOutputTime;
    return true;
}

bool CommandDialogWindows::RunIrCommandDialog(CJyCmd46& working)
{
    CIRCommandPropertiesDlg dlg(working, ActiveDialogParent());
    if (dlg.DoModal() != IDOK) return false;
    // Format, carrier and code come from the dialog's copy, the time from the dialog's own member;
    // this method sets no other field of working.
    const CJyCmd46* result = dlg.WorkingCopy();
    working.m_nFormat = result->m_nFormat;
    working.m_nCarrier = result->m_nCarrier;
    working.m_code = result->m_code;
    working.m_nMinOutputTime = dlg.m_nMinOutputTime;
    return true;
}

bool CommandDialogWindows::RunSerialCommandDialog(CJyCmd47& working)
{
    CCommandPropertiesDlg dlg(working, ActiveDialogParent());
    if (dlg.DoModal() != IDOK) return false;
    // OK alone is not enough here: the answer is that of CopyFrom.
    return working.CopyFrom(dlg.m_working);
}

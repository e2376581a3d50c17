/*
 * Registers itself as host of the multi-zone dialogs from construction to destruction and runs the
 * power management dialog modally; on any answer but OK, mode and input keep the caller's values.
 */
#include "multizone/ui/MultiZoneDialogHost.h"

#include "platform/services/Services.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CPowerManagementDlg.h"

MultiZoneDialogHost::MultiZoneDialogHost() { MultiZoneDialogs::Install(this); }

MultiZoneDialogHost::~MultiZoneDialogHost() { MultiZoneDialogs::Install(nullptr); }

bool MultiZoneDialogHost::Run(const std::vector<std::string>& statusInputs, int& mode, int& input)
{
    CPowerManagementDlg dlg(CMainFrame::Instance());
    dlg.m_inputNames = statusInputs;
    dlg.m_nPowerMode = mode;
    dlg.m_nInputIndex = input;
    if (dlg.DoModal() != IDOK) return false;
    mode = dlg.m_nPowerMode;
    input = dlg.m_nInputIndex;
    return true;
}

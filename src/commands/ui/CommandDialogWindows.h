#pragma once
// The property dialogs of the commands as windows. The application
// installs them for its lifetime; each runs on the working copy it is
// given and answers true for OK.
#include "commands/CommandDialogs.h"

class CommandDialogWindows : public CommandDialogService {
public:
    CommandDialogWindows();
    ~CommandDialogWindows() override;
    CommandDialogWindows(const CommandDialogWindows&) = delete;
    CommandDialogWindows& operator=(const CommandDialogWindows&) = delete;

    bool RunDelayDialog(CJyCmd42& working) override;
    bool RunMinOutputTimeDialog(CJyCmd45& working) override;
    bool RunIrCommandDialog(CJyCmd46& working) override;
    bool RunSerialCommandDialog(CJyCmd47& working) override;
};

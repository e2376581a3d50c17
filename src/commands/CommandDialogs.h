#pragma once
// The property dialogs of the commands that have one. Each runs on a working
// copy of the command and answers true for OK. The application installs the
// window-backed service; without it every dialog answers Cancel.
class CJyCmd42;
class CJyCmd45;
class CJyCmd46;
class CJyCmd47;

class CommandDialogService {
public:
    virtual ~CommandDialogService() = default;
    virtual bool RunDelayDialog(CJyCmd42& working) = 0;
    virtual bool RunMinOutputTimeDialog(CJyCmd45& working) = 0;
    // The IR dialog also answers the minimum output time through the copy.
    virtual bool RunIrCommandDialog(CJyCmd46& working) = 0;
    virtual bool RunSerialCommandDialog(CJyCmd47& working) = 0;
};

namespace CommandDialogs {
CommandDialogService& Get();
// Not owned; null restores the headless default.
void Install(CommandDialogService* service);
} // namespace CommandDialogs

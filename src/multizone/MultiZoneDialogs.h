#pragma once
// Helper dialogs of the multi-zone key editing that the generic dialog
// service does not offer. The windows install their own; without one the
// headless default cancels.
#include <string>
#include <vector>

class PowerManagementDialog {
public:
    virtual ~PowerManagementDialog() = default;
    // "Toggle Power Management": mode 0 "Disable power management", 1 "Allow
    // component to power 'ON'", 2 "Allow component to power 'OFF'", and one
    // of the status inputs. Both hold the preset on entry. False on Cancel.
    virtual bool Run(const std::vector<std::string>& statusInputs, int& mode, int& input) = 0;
};

namespace MultiZoneDialogs {
PowerManagementDialog& PowerManagement();
// Not owned; null restores the headless default.
void Install(PowerManagementDialog* dialog);
} // namespace MultiZoneDialogs

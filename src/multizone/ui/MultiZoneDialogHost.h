#pragma once
// The dialogs only the multi-zone commands ask for.
#include "multizone/MultiZoneDialogs.h"

#include <string>
#include <vector>

class MultiZoneDialogHost : public PowerManagementDialog {
public:
    // Installs itself as the host of the multi-zone dialogs.
    MultiZoneDialogHost();
    ~MultiZoneDialogHost() override;

    bool Run(const std::vector<std::string>& statusInputs, int& mode, int& input) override;
};

/*
 * Hands out the power management dialog the windows installed, or a built-in one that cancels at
 * once; only a pointer is kept, so an installed dialog must outlive its use.
 */
#include "multizone/MultiZoneDialogs.h"

namespace {
class CancellingPowerManagement : public PowerManagementDialog {
public:
    bool Run(const std::vector<std::string>&, int&, int&) override { return false; }
};

CancellingPowerManagement g_headlessPowerManagement;
PowerManagementDialog* g_powerManagement = nullptr;
} // namespace

namespace MultiZoneDialogs {
PowerManagementDialog& PowerManagement()
{
    return g_powerManagement ? *g_powerManagement : g_headlessPowerManagement;
}

void Install(PowerManagementDialog* dialog) { g_powerManagement = dialog; }
} // namespace MultiZoneDialogs

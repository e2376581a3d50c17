/*
 * Works out tab choices as plain values and touches no window.
 */
#include "shell/TabbedPages.h"

int ClampStoredTab(int stored, int pageCount)
{
    return stored < 0 || stored >= pageCount ? 0 : stored;
}

std::string TabbedViewSection(const std::string& name) { return "Settings\\" + name; }

PageSwitch PlanShowPage(int active, int index, const std::vector<unsigned>& toolbars)
{
    PageSwitch s;
    int count = static_cast<int>(toolbars.size());
    // Index -1 passes this test: with page 2 active it hides 2, shows none and removes the
    // toolbar.
    if (index == active || index < -1 || index >= count) return s;
    s.change = true;
    // An active index outside the list leaves nothing to hide.
    s.hide = active >= 0 && active < count ? active : -1;
    unsigned toolbar = index >= 0 ? toolbars[static_cast<size_t>(index)] : kNoToolbar;
    if (toolbar == kNoToolbar)
        s.removeToolbar = true;
    else
        s.loadToolbar = toolbar;
    s.show = index;
    return s;
}

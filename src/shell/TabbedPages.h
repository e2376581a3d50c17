#pragma once
// What a tabbed setup window decides without drawing: which page a stored
// "Tab" value selects and what showing a page changes. Its pages exchange
// their values with the document as the page exchange says.
#include "model/PageExchange.h"

#include <string>
#include <vector>

// The page a stored "Tab" value selects: out of range gives page 0.
int ClampStoredTab(int stored, int pageCount);

// The settings section of a named window: "Settings\" + name.
std::string TabbedViewSection(const std::string& name);

struct PageSwitch {
    bool change = false;          // false: nothing at all happens
    int hide = -1;                // page to hide, -1 none
    int show = -1;                // page to show and refresh, -1 none
    bool removeToolbar = false;   // the new page has no toolbar
    unsigned loadToolbar = kNoToolbar;   // toolbar resource to load
};

// Showing page `index` while `active` is shown. An index that is neither -1
// nor a page changes nothing.
PageSwitch PlanShowPage(int active, int index, const std::vector<unsigned>& toolbars);

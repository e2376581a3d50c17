#pragma once
// What a tabbed setup window decides without drawing: which page a stored
// "Tab" value selects, what showing a page changes, and the exchange of a
// page's values with its document by dialog id.
#include <string>
#include <vector>

class CJyDocument;
class SetupPage;

// Toolbar id of a page without a toolbar.
inline constexpr unsigned kNoToolbar = 0xFFFFFFFFu;
// Control id of every page's "Apply" button.
inline constexpr int IDC_APPLY = 6;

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

// Refresh: the document copies the project's values into the page.
void FillPageFromDocument(CJyDocument* doc, SetupPage& page);
// Apply: the document stores the page's values. False when there is no
// document to take them.
bool ApplyPageToDocument(CJyDocument* doc, SetupPage& page);

#pragma once
// What a document asks of a tabbed setup window it has opened (through
// OpenViewInLimitFrame): its remembered name, its frame, and pages made by
// registered class name, without knowing the window classes.
#include <string>

class CDocument;
class SetupPage;
struct CRuntimeClass;

class SetupWindow {
public:
    virtual ~SetupWindow() = default;
    // Placement and last page are remembered under this name.
    virtual void SetPlacementName(const std::string& name) = 0;
    // Minimum and maximum tracking sizes, both on; no system menu, a sizing
    // border, the title fixed.
    virtual void SetFrame(const std::string& title, int minCx, int minCy, int maxCx, int maxCy) = 0;
    // A new page of that class (no parent, given the document); null when the
    // class makes no page. Until it is added the caller owns it.
    virtual SetupPage* CreatePage(const CRuntimeClass* pageClass, CDocument* doc) = 0;
    // The window owns the page from now on (also when false: it is deleted).
    virtual bool AddSetupPage(SetupPage* page, unsigned dialogId, unsigned toolbarId, const std::string& title) = 0;
    virtual void ShowPage(int index) = 0;
    // The view's and the frame's initial updates; the frame shown without
    // being activated.
    virtual void FinishOpening() = 0;
};

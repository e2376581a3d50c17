#pragma once
// Opens the tabbed setup windows of a multi-zone project, one editing window
// at a time: the window the edit mode keeps is retitled and refilled, else
// one put out of sight earlier comes back, else a new one is made.
#include "multizone/MultiZoneModels.h"

#include <functional>
#include <string>
#include <vector>

class CQRV66Doc;
class CView;
class SetupPage;

class MultiZoneSetupWindows {
public:
    explicit MultiZoneSetupWindows(CQRV66Doc& doc) : m_doc(doc) {}

    // Each answers the window's view, or null when none could be made (or,
    // for a zone's window, when no zone is current).
    CView* OpenBase(const SetupWindowModel& model);
    CView* OpenZone(const SetupWindowModel& model);
    CView* OpenKeypad(const char* placement, const char* title, const char* pageClass, unsigned pageId);

private:
    struct SetupPageSpec {
        const char* pageClass;
        unsigned dialogId;
        const char* title;
        std::function<void(SetupPage&)> prepare;
    };
    // The setup window the edit mode keeps (retitled, its pages prepared and
    // filled anew), else a new one with these pages; its view or null.
    CView* OpenOrRefill(const char* placement, const std::string& title, int minCx, int minCy, int maxCx, int maxCy,
                        const std::vector<SetupPageSpec>& pages, bool showFirstPage);

    CQRV66Doc& m_doc;
};

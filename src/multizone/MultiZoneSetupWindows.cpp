// The setup windows of a multi-zone project. The document names the window
// and page classes only by their registered names, so it stays free of
// widgets.
#include "multizone/MultiZoneSetupWindows.h"

#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "platform/doc/SetupPage.h"
#include "platform/doc/SetupWindow.h"
#include "platform/text/Text.h"
#include "shell/WaitingWindows.h"
#include "shell/WindowOpeners.h"


namespace {
constexpr unsigned kNoPageToolbar = 0xFFFFFFFFu;

// The opener is given `view` by reference and answers the window apart from it, so the caller
// starts `view` at null and tests the window, not the view, before adding pages.
SetupWindow* OpenTabbedWindow(CQRV66Doc& doc, unsigned frame, CView*& view)
{
    return ProjectWindows::OpenSetupWindow(doc, frame, view);
}

// An empty `prepare` is passed on as it is: a page that needs no starting values simply has none.
bool AddPage(SetupWindow& window, CDocument* doc, const char* pageClass, unsigned dialogId, const std::string& title,
             const std::function<void(SetupPage&)>& prepare = {})
{
    return ProjectWindows::AddPageOfClass(window, doc, pageClass, dialogId, kNoPageToolbar, title, prepare);
}
} // namespace

// Placement names tie the two paths together: the name given to TakeBack is the one a new window
// is marked with further down. A page's `prepare` serves both paths, so it must set its values
// outright and not count on a fresh page.
CView* MultiZoneSetupWindows::OpenOrRefill(const char* placement, const std::string& title, int minCx, int minCy,
                                          int maxCx, int maxCy, const std::vector<SetupPageSpec>& pages, bool showFirstPage)
{
    // Kept through the mode change or put away by an earlier one: retitled,
    // its pages prepared as new ones, filled again.
    auto decorate = [&](CView* v, bool) {
        // The two casts are independent: a view that is no SetupWindow keeps its frame, and one
        // that hosts no pages skips the preparing.
        if (auto* window = dynamic_cast<SetupWindow*>(v)) window->SetFrame(title, minCx, minCy, maxCx, maxCy);
        // Pages are found by class name, not by position; one the host does not have is passed
        // over.
        if (auto* host = dynamic_cast<SetupPageHost*>(v))
            for (const SetupPageSpec& spec : pages)
                if (spec.prepare)
                    if (SetupPage* page = host->FindPage(CRuntimeClass::FromName(spec.pageClass))) spec.prepare(*page);
    };
    // A window taken back already has its pages, so none is added here and no page is brought to
    // the front.
    if (CView* v = WaitingWindows::TakeBack(m_doc, placement, decorate)) return v;
    CView* view = nullptr;
    SetupWindow* window = OpenTabbedWindow(m_doc, m_doc.GetSetupWindowModel().frame, view);
    if (!window) return view;
    window->SetPlacementName(placement);
    window->SetFrame(title, minCx, minCy, maxCx, maxCy);
    for (const SetupPageSpec& spec : pages) AddPage(*window, &m_doc, spec.pageClass, spec.dialogId, spec.title, spec.prepare);
    // The keypad windows ask for this; the base and zone windows pass false.
    if (showFirstPage) window->ShowPage(0);
    window->FinishOpening();
    return view;
}

// The class and id of the second page come from the model, so one routine serves documents whose
// Misc. pages differ.
CView* MultiZoneSetupWindows::OpenBase(const SetupWindowModel& model)
{
    // Copied out so that the page's lambda holds a plain bool and no reference into `model`.
    const bool tuners = model.builtInTuners;
    return OpenOrRefill(
        model.basePlacement, m_doc.m_strModelName + " Setup", 650, 400, 800, 550,
        {{"CSourceSetupDlgEx", IDD_SOURCE_SETUP, "Source Assignments",
          [&doc = m_doc, tuners](SetupPage& page) {
              // The count is read when the page is prepared, so a refilled window gets the number
              // of sources the project has by then.
              page.SetValue(SetupCtl::kSourceCount, doc.GetSourceCount());
              page.SetValue(SetupCtl::kBuiltInTuners, tuners ? 1 : 0);
          }},
         {model.miscClass, model.miscPage, "Misc.", {}}},
        false);
}

// Zone numbers are stored from 0 and shown from 1: the zone numbered 0 gets the title "Zone 1
// Setup".
CView* MultiZoneSetupWindows::OpenZone(const SetupWindowModel& model)
{
    CJyPZone* zone = m_doc.GetCurrentZone();
    if (!zone) return nullptr;   // the title names the zone
    return OpenOrRefill(
        model.zonePlacement, Format("Zone %d Setup", zone->m_nZoneNumber + 1), 300, 393, 400, 503,
        {{"CZoneSetupDlg", IDD_ZONE_SETUP, "Name/Sources",
          [&doc = m_doc](SetupPage& page) { page.SetValue(SetupCtl::kSourceCount, doc.GetSourceCount()); }},
         // Its fill leaves the VEXA check alone for a zone without sources:
         // a kept page starts from a new page's value.
         {"CQRVZoneKeypadSetupDlg", IDD_ZONE_KEYPAD, "Keypad",
          [](SetupPage& page) { page.SetValue(SetupCtl::kVexa, 0); }},
         {model.wholeHouseClass, model.wholeHousePage, "Whole House/Mute", {}}},
        false);
}

// The callers pass a fixed placement for each keypad kind, with no zone in it. A window reopened
// for another zone is therefore the same one, and only the title tells the zones apart: "Jy-Pad"
// for the zone numbered 2 becomes "Zone 3 Jy-Pad".
CView* MultiZoneSetupWindows::OpenKeypad(const char* placement, const char* title, const char* pageClass,
                                        unsigned pageId)
{
    CJyPZone* zone = m_doc.GetCurrentZone();
    if (!zone) return nullptr;
    // Stays empty for the other keypad pages; OpenOrRefill tests it before calling.
    std::function<void(SetupPage&)> prepare;
    if (pageId == IDD_JYPAD_SETUP)
        prepare = [](SetupPage& page) {
            // A multi-zone Jy-Pad starts with its master plate alone, at the left.
            page.SetValue(SetupCtl::kFunctionCheck, 0);
            page.SetValue(SetupCtl::kNumericCheck, 0);
            // The two unchecked plates get position -1, which leaves 0 to the main plate.
            page.SetValue(SetupCtl::kFunctionPosition, -1);
            page.SetValue(SetupCtl::kNumericPosition, -1);
            page.SetValue(SetupCtl::kMainPosition, 0);
        };
    return OpenOrRefill(placement, Format("Zone %d ", zone->m_nZoneNumber + 1) + title, 300, 350, 400, 550,
                                   {{pageClass, pageId, "Setup", prepare}}, true);
}

// The helper is a temporary that ends with the statement. The page lambdas capture the document
// itself, or nothing, so they do not depend on the helper living on.
CView* CQRV66Doc::OpenBaseSetup() { return MultiZoneSetupWindows(*this).OpenBase(GetSetupWindowModel()); }
CView* CQRV66Doc::OpenZoneSetup() { return MultiZoneSetupWindows(*this).OpenZone(GetSetupWindowModel()); }
CView* CQRV64Doc::OpenBaseSetup() { return MultiZoneSetupWindows(*this).OpenBase(GetSetupWindowModel()); }
CView* CQRV64Doc::OpenZoneSetup() { return MultiZoneSetupWindows(*this).OpenZone(GetSetupWindowModel()); }
CView* CQRV88Doc::OpenBaseSetup() { return MultiZoneSetupWindows(*this).OpenBase(GetSetupWindowModel()); }
CView* CQRV88Doc::OpenZoneSetup() { return MultiZoneSetupWindows(*this).OpenZone(GetSetupWindowModel()); }

CView* CQRV66Doc::OpenJyPadSetup()
{
    return MultiZoneSetupWindows(*this).OpenKeypad("JyPadSetupDlg", "Jy-Pad", "CJyPadSetupDlg", IDD_JYPAD_SETUP);
}

CView* CQRV66Doc::OpenDLVPSetup()
{
    return MultiZoneSetupWindows(*this).OpenKeypad("DLVPSetupDlg", "DLVP", "CDLVPSetupDlg", IDD_DLVP_SETUP);
}

CView* CQRV66Doc::OpenVEXA3Setup()
{
    return MultiZoneSetupWindows(*this).OpenKeypad("VEXA3SetupDlg", "VEXA3.1/Free", "CVEXA3SetupDlg", IDD_VEXA3_SETUP);
}

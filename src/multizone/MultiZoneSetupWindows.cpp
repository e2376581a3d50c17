// The setup windows of a multi-zone project. The document names the window
// and page classes only by their registered names, so it stays free of
// widgets.
#include "multizone/CQRV66Doc.h"
#include "platform/doc/SetupWindow.h"
#include "platform/text/Text.h"
#include "shell/WindowOpeners.h"

namespace {
constexpr unsigned kNoPageToolbar = 0xFFFFFFFFu;

SetupWindow* OpenTabbedWindow(CQRV66Doc& doc, unsigned frame, CView*& view)
{
    return ProjectWindows::OpenSetupWindow(doc, frame, view);
}

bool AddPage(SetupWindow& window, CDocument* doc, const char* pageClass, unsigned dialogId, const std::string& title,
             const std::function<void(SetupPage&)>& prepare = {})
{
    return ProjectWindows::AddPageOfClass(window, doc, pageClass, dialogId, kNoPageToolbar, title, prepare);
}
} // namespace

CView* CQRV66Doc::OpenBaseSetupWindow(const SetupWindowModel& model)
{
    CView* view = nullptr;
    SetupWindow* window = OpenTabbedWindow(*this, model.frame, view);
    if (!window) return view;
    window->SetPlacementName(model.basePlacement);
    window->SetFrame(m_strModelName + " Setup", 650, 400, 800, 550);
    AddPage(*window, this, "CSourceSetupDlgEx", IDD_SOURCE_SETUP, "Source Assignments", [&](SetupPage& page) {
        page.SetValue(SetupCtl::kSourceCount, m_nSourceCount);
        page.SetValue(SetupCtl::kBuiltInTuners, model.builtInTuners ? 1 : 0);
    });
    AddPage(*window, this, model.miscClass, model.miscPage, "Misc.");
    window->FinishOpening();
    return view;
}

CView* CQRV66Doc::OpenZoneSetupWindow(const SetupWindowModel& model)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return nullptr;   // the title names the zone
    CView* view = nullptr;
    SetupWindow* window = OpenTabbedWindow(*this, model.frame, view);
    if (!window) return view;
    window->SetPlacementName(model.zonePlacement);
    window->SetFrame(Format("Zone %d Setup", zone->m_nZoneNumber + 1), 300, 393, 400, 503);
    AddPage(*window, this, "CZoneSetupDlg", IDD_ZONE_SETUP, "Name/Sources",
            [&](SetupPage& page) { page.SetValue(SetupCtl::kSourceCount, m_nSourceCount); });
    AddPage(*window, this, "CQRVZoneKeypadSetupDlg", IDD_ZONE_KEYPAD, "Keypad");
    AddPage(*window, this, model.wholeHouseClass, model.wholeHousePage, "Whole House/Mute");
    window->FinishOpening();
    return view;
}

CView* CQRV66Doc::OpenKeypadSetupWindow(const char* placement, const char* title, const char* pageClass,
                                        unsigned pageId)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return nullptr;
    CView* view = nullptr;
    SetupWindow* window = OpenTabbedWindow(*this, GetSetupWindowModel().frame, view);
    if (!window) return view;
    window->SetPlacementName(placement);
    window->SetFrame(Format("Zone %d ", zone->m_nZoneNumber + 1) + title, 300, 350, 400, 550);
    AddPage(*window, this, pageClass, pageId, "Setup", [&](SetupPage& page) {
        if (pageId != IDD_JYPAD_SETUP) return;
        // A multi-zone Jy-Pad starts with its master plate alone, at the left.
        page.SetValue(SetupCtl::kFunctionCheck, 0);
        page.SetValue(SetupCtl::kNumericCheck, 0);
        page.SetValue(SetupCtl::kFunctionPosition, -1);
        page.SetValue(SetupCtl::kNumericPosition, -1);
        page.SetValue(SetupCtl::kMainPosition, 0);
    });
    window->ShowPage(0);
    window->FinishOpening();
    return view;
}

CView* CQRV66Doc::OpenBaseSetup() { return OpenBaseSetupWindow(GetSetupWindowModel()); }
CView* CQRV66Doc::OpenZoneSetup() { return OpenZoneSetupWindow(GetSetupWindowModel()); }
CView* CQRV64Doc::OpenBaseSetup() { return OpenBaseSetupWindow(GetSetupWindowModel()); }
CView* CQRV64Doc::OpenZoneSetup() { return OpenZoneSetupWindow(GetSetupWindowModel()); }
CView* CQRV88Doc::OpenBaseSetup() { return OpenBaseSetupWindow(GetSetupWindowModel()); }
CView* CQRV88Doc::OpenZoneSetup() { return OpenZoneSetupWindow(GetSetupWindowModel()); }

CView* CQRV66Doc::OpenJyPadSetup()
{
    return OpenKeypadSetupWindow("JyPadSetupDlg", "Jy-Pad", "CJyPadSetupDlg", IDD_JYPAD_SETUP);
}

CView* CQRV66Doc::OpenDLVPSetup()
{
    return OpenKeypadSetupWindow("DLVPSetupDlg", "DLVP", "CDLVPSetupDlg", IDD_DLVP_SETUP);
}

CView* CQRV66Doc::OpenVEXA3Setup()
{
    return OpenKeypadSetupWindow("VEXA3SetupDlg", "VEXA3.1/Free", "CVEXA3SetupDlg", IDD_VEXA3_SETUP);
}

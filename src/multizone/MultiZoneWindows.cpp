// The windows of a multi-zone project: the panes, the button properties
// window, the editing windows of each edit mode, and the events tree.
#include "commands/CatalogueHost.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/EventKeys.h"
#include "platform/doc/ListSink.h"
#include "platform/doc/SetupPage.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/WindowOpeners.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Frame resource of the model: its menu, toolbar and accelerators.
unsigned ModelResource(const std::string& model)
{
    if (model == "QRV-64") return IDR_QRV64;
    if (model == "QRV-88") return IDR_QRV88;
    return IDR_QRV66;
}

constexpr int kEventImage = 6;

} // namespace

std::vector<EditWindow> WindowsOfEditMode(int mode)
{
    using W = EditWindow;
    switch (mode) {
    case 1: return {W::baseSetup};
    case 2: return {W::zoneSetup};
    case 3: return {W::jyPadSetup};
    case 6: return {W::keypadView, W::buttonProperties};
    case 8: return {W::events, W::buttonProperties};
    case 12: return {W::dlvpSetup};
    case 13: return {W::keypadView, W::buttonProperties};
    case 14: return {W::vexa3Setup};
    case 15: return {W::keypadView, W::buttonProperties, W::virtualButtons};
    default: return {};
    }
}

CView* CQRV66Doc::FindViewOfClass(const char* className) const
{
    return ProjectWindows::FindViewOfClass(*this, className);
}

// ---- Panes ---------------------------------------------------------------------------------

namespace {
CView* OpenPane(CQRV66Doc& doc, const char* className, const std::string& title, int tabImage)
{
    FrameSpec spec;
    spec.title = title;
    spec.tabImage = tabImage;
    return ProjectWindows::OpenPane(doc, className, ModelResource(doc.m_strModelName), spec);
}

CView* OpenLimitWindow(CQRV66Doc& doc, const char* className, const FrameSpec& spec)
{
    return ProjectWindows::OpenLimitWindow(doc, className, ModelResource(doc.m_strModelName), spec);
}
} // namespace

bool CQRV66Doc::CreateViews()
{
    CProgressScope progress(5, "Create Views", "Creating Views...");
    OpenProjectTreeView();
    progress.Step();
    OpenCommandCatalogueView();
    progress.Step();
    OpenLibraryView();
    progress.Step();
    OpenButtonBucketView();
    progress.Step();
    OpenButtonPropertiesWindow();
    progress.Step();
    ProjectWindows::Host().ActivateTab(0);
    return true;
}

CView* CQRV66Doc::OpenProjectTreeView() { return OpenPane(*this, "CProjectView", "Project Content", 1); }

CView* CQRV66Doc::OpenCommandCatalogueView()
{
    const bool existed = FindViewOfClass("CCmdView") != nullptr;
    CView* v = OpenPane(*this, "CCmdView", m_strModelName + " Cmds", 2);
    if (v && !existed)
        if (auto* host = dynamic_cast<CatalogueHost*>(v)) {
            host->ClearCatalogue();
            BuildCommandCatalogue(host->GetCatalogueTree(), host->GetCatalogueCommands());
        }
    return v;
}

CView* CQRV66Doc::OpenLibraryView() { return OpenPane(*this, "CCmdLibView", "Library", 2); }
CView* CQRV66Doc::OpenButtonBucketView() { return OpenPane(*this, "CButtonView", "Button Bucket", 0); }

CView* CQRV66Doc::OpenButtonPropertiesWindow()
{
    if (CView* v = FindViewOfClass("CTabbedDialogView")) return v;
    FrameSpec spec;
    spec.title = "Button Properties";
    spec.placement = "PropView";
    spec.minCx = 210, spec.minCy = 205, spec.maxCx = 700, spec.maxCy = 600;
    spec.minLimit = spec.maxLimit = true;
    // The one an earlier mode of this project put out of sight, if any.
    if (CView* v = ProjectWindows::Host().UnparkView(*this, "PropView")) {
        ProjectWindows::Host().DecorateFrame(v, spec);
        return v;
    }
    const CRuntimeClass* cls = CRuntimeClass::FromName("CTabbedDialogView");
    CView* v = cls ? OpenViewInLimitFrame(cls, ModelResource(m_strModelName)) : nullptr;
    if (!v) return nullptr;
    // Without the command list page (not in every build) the window still opens.
    ProjectWindows::Host().AddCommandListPage(v);
    ProjectWindows::Host().DecorateFrame(v, spec);
    return v;
}

namespace {
FrameSpec EventsFrame()
{
    FrameSpec spec;
    spec.title = "Events Setup";
    spec.minCx = 200, spec.minCy = 100;
    spec.minLimit = true;
    return spec;
}

FrameSpec VirtualButtonListFrame()
{
    FrameSpec spec;
    spec.title = "Virtual Button List";
    spec.minCx = 210, spec.minCy = 205, spec.maxCx = 500, spec.maxCy = 600;
    spec.minLimit = spec.maxLimit = true;
    return spec;
}

// A window the new edit mode shows as well: titled, placed and filled as a
// new one would open.
void RefillKept(CView* view, const FrameSpec& spec)
{
    ProjectWindows::Host().DecorateFrame(view, spec);
    ProjectWindows::Host().RefillView(view);
}
} // namespace

CView* CQRV66Doc::OpenEventsWindow()
{
    if (CView* v = FindViewOfClass("CMacroSetupView")) return v;
    // The one an earlier mode put out of sight, if any, filled as a new one.
    if (CView* v = ProjectWindows::Host().UnparkView(*this, "CMacroSetupView")) {
        ProjectWindows::Host().DecorateFrame(v, EventsFrame());
        return v;
    }
    return OpenLimitWindow(*this, "CMacroSetupView", EventsFrame());
}

CView* CQRV66Doc::OpenVirtualButtonListWindow()
{
    if (CView* v = FindViewOfClass("CFuncListView")) return v;
    if (CView* v = ProjectWindows::Host().UnparkView(*this, "CFuncListView")) {
        ProjectWindows::Host().DecorateFrame(v, VirtualButtonListFrame());
        return v;
    }
    return OpenLimitWindow(*this, "CFuncListView", VirtualButtonListFrame());
}

CView* CQRV66Doc::ShowKeypadView()
{
    // The keypad view lives as long as the document: made once, then only
    // shown and hidden.
    CView* v = FindViewOfClass("CQRV66View");
    if (!v) {
        FrameSpec spec;
        spec.title = m_strModelName;
        v = OpenLimitWindow(*this, "CQRV66View", spec);
    }
    if (v) ProjectWindows::Host().ShowView(v, true);
    return v;
}

void CQRV66Doc::OnCloseDocument()
{
    ProjectWindows::Host().KeepEditWindowsOfClosing(*this);
    CJyDocument::OnCloseDocument();
}

void CQRV66Doc::CloseEditWindows()
{
    ProjectWindowHost& host = ProjectWindows::Host();
    if (CView* v = FindViewOfClass("CTabbedDialogView")) host.CloseView(v);
    if (CView* v = FindViewOfClass("CFuncListView")) host.CloseView(v);
    if (CView* v = FindViewOfClass("CQRV66View")) host.ShowView(v, false);
    if (CView* v = FindViewOfClass("CMacroSetupView")) host.CloseView(v);
}

namespace {
bool Lists(const std::vector<EditWindow>& windows, EditWindow w)
{
    return std::find(windows.begin(), windows.end(), w) != windows.end();
}

bool HasPage(CView* view, const char* pageClass)
{
    auto* host = dynamic_cast<SetupPageHost*>(view);
    const CRuntimeClass* cls = CRuntimeClass::FromName(pageClass);
    return host && cls && host->FindPage(cls);
}
} // namespace

std::optional<EditWindow> CQRV66Doc::KindOfTabbedWindow(CView* view)
{
    if (!view) return std::nullopt;
    if (auto* list = dynamic_cast<CommandListHost*>(view); list && list->GetCommandList())
        return EditWindow::buttonProperties;
    // A setup window by the page only its kind holds. The window says it,
    // not the edit mode: a unit switch brings the mode its unit left with.
    static const std::pair<const char*, EditWindow> pages[] = {
        {"CSourceSetupDlgEx", EditWindow::baseSetup}, {"CZoneSetupDlg", EditWindow::zoneSetup},
        {"CJyPadSetupDlg", EditWindow::jyPadSetup},   {"CDLVPSetupDlg", EditWindow::dlvpSetup},
        {"CVEXA3SetupDlg", EditWindow::vexa3Setup}};
    for (const auto& [page, kind] : pages)
        if (HasPage(view, page)) return kind;
    return std::nullopt;
}

void CQRV66Doc::SetEditMode(int mode)
{
    // The places the windows store on the way go to the settings file at idle.
    Profile::HoldWritesUntilIdle();
    m_pCurrentButtonData = nullptr;
    const std::vector<EditWindow> now = WindowsOfEditMode(mode);
    // The one tabbed window is the button properties window (the one with a
    // key's command list) or a setup window. When the new mode shows one of
    // its kind it stays and is filled anew.
    CView* tabbed = FindViewOfClass("CTabbedDialogView");
    const std::optional<EditWindow> tabbedKind = KindOfTabbedWindow(tabbed);
    const bool keepTabbed = tabbedKind && Lists(now, *tabbedKind);
    ProjectWindowHost& host = ProjectWindows::Host();
    // A window the new mode does not show goes out of sight, kept for the
    // next mode that shows one of its kind: no click builds or destroys one.
    if (tabbed && !keepTabbed) host.ParkView(tabbed);
    // The events window and the key list stay when the new mode shows them.
    CView* events = FindViewOfClass("CMacroSetupView");
    CView* buttons = FindViewOfClass("CFuncListView");
    if (buttons && !Lists(now, EditWindow::virtualButtons)) {
        host.ParkView(buttons);
        buttons = nullptr;
    }
    if (CView* v = FindViewOfClass("CQRV66View"); v && !Lists(now, EditWindow::keypadView)) host.ShowView(v, false);
    if (events && !Lists(now, EditWindow::events)) {
        host.ParkView(events);
        events = nullptr;
    }
    m_nEditMode = mode;
    m_pKeptSetupWindow = keepTabbed ? tabbed : nullptr;
    for (EditWindow w : now) {
        switch (w) {
        case EditWindow::baseSetup: OpenBaseSetup(); break;
        case EditWindow::zoneSetup: OpenZoneSetup(); break;
        case EditWindow::jyPadSetup: OpenJyPadSetup(); break;
        case EditWindow::dlvpSetup: OpenDLVPSetup(); break;
        case EditWindow::vexa3Setup: OpenVEXA3Setup(); break;
        case EditWindow::keypadView: ShowKeypadView(); break;
        case EditWindow::buttonProperties:
            if (m_pKeptSetupWindow) host.RefillView(std::exchange(m_pKeptSetupWindow, nullptr));
            else OpenButtonPropertiesWindow();
            break;
        case EditWindow::events:
            if (events) RefillKept(events, EventsFrame());
            else OpenEventsWindow();
            break;
        case EditWindow::virtualButtons:
            if (buttons) RefillKept(buttons, VirtualButtonListFrame());
            else OpenVirtualButtonListWindow();
            break;
        }
    }
    m_pKeptSetupWindow = nullptr;
}

// ---- Events tree ------------------------------------------------------------------------------

void CQRV66Doc::FillEventsTree(TreeBuilder* tree)
{
    if (!tree) return;
    const int sources = m_nSourceCount;
    const int64_t shape = int64_t(m_bJack1Doorbell) | int64_t(m_bJack2Doorbell) << 1 |
                          int64_t(m_nZonesPerUnit) << 2 | int64_t(sources) << 10 | int64_t(FirstIrOutputSource()) << 18;
    // The jacks change in the base setup while the tree may stay: a tree of
    // another shape is built anew.
    if (!tree->GetChildItem(TVI_ROOT) || shape != m_nEventsTreeShape) {
        tree->DeleteAllItems();
        auto system = [&](const char* text, int event) {
            HTREEITEM root = tree->InsertItem(text, -1, -1);
            tree->SetItemData(root, 0);
            HTREEITEM general = tree->InsertItem("General System Commands", -1, -1, root);
            tree->SetItemData(general, MakeButtonKey(0, sources, kEventTier, event));
            for (int s = FirstIrOutputSource(); s < sources; ++s) {
                HTREEITEM item = tree->InsertItem(Format("Source %d IR Output", s + 1), -1, -1, root);
                tree->SetItemData(item, MakeButtonKey(0, s, kEventTier, event));
            }
            tree->Expand(root);
        };
        auto plain = [&](const std::string& text, uint32_t key) {
            HTREEITEM item = tree->InsertItem(text, -1, -1);
            tree->SetItemData(item, key);
        };
        system("System Turning ON (1st Zone ON)", kEventSystemOn);
        system("System Turning OFF (Last Zone OFF)", kEventSystemOff);
        for (int z = 0; z < m_nZonesPerUnit; ++z)
            plain(Format("Zone %d Turning ON", z + 1), MakeButtonKey(z, 0, kEventTier, kEventZoneOn));
        for (int z = 0; z < m_nZonesPerUnit; ++z)
            plain(Format("Zone %d Turning OFF", z + 1), MakeButtonKey(z, 0, kEventTier, kEventZoneOff));
        if (m_bJack1Doorbell) plain("Doorbell Trigger #1", MakeButtonKey(0, 0, kEventTier, kEventDoorbell1));
        if (m_bJack2Doorbell) plain("Doorbell Trigger #2", MakeButtonKey(0, 0, kEventTier, kEventDoorbell2));
        plain("Party Mode Start-Up", MakeButtonKey(0, 0, kEventTier, kEventPartyMode));
        m_nEventsTreeShape = shape;
    }
    auto mark = [&](HTREEITEM item) {
        const uint32_t key = static_cast<uint32_t>(tree->GetItemData(item));
        const CButtonData* r = key ? m_buttonBag.Lookup(key) : nullptr;
        const int image = r && r->m_macro.GetSize() > 0 ? kEventImage : -1;
        tree->SetItemImage(item, image, image);
    };
    for (HTREEITEM root = tree->GetChildItem(TVI_ROOT); root; root = tree->GetNextSiblingItem(root)) {
        mark(root);
        for (HTREEITEM c = tree->GetChildItem(root); c; c = tree->GetNextSiblingItem(c)) mark(c);
    }
}

void CQRV66Doc::SelectEvent(uint32_t packedKey)
{
    uint8_t zone = 0, source = 0, tier = 0;
    uint16_t key = 0;
    if (packedKey == 0 || !SplitButtonKey(packedKey, zone, source, tier, key))
        SelectButtonData(-1, -1, -1, -1);
    else
        SelectButtonData(zone, source, kEventTier, key);
    UpdateViews(HINT_MACRO);
    if (m_bTestMode) TestCurrentMacro();
}

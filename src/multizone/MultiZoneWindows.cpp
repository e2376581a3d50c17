// The windows of a multi-zone project: the panes, the button properties
// window, the editing windows of each edit mode, and the events tree.
#include "commands/CatalogueHost.h"
#include "model/CUpdateHint.h"
#include "model/KeypadPictureDrawing.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/EventKeys.h"
#include "platform/doc/ListSink.h"
#include "platform/doc/SetupPage.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/WaitingWindows.h"
#include "shell/WindowOpeners.h"

#include <algorithm>
#include <utility>

namespace {

// Frame resource of the model: its menu, toolbar and accelerators.
unsigned ModelResource(const std::string& model)
{
    // A model name that is not listed gets the QRV-66 frame, so the result is usable for every
    // name.
    if (model == "QRV-64") return IDR_QRV64;
    if (model == "QRV-88") return IDR_QRV88;
    return IDR_QRV66;
}

constexpr int kEventImage = 6;

} // namespace

namespace {
// Every editing window of a multi-zone project and the edit modes that show
// it, in the order a mode opens them.
const std::pair<EditWindow, std::vector<int>> kEditWindowModes[] = {
    {EditWindow::baseSetup, {1}},         {EditWindow::zoneSetup, {2}},
    {EditWindow::jyPadSetup, {3}},        {EditWindow::dlvpSetup, {12}},
    {EditWindow::vexa3Setup, {14}},       {EditWindow::keypadView, {6, 13, 15}},
    {EditWindow::events, {8}},            {EditWindow::buttonProperties, {6, 8, 13, 15}},
    {EditWindow::virtualButtons, {15}}};
} // namespace

std::vector<EditWindow> WindowsOfEditMode(int mode)
{
    // The order is that of the table, not of the mode. Mode 15 gives the keypad view, the button
    // properties and the virtual buttons; a mode that no window lists gives an empty result.
    std::vector<EditWindow> windows;
    for (const auto& [window, modes] : kEditWindowModes)
        if (std::find(modes.begin(), modes.end(), mode) != modes.end()) windows.push_back(window);
    return windows;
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
    // The count matches the five windows opened below, one step after each; another pane needs a
    // higher count and a step of its own.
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
    // Asked before the pane is opened, since afterwards the view is there in either case. An
    // existing catalogue is left as it is, and only a new one is built.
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
    FrameSpec spec;
    spec.title = "Button Properties";
    spec.placement = "PropView";
    spec.minCx = 210, spec.minCy = 205, spec.maxCx = 700, spec.maxCy = 600;
    spec.minLimit = spec.maxLimit = true;
    // Kept through the mode change it keeps its frame; back from the shelf it is decorated anew.
    auto decorate = [&](CView* v, bool kept) {
        if (!kept) ProjectWindows::Host().DecorateFrame(v, spec);
    };
    // A window that is kept or waiting is used before a new one is made, so its pages need not be
    // built again.
    if (CView* v = WaitingWindows::TakeBack(*this, "PropView", decorate)) return v;
    // The class is looked up by name. If it is not registered the result is null, and so is that
    // of the whole call.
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
    // Only a minimum size is set; unlike the button properties, this window may grow without
    // limit.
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

// Kept through the mode change or put away by an earlier one: titled,
// placed and filled as a new one would open.
CView* TakeBack(CQRV66Doc& doc, const char* kind, const FrameSpec& spec)
{
    return WaitingWindows::TakeBack(doc, kind, [&](CView* v, bool) { ProjectWindows::Host().DecorateFrame(v, spec); });
}
} // namespace

CView* CQRV66Doc::OpenEventsWindow()
{
    // The kind must be the same text as in this window's row of EditWindowTable, since the waiting
    // windows are told apart by it. With another text a put-away window would not be found and a
    // second one would be made.
    if (CView* v = TakeBack(*this, "CMacroSetupView", EventsFrame())) return v;
    return OpenLimitWindow(*this, "CMacroSetupView", EventsFrame());
}

CView* CQRV66Doc::OpenVirtualButtonListWindow()
{
    if (CView* v = TakeBack(*this, "CFuncListView", VirtualButtonListFrame())) return v;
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
    // The waiting windows are dealt with first, while the document is still open; the base class
    // call then closes it.
    WaitingWindows::PutAwayOfClosing(*this);
    CJyDocument::OnCloseDocument();
}

std::vector<WaitingWindowKind> CQRV66Doc::EditWindowTable()
{
    // The table is made anew on each call, because two of the names depend on the model and every
    // row opens its window through this document. It must not outlive the document.
    const SetupWindowModel& model = GetSetupWindowModel();
    // Joins a window with its modes from kEditWindowModes, so that the modes stand in one place
    // and WindowsOfEditMode cannot disagree with the rows built here.
    auto row = [&](EditWindow window, const char* kind, CView* (CQRV66Doc::*open)(), bool livesWithDocument = false) {
        for (const auto& [w, modes] : kEditWindowModes)
            if (w == window) return WaitingWindowKind{kind, modes, [this, open] { return (this->*open)(); }, livesWithDocument};
        // Reached only for a window that kEditWindowModes does not list; the nine rows below are
        // all listed there.
        return WaitingWindowKind{};
    };
    return {
        row(EditWindow::baseSetup, model.basePlacement, &CQRV66Doc::OpenBaseSetup),
        row(EditWindow::zoneSetup, model.zonePlacement, &CQRV66Doc::OpenZoneSetup),
        row(EditWindow::jyPadSetup, "JyPadSetupDlg", &CQRV66Doc::OpenJyPadSetup),
        row(EditWindow::dlvpSetup, "DLVPSetupDlg", &CQRV66Doc::OpenDLVPSetup),
        row(EditWindow::vexa3Setup, "VEXA3SetupDlg", &CQRV66Doc::OpenVEXA3Setup),
        // The keypad view lives as long as the document.
        row(EditWindow::keypadView, "CQRV66View", &CQRV66Doc::ShowKeypadView, true),
        row(EditWindow::events, "CMacroSetupView", &CQRV66Doc::OpenEventsWindow),
        row(EditWindow::buttonProperties, "PropView", &CQRV66Doc::OpenButtonPropertiesWindow),
        row(EditWindow::virtualButtons, "CFuncListView", &CQRV66Doc::OpenVirtualButtonListWindow)};
}

void CQRV66Doc::SetEditMode(int mode)
{
    // The places the windows store on the way go to the settings file at idle.
    Profile::HoldWritesUntilIdle();
    // The chosen key is let go on every call, even into the mode already set. A caller that wants
    // a key in the new mode has to select it afterwards, and OnProjectTreeSelect compares before
    // and after to see the loss.
    m_pCurrentButtonData = nullptr;
    // Stored before the windows open: they ask for it in their first update.
    WaitingWindows::ChangeEditMode(*this, EditWindowTable(), mode, [&] { m_nEditMode = mode; });
}

bool CQRV66Doc::MakeWindowToWait()
{
    // Makes at most one window per call and returns true when it did, so the work comes in small
    // pieces. The Jy-Pad plates are prepared only when no window is left to make.
    if (WaitingWindows::MakeOneToWait(*this, EditWindowTable())) return true;
    PrepareJyPadPlates();
    return false;
}

// ---- Events tree ------------------------------------------------------------------------------

void CQRV66Doc::FillEventsTree(TreeBuilder* tree)
{
    if (!tree) return;
    const int sources = m_nSourceCount;
    // Packs what decides the rows into one number to compare. Jack 1 on, jack 2 off, 6 zones, 8
    // sources and a first IR source of 4 give 1 + 24 + 8192 + 1048576 = 1056793. Zones and sources
    // have eight bits each, so values from 256 up would run into the next field.
    const int64_t shape = int64_t(m_bJack1Doorbell) | int64_t(m_bJack2Doorbell) << 1 |
                          int64_t(m_nZonesPerUnit) << 2 | int64_t(sources) << 10 | int64_t(FirstIrOutputSource()) << 18;
    // The jacks change in the base setup while the tree may stay: a tree of
    // another shape is built anew.
    if (!tree->GetChildItem(TVI_ROOT) || shape != m_nEventsTreeShape) {
        tree->DeleteAllItems();
        auto system = [&](const char* text, int event) {
            HTREEITEM root = tree->InsertItem(text, -1, -1);
            // Zero means that the row is a heading without an event: it gets no image, and
            // SelectEvent clears the selection for it.
            tree->SetItemData(root, 0);
            HTREEITEM general = tree->InsertItem("General System Commands", -1, -1, root);
            // The general commands use the source number one past the last source, so their key
            // differs from those of the IR outputs below, which stop before it.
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
        // Zone events differ by the zone in the key and use source 0. "Zone 1 Turning ON" is
        // stored under zone 0.
        for (int z = 0; z < m_nZonesPerUnit; ++z)
            plain(Format("Zone %d Turning ON", z + 1), MakeButtonKey(z, 0, kEventTier, kEventZoneOn));
        for (int z = 0; z < m_nZonesPerUnit; ++z)
            plain(Format("Zone %d Turning OFF", z + 1), MakeButtonKey(z, 0, kEventTier, kEventZoneOff));
        if (m_bJack1Doorbell) plain("Doorbell Trigger #1", MakeButtonKey(0, 0, kEventTier, kEventDoorbell1));
        if (m_bJack2Doorbell) plain("Doorbell Trigger #2", MakeButtonKey(0, 0, kEventTier, kEventDoorbell2));
        plain("Party Mode Start-Up", MakeButtonKey(0, 0, kEventTier, kEventPartyMode));
        // Noted only after the rows are built, so the next call with the same settings keeps the
        // tree and its selection.
        m_nEventsTreeShape = shape;
    }
    // Runs over the rows on every call, also when the tree was kept, so that the image follows
    // macros filled or emptied since. A missing record and an empty macro look the same.
    auto mark = [&](HTREEITEM item) {
        const uint32_t key = static_cast<uint32_t>(tree->GetItemData(item));
        const CButtonData* r = key ? m_buttonBag.Lookup(key) : nullptr;
        const int image = r && r->m_macro.GetSize() > 0 ? kEventImage : -1;
        tree->SetItemImage(item, image, image);
    };
    // The tree is two levels deep, so one inner loop reaches every row.
    for (HTREEITEM root = tree->GetChildItem(TVI_ROOT); root; root = tree->GetNextSiblingItem(root)) {
        mark(root);
        for (HTREEITEM c = tree->GetChildItem(root); c; c = tree->GetNextSiblingItem(c)) mark(c);
    }
}

void CQRV66Doc::SelectEvent(uint32_t packedKey)
{
    uint8_t zone = 0, source = 0, tier = 0;
    uint16_t key = 0;
    // A heading's 0, or a key that cannot be split, clears the selection. Otherwise the event tier
    // is used whatever tier the key holds.
    if (packedKey == 0 || !SplitButtonKey(packedKey, zone, source, tier, key))
        SelectButtonData(-1, -1, -1, -1);
    else
        SelectButtonData(zone, source, kEventTier, key);
    UpdateViews(HINT_MACRO);
    // Comes after the selection, because the test works on the current macro.
    if (m_bTestMode) TestCurrentMacro();
}

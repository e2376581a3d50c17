// The windows of a keypad-controller project: the three panes, the window of
// each edit mode, the project tree's popups and drops, and the icon-layout
// templates of a zone's Jy-Pad. The document names window classes only by
// their registered names, so it stays free of widgets.
#include "keypadctl/CJyPDoc.h"

#include "keypadctl/JyPSetupPages.h"
#include "model/CUpdateHint.h"
#include "model/KeypadPictureDrawing.h"
#include "model/TemplateFiles.h"
#include "multizone/IconLayoutTemplates.h"
#include "multizone/SetupPageRules.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/DocHost.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"
#include "platform/doc/SetupWindow.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/doc/CommandIds.h"
#include "shell/ShellGlobals.h"
#include "shell/WaitingWindows.h"
#include "shell/WindowOpeners.h"

namespace {
// Passed as the toolbar of each setup page here except Command List, which names its own.
constexpr unsigned kNoPageToolbar = 0xFFFFFFFFu;
constexpr unsigned kCommandListPage = 16;
constexpr unsigned kCommandListToolbar = 74;
constexpr unsigned kTreeBitmap = 5;
// The drop and popup code tells the kinds of tree items apart by their image number alone, so
// these three values must equal the images the items are built with.
constexpr int kImageRoot = 0;
constexpr int kImageZone = 1;
constexpr int kImageKeypad = 2;
constexpr const char* kKeypadViewClass = "CJyPView";
const char kTemplateFilter[] = "Jy-Pad Button Template Files (*.tem)|*.tem||";

// Opens a docked view by its registered class name. The three panes differ only in class, title
// and tab image, so whatever they share in the frame belongs here.
CView* OpenPane(CJyPDoc& doc, const char* className, const char* title, int tabImage)
{
    FrameSpec spec;
    spec.title = title;
    spec.tabImage = tabImage;
    spec.treeBitmap = kTreeBitmap;
    return ProjectWindows::OpenPane(doc, className, IDR_JYP, spec);
}

bool AskIconLayoutFile(bool open, std::string& path)
{
    return AskTemplateFile(open, g_strJyPadIconDir, kTemplateFilter, path);
}
} // namespace

CView* CJyPDoc::FindViewOfClass(const char* className) const
{
    return ProjectWindows::FindViewOfClass(*this, className);
}

// ---- Panes and windows ---------------------------------------------------------------------

bool CJyPDoc::CreateViews()
{
    // The four counts the windows opened below, with one Step after each. Opening another window
    // here means raising it as well.
    CProgressScope progress(4, "Create Views", "Creating Views...");
    OpenProjectContentPane();
    progress.Step();
    OpenLibraryPane();
    progress.Step();
    OpenButtonBucketPane();
    progress.Step();
    OpenButtonProperties();
    progress.Step();
    // Done after all the openers, so that the tab in front does not depend on the order in which
    // they ran.
    ProjectWindows::Host().ActivateTab(0);
    return true;
}

CView* CJyPDoc::OpenProjectContentPane() { return OpenPane(*this, "CProjectView", "Project Content", 1); }
CView* CJyPDoc::OpenLibraryPane() { return OpenPane(*this, "CCmdLibView", "Library", 2); }
CView* CJyPDoc::OpenButtonBucketPane() { return OpenPane(*this, "CButtonView", "Button Bucket", 0); }

// First half of every setup opener: takes back a window that waits under this placement name, or
// returns null, upon which the caller builds a new one. The placement name must therefore equal
// the one the opener gives to SetPlacementName, or a waiting window would not be found again.
CView* CJyPDoc::TakeWaitingWindow(const char* placement, const std::string& title, int minCx, int minCy, int maxCx,
                                  int maxCy, const char* pageClass, const std::function<void(SetupPage&)>& prepare)
{
    return WaitingWindows::TakeBack(*this, placement, [&](CView* v, bool) {
        // The title is set afresh because the window may come back for another zone: one put away
        // as "Zone 1 Setup" has to read "Zone 3 Setup" when zone 3 is current.
        if (auto* window = dynamic_cast<SetupWindow*>(v)) window->SetFrame(title, minCx, minCy, maxCx, maxCy);
        // What the creator sets in a new page, set again before the fill.
        if (auto* host = dynamic_cast<SetupPageHost*>(v); host && pageClass && prepare)
            if (SetupPage* page = host->FindPage(CRuntimeClass::FromName(pageClass))) prepare(*page);
    });
}

CView* CJyPDoc::OpenBaseSetup()
{
    // One function serves both paths, the window taken back and the page newly made.
    // CSourceSetupDlg reads this count in OnInitDialog to hide the rows beyond it, so the value
    // has to be there before the page initializes.
    const auto sources = [](SetupPage& page) { page.SetValue(SetupCtl::kSourceCount, kSourceCount); };
    if (CView* v = TakeWaitingWindow("JYC10BaseSetupDlg", m_strModelName + " Setup", 385, 400, 390, 550,
                                     "CSourceSetupDlg", sources))
        return v;
    CView* view = nullptr;
    SetupWindow* window = ProjectWindows::OpenSetupWindow(*this, IDR_JYP, view);
    // Without a setup window there is nothing to add pages to; the caller gets whatever view the
    // call left, which may be null.
    if (!window) return view;
    window->SetPlacementName("JYC10BaseSetupDlg");
    window->SetFrame(m_strModelName + " Setup", 385, 400, 390, 550);
    ProjectWindows::AddPageOfClass(*window, this, "CSourceSetupDlg", IDD_JYP_SOURCES, kNoPageToolbar,
                                   "Source Assignments", sources);
    ProjectWindows::AddPageOfClass(*window, this, "CJYC10SetupDlg", IDD_JYP_MISC, kNoPageToolbar, "Misc.");
    window->FinishOpening();
    return view;
}

CView* CJyPDoc::OpenZoneSetup()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return nullptr;   // the title names the zone
    // Zone numbers count from 0 inside the document and from 1 on screen: m_nZoneNumber 0 gives
    // "Zone 1 Setup".
    const std::string title = Format("Zone %d Setup", zone->m_nZoneNumber + 1);
    const auto sources = [](SetupPage& page) { page.SetValue(SetupCtl::kSourceCount, kSourceCount); };
    // Only the first page, CZoneSetupDlg, takes the source count; the Whole House page needs no
    // preparation.
    if (CView* v = TakeWaitingWindow("JYC10ZoneSetupDlg", title, 315, 393, 325, 503, "CZoneSetupDlg", sources)) return v;
    CView* view = nullptr;
    SetupWindow* window = ProjectWindows::OpenSetupWindow(*this, IDR_JYP, view);
    if (!window) return view;
    window->SetPlacementName("JYC10ZoneSetupDlg");
    window->SetFrame(title, 315, 393, 325, 503);
    ProjectWindows::AddPageOfClass(*window, this, "CZoneSetupDlg", IDD_JYP_ZONE, kNoPageToolbar, "Name/Sources", sources);
    ProjectWindows::AddPageOfClass(*window, this, "CJYC10ZoneSetupDlg", IDD_JYP_WHOLE_HOUSE, kNoPageToolbar,
                                   "Whole House");
    window->FinishOpening();
    return view;
}

CView* CJyPDoc::OpenKeypadSetup()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return nullptr;
    const std::string title = Format("Zone %d Jy-Pad", zone->m_nZoneNumber + 1);
    // No page class and no prepare function are passed, so a window taken back gets only its new
    // title and size limits.
    if (CView* v = TakeWaitingWindow("JyPadSetupDlg", title, 300, 334, 400, 600)) return v;
    CView* view = nullptr;
    SetupWindow* window = ProjectWindows::OpenSetupWindow(*this, IDR_JYP, view);
    if (!window) return view;
    window->SetPlacementName("JyPadSetupDlg");
    window->SetFrame(title, 300, 334, 400, 600);
    ProjectWindows::AddPageOfClass(*window, this, "CJyPadSetupDlg", IDD_JYP_JYPAD, kNoPageToolbar, "Setup");
    window->ShowPage(0);
    window->FinishOpening();
    return view;
}

CView* CJyPDoc::OpenButtonProperties()
{
    if (CView* v = TakeWaitingWindow("PropView", "Button Properties", 210, 205, 700, 600)) return v;
    CView* view = nullptr;
    SetupWindow* window = ProjectWindows::OpenSetupWindow(*this, IDR_JYP, view);
    if (!window) return view;
    window->SetPlacementName("PropView");
    window->SetFrame("Button Properties", 210, 205, 700, 600);
    // The command list is the window's only page. If it cannot be made, the empty window is closed
    // again and null is returned, so the caller never holds a closed view.
    if (!ProjectWindows::AddPageOfClass(*window, this, "CCommandListDlg", kCommandListPage, kCommandListToolbar,
                                        "Command List")) {
        ProjectWindows::Host().CloseView(view);
        return nullptr;
    }
    window->ShowPage(0);
    window->FinishOpening();
    return view;
}

CView* CJyPDoc::ShowKeypadView()
{
    // The keypad view lives as long as the document: made once, then only
    // shown and hidden.
    CView* v = FindViewOfClass(kKeypadViewClass);
    // Runs once per document as long as creation succeeds; a failed attempt leaves no view to
    // find, so the next call tries again.
    if (!v) {
        FrameSpec spec;
        spec.title = m_strModelName;
        spec.placement = "JyPView";
        v = ProjectWindows::OpenLimitWindow(*this, kKeypadViewClass, IDR_JYP, spec);
    }
    if (v) ProjectWindows::Host().ShowView(v, true);
    return v;
}

void CJyPDoc::OnCloseDocument()
{
    // Has to come before the base class closes the document, because it works on the document's
    // windows while the document is still whole.
    WaitingWindows::PutAwayOfClosing(*this);
    CJyDocument::OnCloseDocument();
}

std::vector<WaitingWindowKind> CJyPDoc::EditWindowTable()
{
    // Every setup window and Button Properties wait out of sight for the
    // next mode that shows their kind; their mode chosen again makes a new
    // one. The keypad view lives as long as the document.
    return {
        {"JYC10BaseSetupDlg", {1}, [this] { return OpenBaseSetup(); }, false, true},
        {"JYC10ZoneSetupDlg", {2}, [this] { return OpenZoneSetup(); }, false, true},
        {"JyPadSetupDlg", {3}, [this] { return OpenKeypadSetup(); }, false, true},
        {kKeypadViewClass, {keypadTypeJyPad}, [this] { return ShowKeypadView(); }, true},
        {"PropView", {keypadTypeJyPad}, [this] { return OpenButtonProperties(); }, false, true}};
}

void CJyPDoc::SetEditMode(int mode)
{
    // The places the windows store on the way go to the settings file at idle.
    Profile::HoldWritesUntilIdle();
    // The selected key belongs to the mode being left. Clearing it first lets the new windows open
    // with no key selected instead of showing the old one.
    m_pCurrentButtonData = nullptr;
    // Stored before the windows open: they ask for it in their first update.
    WaitingWindows::ChangeEditMode(*this, EditWindowTable(), mode, [&] { m_nEditMode = mode; });
}

bool CJyPDoc::MakeWindowToWait()
{
    // Does one piece of work per call. True means that a window was made and the caller should
    // come again; once no kind is left to make, the pad's plates are prepared and false ends the
    // series.
    if (WaitingWindows::MakeOneToWait(*this, EditWindowTable())) return true;
    PrepareJyPadPlates();
    return false;
}

// ---- Project tree ---------------------------------------------------------------------------

TreeBuilder* CJyPDoc::FindProjectTree() const
{
    // A view counts as the project tree only if it has both interfaces, ProjectTreeView for the
    // control and TreeBuilder for its items. The result is null while no such view is open, which
    // callers must check.
    for (CView* v : GetViews())
        if (dynamic_cast<ProjectTreeView*>(v))
            if (auto* tree = dynamic_cast<TreeBuilder*>(v)) return tree;
    return nullptr;
}

void CJyPDoc::MarkCurrentZoneItem()
{
    // A cast from one base of the view across to the other. It yields null for a null tree too, so
    // the single test below covers both cases.
    auto* view = dynamic_cast<ProjectTreeView*>(FindProjectTree());
    if (!view) return;
    CJyPZone* zone = GetCurrentZone();
    // With no current zone a null item is passed, so that no zone is marked as the current one.
    view->SetBoldItem(zone ? view->FindItemOfObject(zone) : nullptr);
}

void CJyPDoc::OnProjectTreeDrop(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM target, int x, int y)
{
    // The view reports the item under the mouse: a keypad item stands for its zone.
    target = GetProjectTreeDropTarget(tree, dragged, target);
    // Tested after the mapping above, since that can turn the target into null or into the dragged
    // item itself, for example when a zone is dropped on its own keypad.
    if (!tree || !dragged || !target || dragged == target) return;
    if (GetTreeImage(tree, dragged) != kImageZone || GetTreeImage(tree, target) != kImageZone) return;
    CJyPZone* from = ZoneOfTreeItem(m_zones, tree, dragged);
    CJyPZone* to = ZoneOfTreeItem(m_zones, tree, target);
    // Numbers are kept instead of zone pointers because the command comes later, from the popup;
    // it looks both zones up again with FindZone. -1 stands for an item without a zone.
    m_nDragZone = from ? from->m_nZoneNumber : -1;
    m_nDropZone = to ? to->m_nZoneNumber : -1;
    // Must be set before the popup opens: OnUpdateCloneMoveZone reads it to enable the two
    // entries.
    m_bDropPending = true;
    // The drop point comes in the view's coordinates, and the call changes x and y in place to the
    // screen coordinates that the popup is given.
    if (auto* view = dynamic_cast<ProjectTreeView*>(tree)) view->ClientToScreen(x, y);
    ProjectWindows::Host().TrackPopup("Clone Move", x, y);
}

void CJyPDoc::OnProjectTreeContextMenu(TreeBuilder* tree, int x, int y)
{
    if (!tree) return;
    HTREEITEM item = ItemUnderRightClick(tree, x, y);
    if (!item) return;
    const char* popup = nullptr;
    switch (GetTreeImage(tree, item)) {
    case kImageRoot: popup = "Tree Unit"; break;
    case kImageKeypad: popup = "Tree Jy-Pad"; break;
    case kImageZone:
        // A zone item gets its popup only if it is the current zone. With zone 1 current, an item
        // that stands for zone 2 leaves popup null and no menu appears.
        if (CJyPZone* z = ZoneOfTreeItem(m_zones, tree, item); z && z == GetCurrentZone()) popup = "Tree Zone";
        break;
    default: break;
    }
    if (popup) ProjectWindows::Host().TrackPopup(popup, x, y);
}

namespace {
// Without windows (tests) there is no active view to ask.
bool TreeIsActive(TreeBuilder* tree)
{
    // The first test lets the commands through when there is no view host. Otherwise the tree must
    // be the active view, so that a Delete meant for another window does not reach a zone.
    return !DocHost::Views() || (tree && GetActiveMDIView() == dynamic_cast<CView*>(tree));
}
} // namespace

bool CJyPDoc::OnUpdateDeleteZoneCommand()
{
    TreeBuilder* tree = FindProjectTree();
    return tree && TreeIsActive(tree) && OnUpdateDeleteZone(tree);
}

void CJyPDoc::OnDeleteZoneCommand()
{
    // The update rule is asked again here, so a command that arrives without its menu entry having
    // been updated is still refused. The rule also ensures that the tree is not null.
    if (OnUpdateDeleteZoneCommand()) OnDeleteZone(FindProjectTree());
}

bool CJyPDoc::OnUpdateCloneMoveZone() { return m_bDropPending && TreeIsActive(FindProjectTree()); }

void CJyPDoc::OnCloneZoneCommand()
{
    if (!OnUpdateCloneMoveZone()) return;
    // Cleared before the work starts, so one drop leads to one clone or one move at most; a
    // repeated command finds nothing pending.
    m_bDropPending = false;
    CloneZone(FindZone(m_nDragZone), FindZone(m_nDropZone));
}

void CJyPDoc::OnMoveZoneCommand()
{
    if (!OnUpdateCloneMoveZone()) return;
    m_bDropPending = false;
    MoveZone(FindZone(m_nDragZone), FindZone(m_nDropZone));
}

// ---- Icon layouts --------------------------------------------------------------------------

bool CJyPDoc::OnUpdateIconLayout()
{
    // Same condition as in the export and import handlers below: a current zone that has a Jy-Pad.
    const CJyPZone* zone = GetCurrentZone();
    return zone && zone->GetJyPad();
}

void CJyPDoc::OnExportIconLayout()
{
    const CJyPZone* zone = GetCurrentZone();
    if (!zone || !zone->GetJyPad()) return;
    const Bytes data = EncodeIconLayout(*zone, keypadTypeJyPad);
    std::string path;
    // False when no file was chosen; the encoded data is then dropped and nothing is written.
    if (!AskIconLayoutFile(false, path)) return;
    // Through a temporary file: a failed export keeps the file it was to replace.
    WriteShowingErrors([&] { WriteFileAtomically(path, data); });
}

void CJyPDoc::OnImportIconLayout()
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || !zone->GetJyPad()) return;
    std::string path;
    if (!AskIconLayoutFile(true, path)) return;
    // The result is not needed, as a read error has already been shown to the user.
    ImportIconLayout(zone, path);
}

bool CJyPDoc::ImportIconLayout(CJyPZone* zone, const std::string& path)
{
    // Checked here as well as in the menu handler, because this method can be called directly with
    // a zone and a path.
    if (!zone || !zone->GetJyPad()) return false;
    std::vector<std::pair<int, int32_t>> entries;
    // The whole file is decoded into entries before the pad is touched. If reading or decoding
    // throws, the error is shown, read is false and the pad keeps its icons.
    const bool read = ReadShowingErrors(path, [&] {
        entries = DecodeIconLayout(ReadDocumentFile(path), keypadTypeJyPad, path, {kJyPadIconLayoutType});
        return true;
    });
    if (!read) return false;
    CJyPad* pad = zone->GetJyPad();
    // With entries (3, 12) and (5, 40), and key 5 belonging to a source, key 3 gets value 12 and
    // key 5 stays as it was. Keys that the file does not list also keep their values.
    for (const auto& [key, value] : entries)
        if (zone->FindSourceOfKey(key) == -1) pad->SetKeyValue(key, value);   // source keys keep their icons
    UpdateViews(HINT_CURRENT | HINT_PANEL);
    SetModifiedFlag(true);
    return true;
}

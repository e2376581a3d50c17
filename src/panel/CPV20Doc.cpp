#include "panel/CPV20Doc.h"

#include "commands/CJyCmd4B.h"
#include "commands/CJyCommand.h"
#include "commands/CommandListRules.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "library/CommandLibrary.h"
#include "model/AppGlobals.h"
#include "model/Galleries.h"
#include "model/ProjectOpenSequence.h"
#include "panel/PV20ContentTree.h"
#include "panel/PV20DesignController.h"
#include "panel/PV20NewSource.h"
#include "panel/PV20PaneRules.h"
#include "panel/PanelImage.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/SetupPage.h"
#include "platform/doc/SetupWindow.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/doc/CmdTarget.h"
#include "device/ProjectDownload.h"
#include "device/ProjectTransfer.h"
#include "shell/WaitingWindows.h"
#include "shell/WindowOpeners.h"

#include <memory>
#include <filesystem>

IMPLEMENT_DYNCREATE(CPV20Doc, CJyDocument)

std::function<bool(PanelProperties&)> CPV20Doc::s_runPanelProperties;
bool (*CPV20Doc::s_runNewSourceWizard)(PV20NewSourceWizard&) = nullptr;

namespace {
constexpr const char* kFileNewName = "Pelvanta Project";
constexpr uint8_t kProductCode = 1;
constexpr uint32_t kEraseMs = 55000;
constexpr int kProgramBlock = 128;
constexpr uint8_t kSerialDataOpcode = 'G';
const HintRect kWholePanel{0, 0, kPanelWidth, kPanelHeight};
constexpr unsigned kCommandListPage = 16;
constexpr unsigned kCommandListToolbar = 74;
constexpr unsigned kButtonVisualPage = 18;
constexpr unsigned kButtonVisualToolbar = 73;

// The theme's file; its name is matched without regard to case, as the
// themes pane lists it in upper case.
std::string ThemePath(const std::string& theme)
{
    return PV20FindThemeFile(Paths::Join(g_strRootDir, "PV20/Themes"), theme);
}

} // namespace

bool LoadPanelGallery(CButtonGallery& gallery, const std::string& path, std::string* why)
{
    if (why) why->clear();
    CButtonGallery loaded;
    try {
        // A theme is a gallery: the galleries' bounds apply.
        CMemFile file(ReadDocumentFile(path, kMaxGalleryFileBytes));
        CArchive ar(file, CArchive::load, path);
        loaded.Serialize(ar);
    } catch (const CFileException& e) {
        if (why && e.m_cause != CFileException::fileNotFound) *why = e.what();
        return false;
    } catch (const CException& e) {
        if (why) *why = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        if (why) *why = NoMemoryText(path);
        return false;
    }
    gallery.m_images = std::move(loaded.m_images);
    gallery.m_palette = loaded.m_palette;
    gallery.m_strName = loaded.m_strName;
    gallery.m_strPath = path;
    return true;
}

namespace {
// A theme that is there but does not read is said so, as the galleries say it;
// a missing one leaves the images as they are without a word.
bool LoadPanelGallerySaying(CButtonGallery& gallery, const std::string& path, std::string* refused = nullptr)
{
    std::string why;
    if (LoadPanelGallery(gallery, path, &why)) return true;
    if (why.empty()) return false;
    AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
    if (refused) *refused = path;
    return false;
}

// The file a panel is drawn and compiled from: its theme's, or the theme
// loaded at the start when its own is not installed.
std::string PanelThemePath(const CPV20Panel& panel)
{
    std::string path = ThemePath(panel.m_strThemeName);
    return path.empty() ? Paths::Join(g_strRootDir, kPanelGalleryFile) : path;
}

bool HoldsFile(const CButtonGallery& gallery, const std::string& path)
{
    std::error_code ec;
    return !gallery.m_strPath.empty() && std::filesystem::equivalent(path, gallery.m_strPath, ec);
}

// Lends the shared gallery other images for a while: the shown panel's
// come back when it ends.
class GalleryLoan {
public:
    GalleryLoan(CButtonGallery& shared, CButtonGallery& lent) : m_shared(shared), m_lent(lent) { m_shared.SwapContent(m_lent); }
    ~GalleryLoan() { m_shared.SwapContent(m_lent); }
    GalleryLoan(const GalleryLoan&) = delete;
    GalleryLoan& operator=(const GalleryLoan&) = delete;

private:
    CButtonGallery& m_shared;
    CButtonGallery& m_lent;
};
} // namespace

// ---- Construction and file ----------------------------------------------------------

CPV20Doc::CPV20Doc()
{
    m_strModelName = "PV-2.0";
    // The shared gallery shows this project's images from now on; the
    // project open beside it gets its own back should this one go first.
    PanelGalleryHolders().Take(this);
    // A missing theme leaves the buttons without images; nothing is shown.
    LoadPanelGallerySaying(Gallery(), Paths::Join(g_strRootDir, kPanelGalleryFile), &m_strRefusedTheme);
    AddCommandsTo(*this);
}

CPV20Doc::~CPV20Doc() { PanelGalleryHolders().Release(this); }

CButtonGallery& CPV20Doc::Gallery() const { return PanelGalleryHolders().Of(this); }

void CPV20Doc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << GetDocumentType() << uint8_t(1);
        CJyDocument::Serialize(ar);
        ar << static_cast<uint32_t>(m_panels.size());
        for (auto& p : m_panels) p->Serialize(ar);
        return;
    }
    if (ar.ReadString() != GetDocumentType()) ar.ThrowFormat("not a " + GetDocumentType());
    if (ar.ReadByte() != 1) ar.ThrowFormat("project version");
    CJyDocument::Serialize(ar);
    const uint32_t n = ar.ReadDWord();
    // A stored panel takes at least 18 bytes (no name, no theme, no sources).
    ar.Require(uint64_t(n) * 18);
    m_panels.clear();
    m_pCurrentPanel = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<CPV20Panel>();
        p->Serialize(ar);
        m_panels.push_back(std::move(p));
    }
    SelectPanel(m_panels.empty() ? nullptr : m_panels.front().get());
}

void CPV20Doc::DeleteContents()
{
    m_panels.clear();
    m_pCurrentPanel = nullptr;
    CJyDocument::DeleteContents();
}

bool CPV20Doc::AssignLoadedPanelIds()
{
    bool changed = false;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        CPV20Panel& p = *m_panels[i];
        bool taken = p.m_nPanelId < 0 || p.m_nPanelId > kMaxPanelId;
        for (size_t k = 0; k < i && !taken; ++k) taken = m_panels[k]->m_nPanelId == p.m_nPanelId;
        if (!taken) continue;
        p.m_nPanelId = -1;
        int id = 0;
        for (; id <= kMaxPanelId; ++id) {
            bool used = false;
            for (size_t k = 0; k < m_panels.size() && !used; ++k) used = k != i && m_panels[k]->m_nPanelId == id;
            if (!used) break;
        }
        p.m_nPanelId = id <= kMaxPanelId ? id : -1;
        changed = true;
    }
    return changed;
}

bool CPV20Doc::OnNewDocument()
{
    return ProjectOpenSequence::New(*this, {.afterBase = 2, .afterViews = 1, .afterShow = 1});
}

void CPV20Doc::MakeNewProject()
{
    auto panel = std::make_unique<CPV20Panel>();
    panel->m_strName = "Pelvanta 1";
    panel->m_strThemeName = "Original";
    CPV20Panel* p = panel.get();
    AddPanel(std::move(panel));
    SelectPanel(p);
}

bool CPV20Doc::OnOpenDocument(const std::string& path)
{
    return ProjectOpenSequence::Open(*this, path, {.afterFamilyPart = 1, .afterViews = 1, .afterShow = 1});
}

void CPV20Doc::ProjectRead() { m_bPanelsRenumbered = AssignLoadedPanelIds(); }

void CPV20Doc::BeforeFirstUndoStep(ProjectStart start)
{
    // Panels given an id here differ from their file: marked before the
    // first checkpoint, which then is not taken for the file's state.
    if (start == ProjectStart::Open && m_bPanelsRenumbered) CDocument::SetModifiedFlag(true);
}

void CPV20Doc::ShowWholeProject() { UpdateHint(PV20_HINT_PROJECT, kWholePanel); }

bool CPV20Doc::OnSaveDocument(const std::string& path)
{
    RemoveOrphanButtons();
    if (!CJyDocument::OnSaveDocument(path)) return false;
    SetPathName(path, true);
    if (PV20ContentTree* tree = GetContentTree()) tree->UpdateRootText();
    if (m_pDesign) m_pDesign->TitleChanged();
    return true;
}

bool CPV20Doc::DoPromptFileName(std::string& name, unsigned titleId, uint32_t, bool open, CDocTemplate* tmpl)
{
    return PromptForProjectFile(name, titleId, open, tmpl);
}

void CPV20Doc::UpdateHint(uint32_t flags, HintRect rect)
{
    CUpdateHint hint(flags, rect);
    UpdateAllViews(nullptr, 0, &hint);
}

// ---- Hooks ------------------------------------------------------------------------------

bool CPV20Doc::PlaceCommand(CButtonData*, std::unique_ptr<CJyCommand>&) { return false; }
bool CPV20Doc::PlaceCommands(CButtonData*, const CMacro*) { return false; }

bool CPV20Doc::AddCommand(std::unique_ptr<CJyCommand>& cmd)
{
    CButtonData* key = GetCurrentButtonData();
    if (!key) return false;
    if (!cmd) return true;
    if (cmd->GetOpcode() == kSerialDataOpcode) return false;
    key->m_macro.Add(std::move(cmd));
    UpdateHint(PV20_HINT_COMMAND);
    SetModifiedFlag(true);
    return true;
}

void CPV20Doc::FillCommandList(ListSink* list)
{
    if (!list) return;
    list->DeleteAllItems();
    CMacro* macro = GetCurrentMacro();
    if (!macro) return;
    for (int i = 0; i < macro->GetSize(); ++i) {
        CJyCommand* cmd = macro->GetAt(i);
        uint8_t opcode = cmd->GetOpcode();
        if (opcode == 'K') opcode = static_cast<CJyCmd4B*>(cmd)->GetInnermostOpcode();
        const int row = list->InsertItem(i, Format("%d", i + 1), CommandListRules::GetCommandImage(opcode));
        list->SetItemText(row, 1, cmd->GetName());
        list->SetItemText(row, 2, cmd->GetSourceDescription());
    }
}

void CPV20Doc::ApplyGalleryImage(uint32_t imageId)
{
    CPV20Panel* panel = GetCurrentPanel();
    if (!panel || !panel->CanAddButtonToCurrentTab()) return;
    CPV20Source* source = panel->GetCurrentSource();
    RemoveOrphanButtons();
    const int id = source->FreeButtonId();
    if (id < 0) return;
    auto b = std::make_unique<CPV20Button>();
    if (!b->SetImage(368, 296, imageId)) return;
    b->m_nButtonId = id;
    if (!panel->AddButtonToCurrentTab(b)) return;
    UpdateHint(PV20_HINT_BUTTON_ADDED);
    SetModifiedFlag(true);
}

void CPV20Doc::RemoveOrphanButtons()
{
    std::vector<const CButtonData*> orphans;
    for (const auto& r : m_buttonBag.Records()) {
        bool found = false;
        if (r->m_nTier == 0)
            for (const auto& p : m_panels)
                if (p->m_nPanelId == r->m_nZone && p->FindButton(r->m_nSource, r->m_nKey)) found = true;
        if (!found) orphans.push_back(r.get());
    }
    for (const CButtonData* r : orphans) {
        if (r == m_pCurrentButtonData) m_pCurrentButtonData = nullptr;
        m_buttonBag.Remove(r);
    }
}

int CPV20Doc::FindFreeCommandId(int zone, int source, bool)
{
    for (const auto& p : m_panels)
        if (p->m_nPanelId == zone)
            if (const CPV20Source* s = p->FindSource(source)) return s->FreeButtonId();
    return -1;
}

// ---- Panels -------------------------------------------------------------------------------

CPV20Source* CPV20Doc::GetCurrentSource() const
{
    return m_pCurrentPanel ? m_pCurrentPanel->GetCurrentSource() : nullptr;
}

CPV20Button* CPV20Doc::GetCurrentButton() const
{
    CButtonData* key = GetCurrentButtonData();
    CPV20Source* source = GetCurrentSource();
    if (!key || !source) return nullptr;
    // A key of another panel or source is not a button here, whatever its id.
    if (key->m_nZone != m_pCurrentPanel->m_nPanelId || key->m_nSource != source->m_nSourceId) return nullptr;
    return source->FindButton(int(key->m_nKey & 0xFFFF));
}

int CPV20Doc::FreePanelId() const
{
    for (int id = 0; id <= kMaxPanelId; ++id) {
        bool used = false;
        for (const auto& p : m_panels) used = used || p->m_nPanelId == id;
        if (!used) return id;
    }
    return -1;
}

bool CPV20Doc::AddPanel(std::unique_ptr<CPV20Panel> panel)
{
    bool taken = panel->m_nPanelId < 0 || panel->m_nPanelId > kMaxPanelId;
    for (const auto& p : m_panels) taken = taken || p->m_nPanelId == panel->m_nPanelId;
    if (taken) {
        RemoveOrphanButtons();   // macros of a vanished panel must not come back under its id
        panel->m_nPanelId = FreePanelId();
    }
    CPV20Panel* p = panel.get();
    m_panels.push_back(std::move(panel));
    if (PV20ContentTree* tree = GetContentTree()) {
        tree->SetTreeRedraw(false);
        tree->InsertPanelItem(p);
        tree->SetTreeRedraw(true);
    }
    return true;
}

void CPV20Doc::SelectPanel(CPV20Panel* panel)
{
    CProgressScope progress(1, "Change Panel", "Changing Panels...");
    // The selected button stays behind with its panel.
    if (panel != m_pCurrentPanel) m_pCurrentButtonData = nullptr;
    m_pCurrentPanel = panel;
    const bool themeLoaded = LoadThemeOfCurrentPanel();
    UpdateHint(PV20_HINT_PANEL);
    if (themeLoaded) UpdateHint(PV20_HINT_THEME);
    progress.Step();
}

bool CPV20Doc::LoadThemeOfCurrentPanel()
{
    if (!m_pCurrentPanel) return false;
    const std::string path = PanelThemePath(*m_pCurrentPanel);
    // A theme refused once is not read and refused again at every change of panel.
    if (HoldsFile(Gallery(), path) || path == m_strRefusedTheme) return false;
    // A theme that does not read leaves the images as they are, as at the start.
    if (!LoadPanelGallerySaying(Gallery(), path, &m_strRefusedTheme)) return false;
    for (const auto& p : m_panels)
        for (const auto& s : p->m_sources)
            for (const auto& b : s->m_buttons) b->MeasureLabel();
    return true;
}

bool CPV20Doc::RemovePanel(CPV20Panel* panel)
{
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i].get() == panel) {
            if (panel == m_pCurrentPanel) SelectPanel(nullptr);
            m_panels.erase(m_panels.begin() + long(i));
            return true;
        }
    return false;
}

bool CPV20Doc::ChangeTheme(const std::string& theme, std::string* why)
{
    if (why) why->clear();
    CProgressScope progress(2, "Change Theme", "Changing Themes...");
    if (!m_pCurrentPanel) return false;
    progress.Step();
    if (!LoadPanelGallery(Gallery(), ThemePath(theme), why)) return false;
    m_pCurrentPanel->m_strThemeName = theme;
    for (const auto& p : m_panels)
        for (const auto& s : p->m_sources)
            for (const auto& b : s->m_buttons) b->MeasureLabel();
    progress.Step();
    UpdateHint(PV20_HINT_THEME);
    SetModifiedFlag(true);
    return true;
}

void CPV20Doc::SetDesignViewClosed(bool closed)
{
    if (m_bDesignViewClosed == closed) return;
    if (closed)
        if (CView* v = FindViewOfClass("CPV20View")) {
            // It lets go of the document now: its window goes later, and the
            // document stays open without it.
            v->OnDocumentClosing();
            ProjectWindows::Host().CloseView(v);
        }
    m_bDesignViewClosed = closed;
    if (!closed)
        if (const CRuntimeClass* cls = CRuntimeClass::FromName("CPV20View"); cls && !FindView(cls))
            OpenViewInChildFrame(cls, IDR_PV20_TYPE);
}

// ---- Panes and properties ------------------------------------------------------------

CView* CPV20Doc::FindViewOfClass(const char* className) const
{
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    return cls ? FindView(cls) : nullptr;
}

PV20ContentTree* CPV20Doc::GetContentTree() const
{
    return dynamic_cast<PV20ContentTree*>(FindViewOfClass("CPV20ContentView"));
}

namespace {
// A pane on the project tab bar, made once; null when its class is not in this build.
CView* OpenPane(CPV20Doc& doc, const char* className, const std::string& title, int tabImage)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    if (!cls || doc.FindView(cls)) return nullptr;
    CView* v = doc.OpenViewInChildFrame(cls, IDR_PV20_TYPE);
    if (!v) return nullptr;
    FrameSpec spec;
    spec.title = title;
    spec.tabImage = tabImage;
    ProjectWindows::Host().DecorateFrame(v, spec);
    return v;
}

// A page made by its class name; a class not in this build leaves the page out.
void AddPage(SetupWindow& window, CPV20Doc& doc, const char* pageClass, unsigned dialogId, unsigned toolbarId,
             const std::string& title)
{
    if (SetupPage* page = window.CreatePage(CRuntimeClass::FromName(pageClass), &doc))
        window.AddSetupPage(page, dialogId, toolbarId, title);
}
} // namespace

bool CPV20Doc::CreateViews()
{
    CProgressScope progress(5, "Create Views", "Creating Views...");
    // The design view is this document type's own window.
    if (const CRuntimeClass* cls = CRuntimeClass::FromName("CPV20View"); cls && !m_bDesignViewClosed && !FindView(cls))
        OpenViewInChildFrame(cls, IDR_PV20_TYPE);
    if (OpenPane(*this, "CPV20ContentView", "Content", 1))
        if (PV20ContentTree* tree = GetContentTree()) {
            tree->SetContentDocument(this);
            tree->FillTree();
        }
    progress.Step();
    OpenPane(*this, "CPV20ThemeView", "Buttons", 0);
    progress.Step();
    OpenPane(*this, "CCmdLibView", "Library", 2);
    progress.Step();
    OpenButtonProperties();
    progress.Step();
    ProjectWindows::Host().ActivateTab(0);
    return true;
}

void CPV20Doc::OnCloseDocument()
{
    // Button Properties waits out of sight for the next touch-panel project.
    WaitingWindows::PutAwayOfClosing(*this);
    CJyDocument::OnCloseDocument();
}

void CPV20Doc::OpenButtonProperties()
{
    if (!m_bButtonProperties || FindViewOfClass("CTabbedDialogView")) return;
    // The one a closed touch-panel project left, shown and filled as a new one.
    if (WaitingWindows::TakeBack(*this, "PV20PropView")) return;
    auto* window = dynamic_cast<SetupWindow*>(OpenViewInLimitFrame(CRuntimeClass::FromName("CTabbedDialogView"), IDR_PV20_TYPE));
    if (!window) return;
    window->SetPlacementName("PV20PropView");
    window->SetFrame("Pelvanta Button Properties", 210, 205, 700, 600);
    AddPage(*window, *this, "CCommandListDlg", kCommandListPage, kCommandListToolbar, "Command List");
    AddPage(*window, *this, "CPV20ButtonVisualDlg", kButtonVisualPage, kButtonVisualToolbar, "Name");
    window->ShowPage(0);
    window->FinishOpening();
}

// ---- Commands -------------------------------------------------------------------------------

bool CPV20Doc::CanAddSource() const
{
    return !m_bDesignViewClosed && m_pCurrentPanel && m_pCurrentPanel->m_sources.size() < size_t(kMaxSources);
}

bool CPV20Doc::CanAddTab() const
{
    CPV20Source* s = GetCurrentSource();
    return s && s->GetTabCount() < 3;
}

void CPV20Doc::OnAddPanel()
{
    if (!CanAddPanel()) return;
    auto panel = std::make_unique<CPV20Panel>();
    panel->m_strName = Format("Pelvanta %d", int(m_panels.size()) + 1);
    panel->m_strThemeName = "Original";
    CPV20Panel* p = panel.get();
    AddPanel(std::move(panel));
    SelectPanel(p);
    SetModifiedFlag(true);
}

void CPV20Doc::OnAddSource()
{
    if (!m_pCurrentPanel) return;
    RemoveOrphanButtons();
    const int id = m_pCurrentPanel->FreeSourceId();
    CPV20Source* source = id < 0 ? nullptr : m_pCurrentPanel->AddSource("---", id);
    if (!source) return;
    if (PV20ContentTree* tree = GetContentTree()) {
        tree->SetTreeRedraw(false);
        tree->InsertSourceItem(source, m_pCurrentPanel);
        tree->SetTreeRedraw(true);
    }
    UpdateHint(PV20_HINT_SOURCE_ADDED, kWholePanel);
    SetModifiedFlag(true);
}

void CPV20Doc::OnAddTab()
{
    CPV20Source* s = GetCurrentSource();
    if (!s) return;
    RemoveOrphanButtons();
    if (!s->AddTab("---")) return;
    UpdateHint(PV20_HINT_PANEL);
    SetModifiedFlag(true);
}

void CPV20Doc::OnPanelProperties()
{
    if (!m_pCurrentPanel || !s_runPanelProperties) return;
    PanelProperties values{m_pCurrentPanel->m_strName, m_pCurrentPanel->m_nAddress, m_pCurrentPanel->m_nSleepIndex};
    if (!s_runPanelProperties(values)) return;
    m_pCurrentPanel->m_strName = values.name;
    if (values.address >= 0) m_pCurrentPanel->m_nAddress = uint8_t(values.address);
    if (values.sleepIndex >= 0) m_pCurrentPanel->m_nSleepIndex = uint8_t(values.sleepIndex);
    // The content tree hears nothing from an update without a hint: its item is renamed here.
    if (PV20ContentTree* tree = GetContentTree()) tree->UpdatePanelText(m_pCurrentPanel);
    UpdateAllViews(nullptr);
    SetModifiedFlag(true);
}

void CPV20Doc::OnShowButtonProperties()
{
    // A window the user closed by its close box is closed for this command too.
    if (m_bButtonProperties && !FindViewOfClass("CTabbedDialogView")) m_bButtonProperties = false;
    m_bButtonProperties = !m_bButtonProperties;
    if (m_bButtonProperties) OpenButtonProperties();
    else if (CView* v = FindViewOfClass("CTabbedDialogView")) ProjectWindows::Host().CloseView(v);
}

void CPV20Doc::RememberPlace()
{
    m_stepPlace = {};
    m_stepPlace.panelId = m_pCurrentPanel ? m_pCurrentPanel->m_nPanelId : -1;
    if (const CPV20Source* s = GetCurrentSource()) {
        m_stepPlace.sourceId = s->m_nSourceId;
        m_stepPlace.tab = s->m_nCurrentTab;
    }
    if (const CButtonData* b = GetCurrentButtonData())
        m_stepPlace.key = {b->m_nZone, b->m_nSource, b->m_nTier, b->m_nKey};
}

// Before the step's own update of every view: they all show the place, and
// the panel's theme, found again here.
void CPV20Doc::ReturnToPlace()
{
    const StepPlace place = m_stepPlace;
    m_stepPlace = {};
    CPV20Panel* panel = nullptr;
    for (const auto& p : m_panels)
        if (p->m_nPanelId == place.panelId) panel = p.get();
    // Without it the first panel stays, as after loading.
    if (panel) m_pCurrentPanel = panel;
    LoadThemeOfCurrentPanel();
    CPV20Source* source = panel ? panel->FindSource(place.sourceId) : nullptr;
    if (!source) return;
    panel->SetCurrentSourceId(place.sourceId);
    if (place.tab >= 0 && place.tab <= 2 && source->GetTabButton(place.tab)) source->m_nCurrentTab = place.tab;
    // The button that is there again, selected as a click selects it.
    const auto& k = place.key;
    if (k.zone == panel->m_nPanelId && k.source == place.sourceId && source->FindButton(k.key))
        SelectButtonData(k.zone, k.source, k.tier, k.key);
}

void CPV20Doc::AddCommandsTo(CCmdTarget& t)
{
    t.OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    t.OnUpdate(ID_EDIT_UNDO, [this](CCmdUI& ui) { ui.Enable(IsUndoEnabled()); });
    t.OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    t.OnUpdate(ID_EDIT_REDO, [this](CCmdUI& ui) { ui.Enable(IsRedoEnabled()); });
    t.OnCommand(ID_PV20_ADD_PANEL, [this] { OnAddPanel(); });
    t.OnUpdate(ID_PV20_ADD_PANEL, [this](CCmdUI& ui) { ui.Enable(CanAddPanel()); });
    t.OnCommand(ID_PV20_ADD_SOURCE, [this] { OnAddSource(); });
    t.OnUpdate(ID_PV20_ADD_SOURCE, [this](CCmdUI& ui) { ui.Enable(CanAddSource()); });
    // ---- New-source wizard
    t.OnCommand(ID_PV20_NEW_SOURCE_WIZARD, [this] { OnNewSourceWizard(); });
    t.OnUpdate(ID_PV20_NEW_SOURCE_WIZARD, [this](CCmdUI& ui) { ui.Enable(CanAddSource()); });
    m_buttonVisual.AddCommandsTo(t);
    // ----
    t.OnCommand(ID_PV20_ADD_TAB, [this] { OnAddTab(); });
    t.OnUpdate(ID_PV20_ADD_TAB, [this](CCmdUI& ui) { ui.Enable(CanAddTab()); });
    t.OnCommand(ID_PV20_PANEL_PROPERTIES, [this] { OnPanelProperties(); });
    t.OnUpdate(ID_PV20_PANEL_PROPERTIES, [this](CCmdUI& ui) { ui.Enable(HasCurrentPanel()); });
    t.OnCommand(ID_PV20_DOWNLOAD, [this] { OnDownload(); });
    t.OnUpdate(ID_PV20_DOWNLOAD, [this](CCmdUI& ui) { ui.Enable(HasCurrentPanel()); });
    t.OnCommand(ID_PV20_MEMORY_USAGE, [this] { OnCheckMemoryUsage(); });
    t.OnCommand(ID_PV20_BUTTON_PROPERTIES, [this] { OnShowButtonProperties(); });
    t.OnUpdate(ID_PV20_BUTTON_PROPERTIES, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_bButtonProperties && FindViewOfClass("CTabbedDialogView") ? 1 : 0);
    });
    t.OnCommand(ID_PV20_TEST_COMMAND, [this] { OnTestCommand(); });
    // The design view's position and hints are shown; the document's own
    // text only while the view wrote none.
    t.OnUpdate(ID_INDICATOR_STATUS1, [this](CCmdUI& ui) {
        ui.Enable(!m_strStatusText1.empty());
        ui.SetText(m_strStatusText1);
    });
    t.OnUpdate(ID_INDICATOR_STATUS2, [this](CCmdUI& ui) {
        const std::string& text = m_strStatusText2.empty() ? m_strOwnStatus : m_strStatusText2;
        ui.Enable(!text.empty());
        ui.SetText(text);
    });
    // The imports of the "PV-2.0" menu are the design view's; while the view
    // is active its own handlers answer first.
    t.OnCommand(ID_PV20_IMPORT_SOURCE_TEMPLATE, [this] { if (m_pDesign) m_pDesign->OnImportSource(); });
    t.OnUpdate(ID_PV20_IMPORT_SOURCE_TEMPLATE, [this](CCmdUI& ui) { ui.Enable(m_pDesign && m_pDesign->CanImportSource()); });
    t.OnCommand(ID_PV20_IMPORT_TAB_TEMPLATE, [this] { if (m_pDesign) m_pDesign->OnImportTab(); });
    t.OnUpdate(ID_PV20_IMPORT_TAB_TEMPLATE, [this](CCmdUI& ui) { ui.Enable(m_pDesign && m_pDesign->CanImportTab()); });
}

// ---- Download -------------------------------------------------------------------------------

bool CPV20Doc::ReadStorageInfo(uint32_t* start, uint32_t* limit, bool showMessages)
{
    return ReadProjectStorage({m_strModelName, kProductCode}, start, limit, showMessages);
}

bool CPV20Doc::CompileProject(Bytes& out, uint32_t base, std::string* why)
{
    if (m_panels.empty()) return false;
    uint32_t missing = 0;
    const bool made = CompileFirstPanel(out, base, missing);
    if (!made && why && missing) *why = MissingPanelImageText(missing, m_panels.front()->m_strThemeName);
    return made;
}

bool CPV20Doc::CompileFirstPanel(Bytes& out, uint32_t base, uint32_t& missing)
{
    RemoveOrphanButtons();
    const CPV20Panel& first = *m_panels.front();
    // The gallery holds the shown panel's theme; the first panel goes to the
    // device with its own, whichever panel is shown.
    const std::string path = PanelThemePath(first);
    CButtonGallery& mine = Gallery();
    std::error_code ec;
    if (HoldsFile(mine, path) || !std::filesystem::exists(path, ec)) {
        if (&mine == &g_panelGallery) return CompilePanelImage(first, base, out, &missing);
        GalleryLoan loan(g_panelGallery, mine);
        return CompilePanelImage(first, base, out, &missing);
    }
    CButtonGallery own;
    if (!LoadPanelGallerySaying(own, path)) return false;
    GalleryLoan loan(g_panelGallery, own);
    return CompilePanelImage(first, base, out, &missing);
}

void CPV20Doc::OnDownload()
{
    ProjectDownloadSteps steps;
    steps.model = m_strModelName;
    steps.readStorage = [this](uint32_t* start, uint32_t* limit) { return ReadStorageInfo(start, limit, true); };
    auto why = std::make_shared<std::string>();
    steps.compile = [this, why](Bytes& image, uint32_t base) { return CompileProject(image, base, why.get()); };
    steps.compileFailure = [why] { return *why; };
    steps.overLimitText = [](uint32_t limit, uint32_t size) {
        return MemoryLimitText(limit, size, limit ? double(size) * 100.0 / double(limit) : 100.0);
    };
    steps.eraseMs = kEraseMs;
    steps.programBlock = kProgramBlock;
    // What was written is read back: a panel that took the bytes wrongly has no project.
    steps.verify = [this](CJyProtocol& protocol, const Bytes& image, uint32_t start, std::string& error) {
        Bytes stored;
        error = Format("Failed to read %s's project data!", m_strModelName.c_str());
        if (!protocol.ReadMemory(stored, start, start + uint32_t(image.size()) - 1)) return false;
        error = Format("The %s 's project does not match the current project!", m_strModelName.c_str());
        return stored == image;
    };
    DownloadProject(steps);
}

void CPV20Doc::OnCheckMemoryUsage()
{
    std::string text;
    {
        CProgressScope progress(2, "Figure Project Size", "Figuring Project Size...");
        uint32_t start = 0, limit = 0;
        ReadStorageInfo(&start, &limit, false);
        progress.Step();
        Bytes image;
        std::string why;
        if (!CompileProject(image, start, &why)) {
            text = "Could not compile the project!";
            if (!why.empty()) text += "\n\n" + why;
        } else {
            progress.Step();
            const int size = int(image.size());
            if (limit == 0)
                text = Format("Project size: \t%d bytes", size);
            else
                text = Format("Project size: \t%d bytes\n\nConnected %s's\nMemory Usage:\t%0.1f%%", size,
                              m_strModelName.c_str(), double(image.size()) * 100.0 / double(limit));
        }
    }
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

// ---- New-source wizard

void CPV20Doc::OnNewSourceWizard()
{
    if (!CanAddSource() || !s_runNewSourceWizard) return;
    PV20NewSourceWizard wizard(&g_libraryDb);
    wizard.m_pDocument = this;
    if (!s_runNewSourceWizard(wizard)) return;
    CProgressScope progress(2, "Create New Source", "Creating New Source");
    // Macros of a removed source must not come back under the new id.
    RemoveOrphanButtons();
    std::unique_ptr<CPV20Source> source = wizard.GetNewSource(*m_pCurrentPanel);
    progress.Step();
    if (!source) return;
    if (CPV20Button* b = source->GetSourceButton())
        b->m_position = CPV20Panel::GetSourceButtonPosition(int(m_pCurrentPanel->m_sources.size()));
    m_pCurrentPanel->m_sources.push_back(std::move(source));
    UpdateHint(PV20_HINT_WIZARD_SOURCE, kWholePanel);
    progress.Step();
    SetModifiedFlag(true);
}

// ---- Template ---------------------------------------------------------------------------------

void RegisterPV20Template()
{
    if (DocTemplates::FindByFileNewName(kFileNewName)) return;
    DocTemplates::Add(std::make_unique<CDocTemplate>("untitled", kFileNewName, "Jy Tools Project (*.jtp)", ".jtp",
                                                     [] { return std::unique_ptr<CDocument>(std::make_unique<CPV20Doc>()); }));
}

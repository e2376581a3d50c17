#include "library/LibraryBrowser.h"

#include "commands/CJyCommand.h"
#include "library/CommandLibrary.h"
#include "library/LibraryPaneState.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <unordered_set>

namespace {
constexpr uint16_t kExpanded = 0x0001;
} // namespace

// What the panes remember of the user's clicks waits in the pane state and
// is handed to its writer a moment after the last click (see
// LibraryPaneState); the shared tree cache takes each mark as it is handed
// over, so that it stays current.
void WriteLibraryPaneState() { LibraryTreeCache::PaneState().Write(); }

// ---- construction --------------------------------------------------------------------------

LibraryBrowser::LibraryBrowser(TreeBuilder* tree)
    : m_bcm(&g_libraryDb), m_cmd(&g_libraryDb), m_libTree(tree), m_edits(*this), m_importExport(*this)
{
    // Without a library (never in the program, often in tests) the pane is
    // simply not ready: no message for every window that opens.
    if (!g_libraryDb.IsOpen()) return;
    // Every use sets its own filter and queries; opened on no row, the sets
    // do not first walk the whole library (no row has key 0).
    m_bcm.m_filter.Eq("BCMID", 0);
    m_cmd.m_filter.Eq("CmdID", 0);
    m_bReady = m_bcm.OpenSet() && m_cmd.OpenSet();
    m_bcm.m_filter.Clear();
    m_cmd.m_filter.Clear();
}

LibraryBrowser::~LibraryBrowser()
{
    WriteLibraryPaneState();
    // The tree's items point at the records: they go first.
    m_libTree.Clear();
}

std::string LibraryBrowser::CurrentBrand() const
{
    return m_nBrand >= 0 && m_nBrand < static_cast<int>(m_brands.size()) ? m_brands[m_nBrand] : std::string();
}

// ---- brands --------------------------------------------------------------------------------

void LibraryBrowser::FillBrands()
{
    m_brands.clear();
    m_nBrand = -1;
    m_libTree.Clear();
    if (IsReady() && LibraryTreeCache::Shared().Brands()) {
        m_brands = *LibraryTreeCache::Shared().Brands();
    } else if (IsReady()) {
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_BRAND);
        m_bcm.m_strSort = "Brand";
        const int n = m_bcm.Query();
        bool complete = n >= 0;
        if (n > 0) {
            try {
                // A brand written twice in different case is listed once.
                std::unordered_set<std::string> seen;
                for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) {
                    std::string upper = ToUpper(m_bcm.m_Brand);
                    if (seen.insert(upper).second) m_brands.push_back(std::move(upper));
                }
            } catch (const CDbException& e) {
                ReportDbError(e);
                complete = false;
            }
        }
        m_bcm.m_strSort.clear();
        if (complete) LibraryTreeCache::Shared().KeepBrands(m_brands);
    }
    if (onBrandsChanged) onBrandsChanged();
    TreeChanged();
}

std::string LibraryBrowser::GetLastBrand()
{
    if (!IsReady()) return {};
    if (const auto& waiting = LibraryTreeCache::PaneState().PendingLastBrand()) {
        m_strLastBrand = *waiting;
        m_bLastBrandKnown = true;
        return m_strLastBrand;
    }
    m_bcm.m_filter.Clear();
    m_bcm.m_filter.Eq("RecordType", BCM_LAST_BRAND);
    const int found = m_bcm.Query(true);
    m_strLastBrand = found > 0 ? m_bcm.m_Brand : std::string();
    // Exactly one stored row is what SetLastBrand would leave.
    m_bLastBrandKnown = found == 1;
    LibraryTreeCache::PaneState().LastBrandRead(m_bLastBrandKnown ? std::optional<std::string>(m_strLastBrand) : std::nullopt);
    return m_strLastBrand;
}

void LibraryBrowser::SelectBrand(const std::string& name)
{
    int found = -1;
    for (size_t i = 0; i < m_brands.size() && found < 0; ++i) {
        const std::string_view entry = m_brands[i];
        if (entry.size() >= name.size() && EqualsNoCase(entry.substr(0, name.size()), name))
            found = static_cast<int>(i);
    }
    OnSelchangeBrand(found);
}

void LibraryBrowser::OnSelchangeBrand(int index)
{
    if (index < 0 || index >= static_cast<int>(m_brands.size())) {
        m_nBrand = -1;
        if (onBrandsChanged) onBrandsChanged();
        return;
    }
    m_nBrand = index;
    m_strBrand = m_brands[index];
    // Choosing the brand the last-brand row holds writes nothing.
    m_bLastBrandKnown = false;
    if (IsReady()) LibraryTreeCache::PaneState().NoteLastBrand(m_strBrand);
    if (onBrandsChanged) onBrandsChanged();
    RefillTree();
}

void LibraryBrowser::Start()
{
    // Taken before the reads: a change while they run makes the next check fail.
    m_startStamp.reset();
    const CDatabase::Stamp stamp = g_libraryDb.ChangeStamp();
    FillBrands();
    const std::string last = GetLastBrand();
    if (!last.empty())
        SelectBrand(last);
    else if (!m_brands.empty())
        SelectBrand(m_brands.front());
    if (IsReady()) m_startStamp = stamp;
}

bool LibraryBrowser::ShowsAsStarted()
{
    if (!IsReady() || !m_startStamp || m_nBrand < 0 || m_nBrand >= static_cast<int>(m_brands.size())) return false;
    // Any write but the pane state's own (an edit, an import) fills again.
    if (!LibraryTreeCache::PaneState().UnchangedSince(*m_startStamp)) return false;
    if (const auto* cached = LibraryTreeCache::Shared().Brands(); cached && *cached != m_brands) return false;
    const std::string last = GetLastBrand();
    int want = last.empty() ? 0 : -1;
    for (size_t i = 0; i < m_brands.size() && want < 0; ++i) {
        const std::string_view entry = m_brands[i];
        if (entry.size() >= last.size() && EqualsNoCase(entry.substr(0, last.size()), last)) want = static_cast<int>(i);
    }
    return want == m_nBrand && m_strBrand == m_brands[m_nBrand];
}

void LibraryBrowser::ReloadBrandsAndSelectLast()
{
    FillBrands();
    const std::string last = GetLastBrand();
    if (!last.empty())
        SelectBrand(last);
    else if (!m_brands.empty())
        OnSelchangeBrand(0);
}

// ---- the tree ------------------------------------------------------------------------------

void LibraryBrowser::RefillTree()
{
    if (!IsReady()) return;
    m_libTree.Clear();
    FillTree(m_strBrand);
    TreeChanged();
}

void LibraryBrowser::RefillTreeKeepingTopRow()
{
    // Records go with the refill: the top row is remembered by its row's id,
    // which an edit of the names leaves as it was.
    int kind = 0;
    int32_t id = -1;
    if (const LibraryTreeItem* top = topRow ? ItemOf(topRow()) : nullptr) {
        kind = top->kind;
        id = top->IsCommand() ? top->CmdID : top->BCMID;
    }
    RefillTree();
    if (kind == 0 || !scrollToTop) return;
    for (const auto& rec : Items())
        if (rec->kind == kind && (rec->IsCommand() ? rec->CmdID : rec->BCMID) == id) {
            scrollToTop(rec->item);
            return;
        }
}

void LibraryBrowser::FillTree(const std::string& brand) { m_libTree.Fill(brand, m_bcm, m_cmd); }

void LibraryBrowser::OnItemExpanded(HTREEITEM item, bool expanded)
{
    if (m_libTree.IsFilling() || !IsReady()) return;
    LibraryTreeItem* rec = ItemOf(item);
    if (!rec || rec->IsCommand()) return;
    // A node opened that was open (the tree opens the parents of what it
    // scrolls to) changes nothing to write.
    LibraryTreeCache::PaneState().NoteExpanded(rec->BCMID, expanded, (rec->BCMFlags & kExpanded) != 0);
    rec->BCMFlags = expanded ? (rec->BCMFlags | kExpanded) : (rec->BCMFlags & ~kExpanded);
}

void LibraryBrowser::TreeChanged()
{
    if (onTreeChanged) onTreeChanged();
}

// ---- menus ---------------------------------------------------------------------------------

bool LibraryBrowser::IsEnabled(unsigned id) const
{
    const LibraryTreeItem* sel = GetSelectedItem();
    const int kind = sel ? sel->kind : 0;
    const bool irCommand = kind == LIB_NODE_COMMAND && sel->CmdType == 'F';
    switch (id) {
    // A component, and what acts on the chosen brand, need a brand.
    case ID_LIB_NEW_COMPONENT: return IsReady() && !CurrentBrand().empty();
    case ID_LIB_NEW_MODEL:
    case ID_LIB_COMPONENT_TYPE: return IsReady() && kind == LIB_NODE_COMPONENT;
    case ID_LIB_NEW_IR_COMMANDS:
    case ID_LIB_NEW_SERIAL_COMMANDS: return IsReady() && (kind == LIB_NODE_MODEL || kind == LIB_NODE_COMMAND);
    case ID_LIB_RENAME:
    case ID_LIB_DELETE: return kind != 0;
    case ID_LIB_EDIT_COMMENT: return kind == LIB_NODE_COMPONENT || kind == LIB_NODE_MODEL;
    case ID_LIB_CAPTURE_IR:
    case ID_LIB_IMPORT_PRONTO:
    case ID_LIB_EXPORT_PRONTO: return irCommand;
    case ID_LIB_TEST_COMMAND: return kind == LIB_NODE_COMMAND && (sel->CmdFlags & CMD_COMPLETE);
    case ID_LIB_COMMAND_PROPERTIES: return kind == LIB_NODE_COMMAND;
    case ID_LIB_DELETE_BRAND:
    case ID_LIB_EXPORT_BRAND: return IsReady() && !CurrentBrand().empty();
    case ID_LIB_NEW_BRAND:
    case ID_LIB_IMPORT_PALETTE:
    case ID_LIB_IMPORT_LIRC:
    case ID_LIB_IMPORT_CODE_LIST:
    case ID_LIB_IMPORT_LIBRARY: return true;
    case ID_LIB_EXPORT_COMPONENT: return kind == LIB_NODE_COMPONENT;
    case ID_LIB_EXPORT_MODEL:
    case ID_LIB_EXPORT_LIRC: return kind == LIB_NODE_MODEL;
    default: return false;
    }
}

std::optional<std::string> LibraryBrowser::ItemText(unsigned id) const
{
    if (id != ID_LIB_DELETE) return std::nullopt;
    const LibraryTreeItem* sel = GetSelectedItem();
    if (!sel) return std::nullopt;
    switch (sel->kind) {
    case LIB_NODE_COMPONENT: return std::string("Delete Component");
    case LIB_NODE_MODEL: return std::string("Delete Model");
    default: return std::string("Delete Command");
    }
}

bool LibraryBrowser::Run(unsigned id)
{
    if (!IsEnabled(id)) return false;
    // The library's own commands (renames, exports, merges) see the marks
    // the clicks before them left, in the rows.
    LibraryTreeCache::PaneState().Settle();
    switch (id) {
    case ID_LIB_NEW_COMPONENT: OnNewComponent(); break;
    case ID_LIB_NEW_MODEL: OnNewModel(); break;
    case ID_LIB_COMPONENT_TYPE: OnComponentType(); break;
    case ID_LIB_NEW_IR_COMMANDS: OnNewIRCommands(); break;
    case ID_LIB_NEW_SERIAL_COMMANDS: OnNewSerialCommands(); break;
    case ID_LIB_RENAME: OnRename(); break;
    case ID_LIB_EDIT_COMMENT: OnEditComment(); break;
    case ID_LIB_DELETE: OnDelete(); break;
    case ID_LIB_CAPTURE_IR: OnCaptureIRCommand(); break;
    case ID_LIB_TEST_COMMAND: OnTestCommand(); break;
    case ID_LIB_COMMAND_PROPERTIES: OnCommandProperties(); break;
    case ID_LIB_NEW_BRAND: OnNewBrand(); break;
    case ID_LIB_DELETE_BRAND: OnDeleteBrand(); break;
    case ID_LIB_IMPORT_PALETTE: OnImportPalette(); break;
    case ID_LIB_IMPORT_PRONTO: OnImportProntoHex(); break;
    case ID_LIB_EXPORT_PRONTO: OnExportProntoHex(); break;
    case ID_LIB_IMPORT_LIBRARY: OnImportLibrary(); break;
    case ID_LIB_EXPORT_COMPONENT: OnExportComponent(); break;
    case ID_LIB_EXPORT_MODEL: OnExportModel(); break;
    case ID_LIB_EXPORT_BRAND: OnExportBrand(); break;
    case ID_LIB_IMPORT_LIRC: OnImportLircRemote(); break;
    case ID_LIB_IMPORT_CODE_LIST: OnImportIrCodeList(); break;
    case ID_LIB_EXPORT_LIRC: OnExportLircRemote(); break;
    default: return false;
    }
    return true;
}

// ---- commands ------------------------------------------------------------------------------

std::unique_ptr<CJyCommand> LibraryBrowser::BuildCommand(const LibraryTreeItem& item) const
{
    if (item.CmdType == 0 || item.Data.empty()) return nullptr;
    std::unique_ptr<CJyCommand> cmd = CJyCommand::CreateFromBytes(item.Data);
    if (!cmd) return nullptr;
    cmd->m_strBrand = item.brand;
    cmd->m_strComponent = item.component;
    cmd->m_strModel = item.model;
    cmd->m_strName = item.cmdName;
    return cmd;
}

namespace {
// The refusal, and for a command that only waits for its code, how to give it one.
std::string NotValidText(const LibraryTreeItem& item)
{
    std::string text = "This command is not valid! Operation stopped!";
    if (item.CmdType == 'F')
        text += "\n\nThe IR command \"" + item.cmdName +
                "\" has no IR code yet. Give it one with a right click on it: \"Capture IR Command\" (F12) learns "
                "it from the remote through the learning unit, \"Import Pronto Hex Code...\" takes a Pronto hex "
                "code, and \"Command Properties\" opens it in the IR editor.";
    else if (item.CmdType == 'G')
        text += "\n\nThe RS-232 command \"" + item.cmdName +
                "\" has no data to send yet. Give it its data with a right click on it: \"Command Properties\".";
    return text;
}
} // namespace

void LibraryBrowser::PlaceSelectedCommand()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || !sel->IsCommand()) return;
    if (!(sel->CmdFlags & CMD_COMPLETE)) {
        AfxMessageBox(NotValidText(*sel));
        return;
    }
    std::unique_ptr<CJyCommand> cmd = BuildCommand(*sel);
    if (cmd && addCommand) addCommand(cmd);   // a refused command dies here
}

void LibraryBrowser::OnTestCommand()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || !sel->IsCommand() || !(sel->CmdFlags & CMD_COMPLETE)) return;
    std::unique_ptr<CJyCommand> cmd = BuildCommand(*sel);
    if (cmd && testCommand) testCommand(cmd.get());
}

void LibraryBrowser::OnCaptureIRCommand() { m_edits.OnCaptureIRCommand(); }
void LibraryBrowser::OnCommandProperties() { m_edits.OnCommandProperties(); }
void LibraryBrowser::OnNewIRCommands() { m_edits.OnNewIRCommands(); }
void LibraryBrowser::OnNewSerialCommands() { m_edits.OnNewSerialCommands(); }

// ---- brands, components, models ------------------------------------------------------------

void LibraryBrowser::OnNewBrand() { m_edits.OnNewBrand(); }
void LibraryBrowser::OnNewComponent() { m_edits.OnNewComponent(); }
void LibraryBrowser::OnNewModel() { m_edits.OnNewModel(); }
void LibraryBrowser::OnComponentType() { m_edits.OnComponentType(); }
void LibraryBrowser::OnEditComment() { m_edits.OnEditComment(); }
void LibraryBrowser::OnRename() { m_edits.OnRename(); }
void LibraryBrowser::OnDelete() { m_edits.OnDelete(); }
void LibraryBrowser::OnDeleteBrand() { m_edits.OnDeleteBrand(); }

// ---- import and export ---------------------------------------------------------------------

void LibraryBrowser::OnImportPalette() { m_importExport.OnImportPalette(); }
void LibraryBrowser::OnImportProntoHex() { m_importExport.OnImportProntoHex(); }
void LibraryBrowser::OnExportProntoHex() { m_importExport.OnExportProntoHex(); }
void LibraryBrowser::OnImportLibrary() { m_importExport.OnImportLibrary(); }
void LibraryBrowser::OnExportComponent() { m_importExport.OnExportComponent(); }
void LibraryBrowser::OnExportModel() { m_importExport.OnExportModel(); }
void LibraryBrowser::OnExportBrand() { m_importExport.OnExportBrand(); }
void LibraryBrowser::OnImportLircRemote() { m_importExport.OnImportIrFiles(IrFileKind::lircRemote); }
void LibraryBrowser::OnImportIrCodeList() { m_importExport.OnImportIrFiles(IrFileKind::codeList); }
void LibraryBrowser::OnExportLircRemote() { m_importExport.OnExportLircRemote(); }

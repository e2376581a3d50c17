#include "library/LibraryBrowser.h"

#include "commands/CJyCmd46.h"
#include "commands/CJyCmd47.h"
#include "commands/CJyCommand.h"
#include "commands/IrCapture.h"
#include "library/CommandLibrary.h"
#include "library/LibraryPaneState.h"
#include "model/AppGlobals.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <unordered_set>

namespace {
constexpr size_t kMaxName = 30;
constexpr uint16_t kExpanded = 0x0001;
const unsigned kConfirm = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

bool IsDefaultModel(const std::string& model) { return ToUpper(model).find("CODE SET") != std::string::npos; }

// A command name typed into the "New Command" dialog.
std::string NewCommandName(const std::string& typed)
{
    std::string s = Trim(typed);
    if (s.size() > kMaxName) s.resize(kMaxName);
    return ToUpper(s);
}

bool ShowDbError(const CDbException& e)
{
    ReportDbError(e);
    return false;
}

// What the panes remember of the user's clicks waits in the pane state and
// is written off this thread a moment after the last click (see
// LibraryPaneState); the cached rows below take each mark as it is handed
// over, so that the write leaves them current.
LibraryPaneState& PaneState();

uint16_t WithPendingExpansion(int32_t bcmid, uint16_t flags) { return PaneState().WithPendingExpansion(bcmid, flags); }
// What the panes read of the library, kept while the library is unchanged,
// so that the pane of the next project fills from memory: the brand list
// and, by brand, the tree's nodes in the order they are inserted (a parent
// before its children). Any write of the library connection, and any other
// open of it, changes its stamp and so empties this.
struct PaneCache {
    CDatabase::Stamp stamp;
    std::optional<std::vector<std::string>> brands;
    std::map<std::string, std::vector<LibraryBrowser::PlannedNode>> trees;
};
constexpr size_t kMaxCachedTrees = 32;

PaneCache& Cache()
{
    static PaneCache c;
    // The pane state's own writes change only what the cache took already.
    if (!PaneState().UnchangedSince(c.stamp)) {
        c.brands.reset();
        c.trees.clear();
        c.stamp = g_libraryDb.ChangeStamp();
    }
    return c;
}

LibraryPaneState& PaneState()
{
    LibraryPaneState& s = LibraryPaneState::Instance();
    if (!s.onHandOver)
        s.onHandOver = [](const std::map<int32_t, bool>& expanded) {
            PaneCache& cache = Cache();
            for (auto& [brand, nodes] : cache.trees)
                for (LibraryBrowser::PlannedNode& n : nodes) {
                    if (n.rec.IsCommand()) continue;
                    auto it = expanded.find(n.rec.BCMID);
                    if (it == expanded.end()) continue;
                    n.rec.BCMFlags = it->second ? uint16_t(n.rec.BCMFlags | kExpanded)
                                                : uint16_t(n.rec.BCMFlags & ~kExpanded);
                }
        };
    return s;
}
} // namespace

void WriteLibraryPaneState() { PaneState().Write(); }

std::string CleanName(const std::string& text)
{
    std::string s = Trim(text);
    if (s.size() > kMaxName) s.resize(kMaxName);
    s = ToUpper(s);
    std::replace(s.begin(), s.end(), '|', '_');
    std::replace(s.begin(), s.end(), '"', '_');
    return s;
}

namespace {
constexpr const char* kComponentTypeNames[kComponentTypeCount] = {
    "TV", "CBL", "ACC", "SAT", "VCR", "LD", "DVD", "TUNR", "AMP", "CD",
    "Home Lights", "Home Shades", "Home Climate", "Home Security",
};
constexpr uint8_t kAccessory = 2;

// Words that name a type. A word of the name matches when it is one of
// these, or begins with one of three letters or more ("AMPLIFIER").
struct TypeWords {
    uint8_t type;
    std::initializer_list<const char*> words;
};
const TypeWords kTypeWords[] = {
    {0, {"TV", "TELEVISION", "MONITOR", "PROJECTOR", "PLASMA", "LCD", "LED", "OLED", "DISPLAY"}},
    {1, {"CBL", "CABLE"}},
    {3, {"SAT", "DSS", "DBS"}},
    {4, {"VCR", "VHS", "DVR", "PVR", "VTR"}},
    {5, {"LD", "LASER"}},
    {6, {"DVD", "BLU", "BLURAY", "BD", "BDP"}},
    {7, {"TUNR", "TUNER", "RADIO", "FM"}},
    {8, {"AMP", "RECEIVER", "AVR", "PREAMP", "AUDIO", "SURROUND"}},
    {9, {"CD", "CDP", "CHANGER"}},
    {10, {"LIGHT", "LIGHTS", "LIGHTING", "DIMMER", "LAMP"}},
    {11, {"SHADE", "SHADES", "BLIND", "BLINDS", "CURTAIN", "DRAPE", "DRAPES"}},
    {12, {"CLIMATE", "HVAC", "THERMOSTAT", "HEAT", "HEATING"}},
    {13, {"SECURITY", "ALARM", "CAMERA", "DOOR", "LOCK"}},
    {2, {"ACC", "ACCESSORY"}},
};

bool WordNames(const std::string& word, const char* key)
{
    const std::string_view k(key);
    if (word == k) return true;
    return k.size() >= 3 && word.size() > k.size() && std::string_view(word).substr(0, k.size()) == k;
}
} // namespace

std::string ComponentTypeName(uint8_t type)
{
    return type < kComponentTypeCount ? kComponentTypeNames[type] : std::string();
}

uint8_t ProposeComponentType(const std::string& component)
{
    const std::string name = ToUpper(component);
    std::string word;
    for (size_t i = 0; i <= name.size(); ++i) {
        const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
        if (std::isalnum(c)) {
            word += char(c);
            continue;
        }
        if (word.empty()) continue;
        for (const TypeWords& t : kTypeWords)
            for (const char* key : t.words)
                if (WordNames(word, key)) return t.type;
        word.clear();
    }
    return kAccessory;
}

int LibraryNodeImage(const LibraryTreeItem& item)
{
    switch (item.kind) {
    case LIB_NODE_COMPONENT: return 0;
    case LIB_NODE_MODEL: return 1;
    default: break;
    }
    switch (item.CmdType) {
    case 'E': return 2;
    case 'F': return 3;
    case 'G': return 5;
    default: return 6;
    }
}

std::string LibraryNodeLabel(const std::string& name, const std::string& comments)
{
    return comments.empty() ? name : name + " (" + comments + ")";
}

uint32_t LibraryNodeColour(const LibraryTreeItem& item)
{
    if (!item.IsCommand() || !(item.CmdFlags & CMD_COMPLETE)) return kLibDefaultColour;
    return (item.CmdFlags & CMD_DISTRIBUTED) ? 0x008000 : 0x0000FF;
}

// ---- construction --------------------------------------------------------------------------

LibraryBrowser::LibraryBrowser(TreeBuilder* tree) : m_tree(tree), m_bcm(&g_libraryDb), m_cmd(&g_libraryDb)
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
    if (m_tree) m_tree->DeleteAllItems();
    m_items.clear();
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
    m_tree->DeleteAllItems();
    m_items.clear();
    m_components.clear();
    m_models.clear();
    if (IsReady() && Cache().brands) {
        m_brands = *Cache().brands;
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
        if (complete) Cache().brands = m_brands;
    }
    if (onBrandsChanged) onBrandsChanged();
    TreeChanged();
}

std::string LibraryBrowser::GetLastBrand()
{
    if (!IsReady()) return {};
    if (const auto& waiting = PaneState().PendingLastBrand()) {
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
    PaneState().LastBrandRead(m_bLastBrandKnown ? std::optional<std::string>(m_strLastBrand) : std::nullopt);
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
    if (IsReady()) PaneState().NoteLastBrand(m_strBrand);
    if (onBrandsChanged) onBrandsChanged();
    RefillTree();
}

void LibraryBrowser::Start()
{
    FillBrands();
    const std::string last = GetLastBrand();
    if (!last.empty())
        SelectBrand(last);
    else if (!m_brands.empty())
        SelectBrand(m_brands.front());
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

std::unique_ptr<LibraryTreeItem> LibraryBrowser::CreateLibraryTreeItem(const CBCMSet& bcm, const CCmdSet* cmd) const
{
    auto rec = std::make_unique<LibraryTreeItem>();
    rec->brand = bcm.m_Brand;
    rec->component = bcm.m_Component;
    rec->model = bcm.m_Model;
    rec->BCMID = bcm.m_BCMID;
    rec->BCMFlags = bcm.m_BCMFlags;   // the marks waiting apply when it is shown
    rec->RecordType = bcm.m_RecordType;
    if (bcm.m_RecordType == BCM_COMPONENT) {
        rec->kind = LIB_NODE_COMPONENT;
    } else if (bcm.m_RecordType == BCM_MODEL && !cmd) {
        rec->kind = LIB_NODE_MODEL;
    } else if (bcm.m_RecordType == BCM_MODEL) {
        rec->kind = LIB_NODE_COMMAND;
        rec->CmdID = cmd->m_CmdID;
        rec->CmdFlags = cmd->m_CmdFlags;
        rec->KeyCode = cmd->m_KeyCode;
        rec->CmdType = cmd->m_CmdType;
        rec->cmdName = cmd->m_CmdName;
        rec->Data = cmd->m_Data;
    } else {
        return nullptr;
    }
    return rec;
}

HTREEITEM LibraryBrowser::AddNode(std::unique_ptr<LibraryTreeItem> rec, const std::string& label, HTREEITEM parent)
{
    const int image = LibraryNodeImage(*rec);
    HTREEITEM item = m_tree->InsertItem(label, image, image, parent, TVI_LAST);
    if (!item) return nullptr;
    rec->item = item;
    m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(rec.get()));
    m_items.push_back(std::move(rec));
    return item;
}

void LibraryBrowser::RefillTree()
{
    if (!IsReady()) return;
    m_tree->DeleteAllItems();
    m_items.clear();
    m_components.clear();
    m_models.clear();
    FillTree(m_strBrand);
    TreeChanged();
}

void LibraryBrowser::FillTree(const std::string& brand)
{
    struct Filling {
        bool& flag;
        explicit Filling(bool& f) : flag(f) { flag = true; }
        ~Filling() { flag = false; }
    } filling(m_bFilling);

    PaneCache& cache = Cache();
    auto cached = cache.trees.find(brand);
    std::vector<PlannedNode> planned;
    if (cached == cache.trees.end()) {
        bool complete = true;
        planned = PlanTree(brand, complete);
        if (complete) {
            if (cache.trees.size() >= kMaxCachedTrees) cache.trees.clear();
            cached = cache.trees.emplace(brand, std::move(planned)).first;
        }
    }
    const std::vector<PlannedNode>& nodes = cached != cache.trees.end() ? cached->second : planned;

    std::vector<HTREEITEM> inserted(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const PlannedNode& n = nodes[i];
        HTREEITEM parent = TVI_ROOT;
        if (n.parent >= 0) {
            parent = inserted[static_cast<size_t>(n.parent)];
            if (!parent) continue;
        }
        auto rec = std::make_unique<LibraryTreeItem>(n.rec);
        rec->item = nullptr;
        if (!rec->IsCommand()) rec->BCMFlags = WithPendingExpansion(rec->BCMID, rec->BCMFlags);
        HTREEITEM item = AddNode(std::move(rec), n.label, parent);
        inserted[i] = item;
        if (!item) continue;
        if (n.rec.kind == LIB_NODE_COMPONENT) m_components[n.rec.component] = item;
        else if (n.rec.kind == LIB_NODE_MODEL) m_models[{n.rec.component, n.rec.model}] = item;
    }
    // Open what the library remembers as open.
    for (HTREEITEM root = m_tree->GetChildItem(TVI_ROOT); root; root = m_tree->GetNextSiblingItem(root)) {
        LibraryTreeItem* r = ItemOf(root);
        if (r && (r->BCMFlags & kExpanded)) m_tree->Expand(root, true);
        for (HTREEITEM child = m_tree->GetChildItem(root); child; child = m_tree->GetNextSiblingItem(child)) {
            LibraryTreeItem* c = ItemOf(child);
            if (c && (c->BCMFlags & kExpanded)) m_tree->Expand(child, true);
        }
    }
}

std::vector<LibraryBrowser::PlannedNode> LibraryBrowser::PlanTree(const std::string& brand, bool& complete)
{
    std::vector<PlannedNode> nodes;
    complete = true;
    m_bcm.m_filter.Clear();
    m_bcm.m_filter.Eq("Brand", brand).Ge("RecordType", 2).Le("RecordType", 3);
    m_bcm.m_strSort = "RecordType, Component, Model";
    const int n = m_bcm.Query();
    m_bcm.m_strSort.clear();
    if (n < 0) complete = false;
    if (n <= 0) return nodes;
    // The rows first: the command set is queried for each model.
    std::vector<std::unique_ptr<LibraryTreeItem>> rows;
    std::vector<std::string> comments;
    try {
        for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) {
            if (auto rec = CreateLibraryTreeItem(m_bcm, nullptr)) {
                rows.push_back(std::move(rec));
                comments.push_back(m_bcm.m_Comments);
            }
        }
    } catch (const CDbException& e) {
        ReportDbError(e);
        complete = false;
    }
    std::map<std::string, int> components;
    std::set<std::pair<std::string, std::string>> models;
    for (size_t i = 0; i < rows.size(); ++i) {
        LibraryTreeItem& rec = *rows[i];
        if (rec.kind == LIB_NODE_COMPONENT) {
            if (components.count(rec.component)) continue;
            components[rec.component] = static_cast<int>(nodes.size());
            nodes.push_back({rec, LibraryNodeLabel(rec.component, comments[i]), -1});
            continue;
        }
        auto comp = components.find(rec.component);
        if (comp == components.end()) continue;
        if (!models.insert({rec.component, rec.model}).second) continue;
        const int modelIndex = static_cast<int>(nodes.size());
        nodes.push_back({rec, LibraryNodeLabel(rec.model, comments[i]), comp->second});
        const LibraryTreeItem& model = nodes.back().rec;
        const int32_t bcmid = model.BCMID;

        m_cmd.m_filter.Clear();
        m_cmd.m_filter.Eq("BCMID", bcmid);
        m_cmd.m_strSort = "CmdType, CmdName";
        const int c = m_cmd.Query();
        m_cmd.m_strSort.clear();
        if (c < 0) complete = false;
        if (c <= 0) continue;
        try {
            for (; !m_cmd.IsEOF(); m_cmd.MoveNext()) {
                PlannedNode cmd{nodes[static_cast<size_t>(modelIndex)].rec, m_cmd.m_CmdName, modelIndex};
                cmd.rec.kind = LIB_NODE_COMMAND;
                cmd.rec.item = nullptr;
                cmd.rec.CmdID = m_cmd.m_CmdID;
                cmd.rec.CmdFlags = m_cmd.m_CmdFlags;
                cmd.rec.KeyCode = m_cmd.m_KeyCode;
                cmd.rec.CmdType = m_cmd.m_CmdType;
                cmd.rec.cmdName = m_cmd.m_CmdName;
                cmd.rec.Data = m_cmd.m_Data;
                nodes.push_back(std::move(cmd));
            }
        } catch (const CDbException& e) {
            ReportDbError(e);
            complete = false;
        }
    }
    return nodes;
}

LibraryTreeItem* LibraryBrowser::ItemOf(HTREEITEM item) const
{
    if (!item) return nullptr;
    auto* rec = reinterpret_cast<LibraryTreeItem*>(m_tree->GetItemData(item));
    if (!rec) return nullptr;
    // Only a record of our own array is one.
    for (const auto& r : m_items)
        if (r.get() == rec) return rec;
    return nullptr;
}

LibraryTreeItem* LibraryBrowser::GetSelectedItem() const { return ItemOf(m_tree->GetSelectedItem()); }

void LibraryBrowser::SetRowExpanded(int32_t bcmid, bool expanded) { PaneState().NoteExpanded(bcmid, expanded); }

void LibraryBrowser::OnItemExpanded(HTREEITEM item, bool expanded)
{
    if (m_bFilling || !IsReady()) return;
    LibraryTreeItem* rec = ItemOf(item);
    if (!rec || rec->IsCommand()) return;
    // A node opened that was open (the tree opens the parents of what it
    // scrolls to) changes nothing to write.
    PaneState().NoteExpanded(rec->BCMID, expanded, (rec->BCMFlags & kExpanded) != 0);
    rec->BCMFlags = expanded ? (rec->BCMFlags | kExpanded) : (rec->BCMFlags & ~kExpanded);
}

void LibraryBrowser::TreeChanged()
{
    if (onTreeChanged) onTreeChanged();
}

void LibraryBrowser::SelectModelNode(const std::string& component, const std::string& model)
{
    auto it = m_models.find({component, model});
    if (it != m_models.end()) m_tree->SelectItem(it->second);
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
    case ID_LIB_IMPORT_LIBRARY: return true;
    case ID_LIB_EXPORT_COMPONENT: return kind == LIB_NODE_COMPONENT;
    case ID_LIB_EXPORT_MODEL: return kind == LIB_NODE_MODEL;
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
    // the clicks before them left.
    WriteLibraryPaneState();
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

void LibraryBrowser::PlaceSelectedCommand()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || !sel->IsCommand()) return;
    if (!(sel->CmdFlags & CMD_COMPLETE)) {
        AfxMessageBox("This command is not valid! Operation stopped!");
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

void LibraryBrowser::OnCaptureIRCommand()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || !sel->IsCommand() || sel->CmdType != 'F') return;
    const int32_t cmdId = sel->CmdID;
    const std::string name = sel->cmdName;
    CProgressScope progress(2, "IR Command Capture", "Capturing...");
    Bytes code;
    if (!CaptureIrCode(progress, code)) return;
    CJyCmd46 ir;
    ir.m_strName = name;
    ir.m_code = code;
    ir.m_nCarrier = CJyCmd46::kCarrierTimings;
    if (g_bAutoProto) ir.RecognizeIrProtocol();
    if (previewCapture) previewCapture(ir);
    // The preview may have let the tree change: find the record again.
    sel = nullptr;
    for (const auto& r : m_items)
        if (r->IsCommand() && r->CmdID == cmdId) sel = r.get();
    Bytes data;
    ir.Encode(data);
    if (!WriteCommandData(cmdId, data, CMD_COMPLETE)) return;
    if (sel) {
        sel->Data = data;
        sel->CmdFlags = CMD_COMPLETE;
    }
    progress.Step();
    TreeChanged();
}

void LibraryBrowser::OnCommandProperties()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || !sel->IsCommand()) return;
    std::unique_ptr<CJyCommand> cmd = BuildCommand(*sel);
    if (!cmd || !cmd->Edit(false)) return;
    const uint8_t op = cmd->GetOpcode();
    if (op != 'E' && op != 'F' && op != 'G') return;
    if (!cmd->Edit(true)) return;
    // The other bits are the row's own and stay.
    uint8_t flags = static_cast<uint8_t>((sel->CmdFlags & ~CMD_DISTRIBUTED) | CMD_COMPLETE);
    if (op == 'G') {
        auto* serial = dynamic_cast<CJyCmd47*>(cmd.get());
        if (serial) serial->SaveSerialDefaults();
        flags = static_cast<uint8_t>((sel->CmdFlags & ~(CMD_DISTRIBUTED | CMD_COMPLETE)) |
                                     (serial && !serial->m_data.empty() ? CMD_COMPLETE : 0));
    }
    Bytes data;
    cmd->Encode(data);
    if (!WriteCommandData(sel->CmdID, data, flags)) return;
    sel->Data = data;
    sel->CmdFlags = flags;
    TreeChanged();
}

bool LibraryBrowser::EditCommandRow(int32_t cmdId, const std::function<void()>& change)
{
    if (!m_cmd.FindByCmdID(cmdId)) return false;
    try {
        m_cmd.Edit();
        change();
        m_cmd.Update();
    } catch (const CDbException& e) {
        m_cmd.CancelUpdate();
        ShowDbError(e);
        return false;
    }
    return true;
}

bool LibraryBrowser::WriteCommandData(int32_t cmdId, const Bytes& data, uint8_t flags)
{
    return EditCommandRow(cmdId, [&] {
        m_cmd.m_Data = data;
        m_cmd.m_CmdFlags = flags;
    });
}

void LibraryBrowser::AddNewCommands(const char* title, const std::function<NewCommandRow(const std::string&)>& make)
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || (sel->kind != LIB_NODE_MODEL && sel->kind != LIB_NODE_COMMAND)) return;
    std::vector<std::string> names;
    if (!Services::Dialogs().PromptNames(title, "New Command Name", "New Command List", false, names)) return;
    const int32_t bcmid = sel->BCMID;
    const std::string brand = sel->brand;
    try {
        for (const std::string& typed : names) {
            const std::string name = NewCommandName(typed);
            if (name.empty()) continue;
            NewCommandRow row = make(name);
            m_cmd.AddNew();
            m_cmd.m_CmdName = name;
            m_cmd.m_BCMID = bcmid;
            m_cmd.m_CmdType = row.type;
            m_cmd.m_Data = std::move(row.data);
            m_cmd.m_CmdFlags = row.flags;
            m_cmd.Update();
        }
    } catch (const CDbException& e) {
        m_cmd.CancelUpdate();
        ReportDbError(e);
    }
    SelectBrand(brand);
}

void LibraryBrowser::OnNewIRCommands()
{
    AddNewCommands("New IR Commands", [](const std::string&) {
        return NewCommandRow{'F', {0x46, 0x00, 0x00, 0x00, 0x80}, 0};
    });
}

void LibraryBrowser::OnNewSerialCommands()
{
    AddNewCommands("New RS-232 Serial Commands", [](const std::string& name) {
        CJyCmd47 serial;
        serial.m_strName = name;
        serial.LoadSerialDefaults();
        serial.Edit(true);
        serial.SaveSerialDefaults();
        NewCommandRow row{'G', {}, 0};
        serial.Encode(row.data);
        row.flags = serial.m_data.empty() ? 0 : CMD_COMPLETE;
        return row;
    });
}

// ---- brands, components, models ------------------------------------------------------------

void LibraryBrowser::OnNewBrand()
{
    std::string text;
    if (!Services::Dialogs().Prompt("Add New Brand", "Enter name of new Brand:", text)) return;
    const std::string name = CleanName(text);
    if (name.empty()) return;
    m_bcm.AddBrand(name);
    FillBrands();
    SelectBrand(name);
}

void LibraryBrowser::OnNewComponent()
{
    const std::string brand = CurrentBrand();
    // Components live under a brand: without one there is nowhere to put it.
    if (brand.empty()) return;
    std::string text;
    if (!Services::Dialogs().Prompt("Add New Component", "Enter name of new component:", text)) return;
    const std::string name = CleanName(text);
    if (name.empty()) return;
    // The touch-panel wizard finds a component by its type.
    uint8_t type = ProposeComponentType(name);
    if (chooseComponentType && !chooseComponentType(name, type)) return;
    if (!m_bcm.AddComponent(brand, name)) return;
    // AddComponent stands on the component row.
    const int32_t id = m_bcm.m_BCMID;
    StoreComponentType(brand, name, type);
    SetRowExpanded(id, true);
    SelectBrand(brand);
}

void LibraryBrowser::OnNewModel()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || sel->kind != LIB_NODE_COMPONENT) return;
    const std::string brand = sel->brand, component = sel->component;
    const int32_t componentId = sel->BCMID;
    std::string text;
    if (!Services::Dialogs().Prompt("Add New Model", "Enter name of new Model:", text)) return;
    const std::string name = CleanName(text);
    if (name.empty()) return;
    const int id = m_bcm.AddModel(brand, component, name);
    if (id < 0) return;
    // A model is of its component's type.
    const int type = ComponentTypeOf(componentId);
    if (type >= 0 && m_bcm.FindByBCMID(id) && m_bcm.m_ComponentType != type) {
        try {
            m_bcm.Edit();
            m_bcm.m_ComponentType = static_cast<uint8_t>(type);
            m_bcm.Update();
        } catch (const CDbException& e) {
            m_bcm.CancelUpdate();
            ReportDbError(e);
        }
    }
    SetRowExpanded(id, true);
    SelectBrand(brand);
}

int LibraryBrowser::ComponentTypeOf(int32_t componentBcmid)
{
    if (!m_bcm.FindByBCMID(componentBcmid) || m_bcm.m_RecordType != BCM_COMPONENT) return -1;
    return m_bcm.m_ComponentType;
}

bool LibraryBrowser::StoreComponentType(const std::string& brand, const std::string& component, uint8_t type)
{
    try {
        CDbTransaction t(g_libraryDb);
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("Brand", brand).Eq("Component", component).Ge("RecordType", BCM_COMPONENT).Le("RecordType", BCM_MODEL);
        if (m_bcm.Query() < 0) return false;
        std::vector<int32_t> ids;
        for (; !m_bcm.IsEOF(); m_bcm.MoveNext())
            if (m_bcm.m_ComponentType != type) ids.push_back(m_bcm.m_BCMID);
        EditRows(ids, [&] { m_bcm.m_ComponentType = type; });
        t.Commit();
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ReportDbError(e);
        return false;
    }
    return true;
}

void LibraryBrowser::OnComponentType()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || sel->kind != LIB_NODE_COMPONENT || !chooseComponentType) return;
    const std::string brand = sel->brand, component = sel->component;
    const int stored = ComponentTypeOf(sel->BCMID);
    if (stored < 0) return;
    // A type outside the wizard's (a library file's own) is shown as the name proposes.
    uint8_t type = stored < kComponentTypeCount ? static_cast<uint8_t>(stored) : ProposeComponentType(component);
    if (!chooseComponentType(component, type)) return;
    StoreComponentType(brand, component, type);
}

void LibraryBrowser::OnEditComment()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || (sel->kind != LIB_NODE_COMPONENT && sel->kind != LIB_NODE_MODEL)) return;
    if (!m_bcm.FindByBCMID(sel->BCMID)) return;
    std::string text = m_bcm.m_Comments;
    if (!Services::Dialogs().Prompt("Edit Comments", "Enter new comment:", text)) return;
    // The prompt ran a loop: the set may have moved.
    if (!m_bcm.FindByBCMID(sel->BCMID)) return;
    try {
        m_bcm.Edit();
        m_bcm.m_Comments = text;
        m_bcm.Update();
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ShowDbError(e);
        return;
    }
    m_tree->SetItemText(sel->item,
                        LibraryNodeLabel(sel->kind == LIB_NODE_COMPONENT ? sel->component : sel->model, text));
    TreeChanged();
}

void LibraryBrowser::OnRename()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel) return;
    switch (sel->kind) {
    case LIB_NODE_COMPONENT: RenameComponent(*sel); break;
    case LIB_NODE_MODEL: RenameModel(*sel); break;
    case LIB_NODE_COMMAND: RenameCommand(*sel); break;
    default: break;
    }
}

// Asks until the cleaned name is not blank and `check` takes it; false when
// the user cancels or the check gives up.
bool LibraryBrowser::PromptForName(const char* title, const char* prompt, const char* blankMessage,
                                   const std::string& current, std::string& name,
                                   const std::function<NameAnswer(const std::string&)>& check)
{
    std::string text = current;
    for (;;) {
        if (!Services::Dialogs().Prompt(title, prompt, text)) return false;
        name = CleanName(text);
        if (name.empty()) {
            AfxMessageBox(blankMessage);
            continue;
        }
        switch (check(name)) {
        case NameAnswer::Take: return true;
        case NameAnswer::Abort: return false;
        case NameAnswer::AskAgain: break;
        }
    }
}

// Changes each of these brand/component/model rows through `change`, one
// row at a time (the list was read first: editing moves the record set).
void LibraryBrowser::EditRows(const std::vector<int32_t>& ids, const std::function<void()>& change)
{
    for (int32_t rowId : ids) {
        if (!m_bcm.FindByBCMID(rowId)) continue;
        m_bcm.Edit();
        change();
        m_bcm.Update();
    }
}

void LibraryBrowser::RenameComponent(LibraryTreeItem& sel)
{
    const std::string brand = sel.brand, oldName = sel.component;
    const int32_t id = sel.BCMID;
    std::string name;
    const bool named = PromptForName("Rename Component", "Enter new component name:",
                                     "Component names cannot be blank! Please enter a name!", oldName, name,
                                     [&](const std::string& candidate) {
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand).Eq("Component", candidate).Ne("BCMID", id);
        const int n = m_bcm.Query();
        if (n < 0) return NameAnswer::Abort;
        if (n > 0 && AfxMessageBox("Duplicate component found\n\nDo you want to merge components?",
                                   MB_YESNO | MB_ICONQUESTION) != IDYES)
            return NameAnswer::AskAgain;
        return NameAnswer::Take;
    });
    if (!named) return;
    try {
        CDbTransaction t(g_libraryDb);
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("Brand", brand).Eq("Component", oldName);
        if (m_bcm.Query() < 0) return;
        std::vector<int32_t> ids;
        for (; !m_bcm.IsEOF(); m_bcm.MoveNext())
            if (m_bcm.m_RecordType == BCM_COMPONENT || m_bcm.m_RecordType == BCM_MODEL) ids.push_back(m_bcm.m_BCMID);
        EditRows(ids, [&] { m_bcm.m_Component = name; });
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand).Eq("Component", name);
        m_bcm.m_strSort = "BCMID";
        const int n = m_bcm.Query(true);
        m_bcm.m_strSort.clear();
        if (n > 1) m_bcm.Delete();
        FoldEqualModels(brand, name);
        // Merged models take the type of the component they are under now.
        if (n > 1) {
            m_bcm.m_filter.Clear();
            m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand).Eq("Component", name);
            if (m_bcm.Query() > 0) {
                const uint8_t type = m_bcm.m_ComponentType;
                m_bcm.m_filter.Clear();
                m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", name).Ne("ComponentType", type);
                std::vector<int32_t> models;
                if (m_bcm.Query() > 0)
                    for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) models.push_back(m_bcm.m_BCMID);
                EditRows(models, [&] { m_bcm.m_ComponentType = type; });
            }
        }
        t.Commit();
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ReportDbError(e);
    }
    SelectBrand(brand);
}

void LibraryBrowser::FoldEqualModels(const std::string& brand, const std::string& component)
{
    m_bcm.m_filter.Clear();
    m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", component);
    m_bcm.m_strSort = "Model, BCMID";
    const int n = m_bcm.Query();
    m_bcm.m_strSort.clear();
    if (n <= 0) return;
    std::vector<std::pair<int32_t, int32_t>> folds;   // duplicate, kept
    std::map<std::string, int32_t> kept;
    for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) {
        auto [it, fresh] = kept.emplace(m_bcm.m_Model, m_bcm.m_BCMID);
        if (!fresh) folds.emplace_back(m_bcm.m_BCMID, it->second);
    }
    for (const auto& [dup, keep] : folds) {
        m_cmd.m_filter.Clear();
        m_cmd.m_filter.Eq("BCMID", dup);
        if (m_cmd.Query() > 0) {
            std::vector<int32_t> cmds;
            for (; !m_cmd.IsEOF(); m_cmd.MoveNext()) cmds.push_back(m_cmd.m_CmdID);
            for (int32_t c : cmds) {
                if (!m_cmd.FindByCmdID(c)) continue;
                m_cmd.Edit();
                m_cmd.m_BCMID = keep;
                m_cmd.Update();
            }
        }
        if (m_bcm.FindByBCMID(dup)) m_bcm.Delete();
    }
}

void LibraryBrowser::RenameModel(LibraryTreeItem& sel)
{
    if (IsDefaultModel(sel.model)) {
        AfxMessageBox("This model is part of the default library and cannot be renamed!");
        return;
    }
    const std::string brand = sel.brand, component = sel.component, oldName = sel.model;
    std::string name;
    const bool named = PromptForName("Rename model", "Enter new model name:",
                                     "Model names cannot be blank! Please enter a name!", oldName, name,
                                     [&](const std::string& candidate) {
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", component).Eq("Model", candidate);
        const int n = m_bcm.Query();
        if (n < 0) return NameAnswer::Abort;
        if (n > 0) {
            AfxMessageBox("Duplicate model found. Please choose a different name!");
            return NameAnswer::AskAgain;
        }
        return NameAnswer::Take;
    });
    if (!named) return;
    try {
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", component).Eq("Model", oldName);
        if (m_bcm.Query() < 0) return;
        std::vector<int32_t> ids;
        for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) ids.push_back(m_bcm.m_BCMID);
        EditRows(ids, [&] { m_bcm.m_Model = name; });
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ReportDbError(e);
    }
    RefillTree();
    SelectModelNode(component, name);
    TreeChanged();
}

void LibraryBrowser::RenameCommand(LibraryTreeItem& sel)
{
    std::string name;
    if (!PromptForName("Rename Command", "Enter new command name:",
                       "Command names cannot be blank! Please enter a name!", sel.cmdName, name,
                       [](const std::string&) { return NameAnswer::Take; }))
        return;
    if (name == sel.cmdName) return;
    const bool changed = EditCommandRow(sel.CmdID, [&] {
        m_cmd.m_CmdName = name;
        m_cmd.m_CmdFlags &= static_cast<uint8_t>(~CMD_DISTRIBUTED);
    });
    if (!changed) return;
    sel.cmdName = name;
    sel.CmdFlags &= static_cast<uint8_t>(~CMD_DISTRIBUTED);
    m_tree->SetItemText(sel.item, name);
    TreeChanged();
}

void LibraryBrowser::OnDelete()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel) return;
    if (sel->kind == LIB_NODE_COMPONENT) {
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", sel->brand).Eq("Component", sel->component);
        const int n = m_bcm.Query();
        if (n < 0) return;
        if (n > 0) {
            AfxMessageBox("This component has models associated with it. Therefore, it cannot be deleted.");
            return;
        }
        if (AfxMessageBox("This component will be deleted!  Continue?", kConfirm) != IDYES) return;
        const std::string brand = sel->brand;
        try {
            if (m_bcm.FindByBCMID(sel->BCMID)) m_bcm.Delete();
        } catch (const CDbException& e) {
            ReportDbError(e);
        }
        SelectBrand(brand);
    } else if (sel->kind == LIB_NODE_MODEL) {
        if (IsDefaultModel(sel->model)) {
            AfxMessageBox("This model is part of the default library and cannot be deleted!");
            return;
        }
        if (AfxMessageBox("This model, and all commands associated with it, will be deleted!  Continue?", kConfirm) !=
            IDYES)
            return;
        const std::string brand = sel->brand;
        try {
            CDbTransaction t(g_libraryDb);
            m_cmd.m_filter.Clear();
            m_cmd.m_filter.Eq("BCMID", sel->BCMID);
            m_cmd.Requery();
            m_cmd.DeleteAll();
            m_bcm.m_filter.Clear();
            m_bcm.m_filter.Eq("BCMID", sel->BCMID);
            m_bcm.Requery();
            m_bcm.DeleteAll();
            t.Commit();
        } catch (const CDbException& e) {
            ReportDbError(e);
        }
        SelectBrand(brand);
    } else if (sel->kind == LIB_NODE_COMMAND) {
        if (sel->CmdType == 'E') {
            AfxMessageBox("This command is part of the default library and cannot be deleted!");
            return;
        }
        if (AfxMessageBox("This command will be deleted!  Continue?", kConfirm) != IDYES) return;
        if (!m_cmd.FindByCmdID(sel->CmdID)) return;
        try {
            m_cmd.Delete();
        } catch (const CDbException& e) {
            ShowDbError(e);
            return;
        }
        HTREEITEM item = sel->item;
        m_tree->DeleteItem(item);
        m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                     [sel](const std::unique_ptr<LibraryTreeItem>& r) { return r.get() == sel; }),
                      m_items.end());
        TreeChanged();
    }
}

void LibraryBrowser::OnDeleteBrand()
{
    const std::string brand = CurrentBrand();
    if (brand.empty() || !IsReady()) return;
    m_bcm.m_filter.Clear();
    m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand);
    const int n = m_bcm.Query();
    if (n < 0) return;
    if (n > 0) {
        AfxMessageBox("This brand has components associated with it. Therefore, it cannot be deleted.");
        return;
    }
    if (AfxMessageBox("This brand will be deleted!  Continue?", kConfirm) != IDYES) return;
    // The list joins spellings that differ in case: they all go.
    m_bcm.m_filter.Clear();
    m_bcm.m_filter.Eq("RecordType", BCM_BRAND);
    try {
        std::vector<int32_t> ids;
        if (m_bcm.Query() > 0)
            for (; !m_bcm.IsEOF(); m_bcm.MoveNext())
                if (EqualsNoCase(m_bcm.m_Brand, brand)) ids.push_back(m_bcm.m_BCMID);
        for (int32_t id : ids) {
            if (m_bcm.FindByBCMID(id)) m_bcm.Delete();
        }
    } catch (const CDbException& e) {
        ReportDbError(e);
    }
    m_brands.erase(m_brands.begin() + m_nBrand);
    m_nBrand = -1;
    m_tree->DeleteAllItems();
    m_items.clear();
    m_components.clear();
    m_models.clear();
    if (!m_brands.empty())
        OnSelchangeBrand(0);
    else if (onBrandsChanged)
        onBrandsChanged();
    TreeChanged();
}

// ---- import and export ---------------------------------------------------------------------

void LibraryBrowser::OnImportPalette()
{
    std::vector<std::string> paths;
    if (!choosePaletteFiles || !choosePaletteFiles(paths) || paths.empty()) return;
    if (!RunImportPaletteFiles(paths, importInfo)) return;
    ReloadBrandsAndSelectLast();
}

void LibraryBrowser::OnImportProntoHex()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (!sel || !sel->IsCommand() || sel->CmdType != 'F') return;
    const int32_t cmdId = sel->CmdID;
    if (!RunImportProntoHex(cmdId)) return;
    if (m_cmd.FindByCmdID(cmdId)) {
        sel->Data = m_cmd.m_Data;
        sel->CmdFlags = m_cmd.m_CmdFlags;
    }
    TreeChanged();
}

void LibraryBrowser::OnExportProntoHex()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (sel && sel->IsCommand() && sel->CmdType == 'F') ExportProntoHexOfCommand(sel->CmdID);
}

void LibraryBrowser::OnImportLibrary()
{
    RunImportLibrary();
    // What a failed import wrote before its error stays: show it too.
    ReloadBrandsAndSelectLast();
}

void LibraryBrowser::OnExportComponent()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (sel && sel->kind == LIB_NODE_COMPONENT) RunExport(ExportScope::component, sel->brand, sel->component, -1);
}

void LibraryBrowser::OnExportModel()
{
    LibraryTreeItem* sel = GetSelectedItem();
    if (sel && sel->kind == LIB_NODE_MODEL) RunExport(ExportScope::model, sel->brand, sel->component, sel->BCMID);
}

void LibraryBrowser::OnExportBrand()
{
    const std::string brand = CurrentBrand();
    if (!brand.empty()) RunExport(ExportScope::brand, brand, std::string(), -1);
}

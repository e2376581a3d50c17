/*
 * Builds and holds the tree of one brand's components, models and commands. Fill takes a flat plan
 * of nodes from the shared cache, or has PlanTree read it from the record sets, and turns it into
 * control items in one pass, which works because a parent stands before its children in the plan.
 * m_items owns the records, while the control holds bare pointers to them as item data, so control
 * items must go before their records do. Fill adds to what is already there; a caller that wants
 * just the new brand calls Clear first.
 */
#include "library/LibraryTree.h"

#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/LibraryPaneState.h"
#include "platform/services/Services.h"

#include <algorithm>
#include <set>

namespace {
// The bit in BCMFlags that marks a component or model as open in the tree.
constexpr uint16_t kExpanded = 0x0001;
} // namespace

// The control is emptied while the records still exist, as its item data points at them. The two
// name maps hold item handles that are dead after this and go as well.
void LibraryTree::Clear()
{
    if (m_tree) m_tree->DeleteAllItems();
    m_items.clear();
    m_components.clear();
    m_models.clear();
}

// Without `cmd` the row becomes a component or model node; with it, a model row becomes a command
// node that also carries its model's fields. Row types other than these two give null.
std::unique_ptr<LibraryTreeItem> LibraryTree::CreateLibraryTreeItem(const CBCMSet& bcm, const CCmdSet* cmd)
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

// Moving the unique_ptr into m_items does not move the record, so the pointer given to the control
// stays good when the vector grows. If the insert fails, the record is freed on return and nothing
// is registered.
HTREEITEM LibraryTree::AddNode(std::unique_ptr<LibraryTreeItem> rec, const std::string& label, HTREEITEM parent)
{
    const int image = LibraryNodeImage(*rec);
    HTREEITEM item = m_tree->InsertItem(label, image, image, parent, TVI_LAST);
    if (!item) return nullptr;
    rec->item = item;
    m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(rec.get()));
    m_items.push_back(std::move(rec));
    return item;
}

void LibraryTree::Fill(const std::string& brand, CBCMSet& bcm, CCmdSet& cmd)
{
    // The destructor clears the flag on every way out, exceptions included. It stays set through
    // the expanding at the end of Fill as well.
    struct Filling {
        bool& flag;
        explicit Filling(bool& f) : flag(f) { flag = true; }
        ~Filling() { flag = false; }
    } filling(m_bFilling);

    LibraryTreeCache& cache = LibraryTreeCache::Shared();
    const std::vector<PlannedNode>* cached = cache.Tree(brand);
    std::vector<PlannedNode> planned;
    if (!cached) {
        bool complete = true;
        planned = PlanTree(brand, bcm, cmd, complete);
        // A plan cut short by an error is shown this once but not kept, so the next Fill reads the
        // database again. After the move `planned` is empty, and `cached` is what must be used.
        if (complete) cached = &cache.KeepTree(brand, std::move(planned));
    }
    const std::vector<PlannedNode>& nodes = cached ? *cached : planned;

    // Maps plan index to control item. For a component at 0, its model at 1 and a command at 2
    // with parent 1, a failed insert of the model leaves a null at 1, and the command is skipped
    // rather than hung elsewhere.
    std::vector<HTREEITEM> inserted(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const PlannedNode& n = nodes[i];
        HTREEITEM parent = TVI_ROOT;
        if (n.parent >= 0) {
            parent = inserted[static_cast<size_t>(n.parent)];
            if (!parent) continue;
        }
        // A copy, since the plan in the cache is shared and must not take up this control's
        // handles or flags.
        auto rec = std::make_unique<LibraryTreeItem>(n.rec);
        rec->item = nullptr;
        if (!rec->IsCommand()) rec->BCMFlags = LibraryTreeCache::PaneState().WithPendingExpansion(rec->BCMID, rec->BCMFlags);
        HTREEITEM item = AddNode(std::move(rec), n.label, parent);
        inserted[i] = item;
        if (!item) continue;
        if (n.rec.kind == LIB_NODE_COMPONENT) m_components[n.rec.component] = item;
        else if (n.rec.kind == LIB_NODE_MODEL) m_models[{n.rec.component, n.rec.model}] = item;
    }
    // Open what the library remembers as open.
    for (HTREEITEM root = m_tree->GetChildItem(TVI_ROOT); root; root = m_tree->GetNextSiblingItem(root)) {
        // Two levels are enough: components are the roots, models their children, and commands
        // have nothing below them.
        LibraryTreeItem* r = ItemOf(root);
        if (r && (r->BCMFlags & kExpanded)) m_tree->Expand(root, true);
        for (HTREEITEM child = m_tree->GetChildItem(root); child; child = m_tree->GetNextSiblingItem(child)) {
            LibraryTreeItem* c = ItemOf(child);
            if (c && (c->BCMFlags & kExpanded)) m_tree->Expand(child, true);
        }
    }
}

std::vector<LibraryTree::PlannedNode> LibraryTree::PlanTree(const std::string& brand, CBCMSet& bcm, CCmdSet& cmdSet,
                                                        bool& complete) const
{
    std::vector<PlannedNode> nodes;
    complete = true;
    bcm.m_filter.Clear();
    bcm.m_filter.Eq("Brand", brand).Ge("RecordType", 2).Le("RecordType", 3);
    // Sorting by type first puts component rows before model rows; the loop below relies on it to
    // find a model's component already planned.
    bcm.m_strSort = "RecordType, Component, Model";
    const int n = bcm.Query();
    bcm.m_strSort.clear();
    // A negative count is a failed query and spoils the plan for the cache. Zero is a brand
    // without components, a valid empty plan that may be kept.
    if (n < 0) complete = false;
    if (n <= 0) return nodes;
    // The rows first: the command set is queried for each model.
    std::vector<std::unique_ptr<LibraryTreeItem>> rows;
    // Runs parallel to `rows`: both grow together for a row that is kept, so one index serves
    // both.
    std::vector<std::string> comments;
    try {
        for (; !bcm.IsEOF(); bcm.MoveNext()) {
            if (auto rec = CreateLibraryTreeItem(bcm, nullptr)) {
                rows.push_back(std::move(rec));
                comments.push_back(bcm.m_Comments);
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
            // The first row of a name wins. Further down, a model without a component row, or one
            // repeating a name under its component, is left out together with its commands.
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
        // Copied out because adding commands can move the vector's storage and leave `model`
        // dangling. The loop looks the model up by index on each pass for the same reason.
        const int32_t bcmid = model.BCMID;

        cmdSet.m_filter.Clear();
        cmdSet.m_filter.Eq("BCMID", bcmid);
        cmdSet.m_strSort = "CmdType, CmdName";
        const int c = cmdSet.Query();
        // The set belongs to the caller, so the sort is not left behind for its next query.
        cmdSet.m_strSort.clear();
        if (c < 0) complete = false;
        if (c <= 0) continue;
        try {
            for (; !cmdSet.IsEOF(); cmdSet.MoveNext()) {
                PlannedNode cmd{nodes[static_cast<size_t>(modelIndex)].rec, cmdSet.m_CmdName, modelIndex};
                cmd.rec.kind = LIB_NODE_COMMAND;
                cmd.rec.item = nullptr;
                cmd.rec.CmdID = cmdSet.m_CmdID;
                cmd.rec.CmdFlags = cmdSet.m_CmdFlags;
                cmd.rec.KeyCode = cmdSet.m_KeyCode;
                cmd.rec.CmdType = cmdSet.m_CmdType;
                cmd.rec.cmdName = cmdSet.m_CmdName;
                cmd.rec.Data = cmdSet.m_Data;
                nodes.push_back(std::move(cmd));
            }
        } catch (const CDbException& e) {
            ReportDbError(e);
            complete = false;
        }
    }
    return nodes;
}

// The pointer from the control is compared with the owned records before it is used, so item data
// that is not one of them gives null. The search is linear in the number of nodes.
LibraryTreeItem* LibraryTree::ItemOf(HTREEITEM item) const
{
    if (!item) return nullptr;
    auto* rec = reinterpret_cast<LibraryTreeItem*>(m_tree->GetItemData(item));
    if (!rec) return nullptr;
    // Only a record of our own array is one.
    for (const auto& r : m_items)
        if (r.get() == rec) return rec;
    return nullptr;
}

LibraryTreeItem* LibraryTree::GetSelectedItem() const { return ItemOf(m_tree->GetSelectedItem()); }

// Names must match as stored. For an unknown pair the selection stays where it is.
void LibraryTree::SelectModelNode(const std::string& component, const std::string& model)
{
    auto it = m_models.find({component, model});
    if (it != m_models.end()) m_tree->SelectItem(it->second);
}

// The record is destroyed here, so `rec` must not be used after the call. The control item goes
// first because its handle is read from the record.
void LibraryTree::Remove(LibraryTreeItem* rec)
{
    m_tree->DeleteItem(rec->item);
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [rec](const std::unique_ptr<LibraryTreeItem>& r) { return r.get() == rec; }),
                  m_items.end());
}

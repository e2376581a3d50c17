#pragma once
// The browser's tree of one brand: the nodes of its components, models and
// commands as the library's rows make them (or as the shared cache kept
// them), inserted into the pane's tree, and the records the tree's items
// point at.
#include "library/LibraryTreeCache.h"
#include "library/LibraryTreeItem.h"
#include "platform/doc/TreeBuilder.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBCMSet;
class CCmdSet;

class LibraryTree {
public:
    using PlannedNode = LibraryTreeCache::PlannedNode;

    explicit LibraryTree(TreeBuilder* tree) : m_tree(tree) {}
    LibraryTree(const LibraryTree&) = delete;
    LibraryTree& operator=(const LibraryTree&) = delete;

    TreeBuilder* Builder() const { return m_tree; }
    // Empties the tree and forgets its records.
    void Clear();
    // Inserts the brand's nodes and opens what the library remembers as open.
    void Fill(const std::string& brand, CBCMSet& bcm, CCmdSet& cmd);
    bool IsFilling() const { return m_bFilling; }

    // The record of a tree item of this tree, or null.
    LibraryTreeItem* ItemOf(HTREEITEM item) const;
    LibraryTreeItem* GetSelectedItem() const;
    const std::vector<std::unique_ptr<LibraryTreeItem>>& Items() const { return m_items; }
    void SelectModelNode(const std::string& component, const std::string& model);
    // Removes one node (a command: it has no children) and its record.
    void Remove(LibraryTreeItem* rec);

private:
    // The brand's nodes read from the library; `complete` false when a
    // read failed (shown).
    std::vector<PlannedNode> PlanTree(const std::string& brand, CBCMSet& bcm, CCmdSet& cmd, bool& complete) const;
    static std::unique_ptr<LibraryTreeItem> CreateLibraryTreeItem(const CBCMSet& bcm, const CCmdSet* cmd);
    HTREEITEM AddNode(std::unique_ptr<LibraryTreeItem> rec, const std::string& label, HTREEITEM parent);

    TreeBuilder* m_tree;
    std::map<std::string, HTREEITEM> m_components;
    // Keyed by the pair: joined names of different components could meet.
    std::map<std::pair<std::string, std::string>, HTREEITEM> m_models;
    bool m_bFilling = false;
    std::vector<std::unique_ptr<LibraryTreeItem>> m_items;
};

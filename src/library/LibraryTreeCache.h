#pragma once
// What the library panes read of the library, kept while the library is
// unchanged, so that the pane of the next project fills from memory: the
// brand list and, by brand, the tree's nodes in the order they are inserted
// (a parent before its children). Any write of the library connection, and
// any other open of it, changes its stamp and so empties this; the pane
// state's own writes of the clicks' marks do not, because the cached rows
// take each mark as it is handed over.
#include "library/LibraryTreeItem.h"
#include "platform/db/CDatabase.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class LibraryPaneState;

class LibraryTreeCache {
public:
    // A node as the library's rows make it, before it is inserted: its
    // record (the expanded mark as stored), label and the index of its
    // parent among the nodes before it (-1: a root).
    struct PlannedNode {
        LibraryTreeItem rec;
        std::string label;
        int parent = -1;
    };

    // The one cache of this run, shared by every pane.
    static LibraryTreeCache& Shared();
    // The pane state the panes note their clicks in, handing its marks to
    // the shared cache.
    static LibraryPaneState& PaneState();

    // The brand list read before, or null.
    const std::vector<std::string>* Brands();
    void KeepBrands(const std::vector<std::string>& brands);
    // The brand's nodes read before, or null.
    const std::vector<PlannedNode>* Tree(const std::string& brand);
    const std::vector<PlannedNode>& KeepTree(const std::string& brand, std::vector<PlannedNode> nodes);

    static constexpr size_t kMaxCachedTrees = 32;

private:
    // Empties the cache once the library changed but for the pane state's
    // writes.
    void Validate();
    // The expansions of a pane state write, as it is handed over.
    void TakeExpansions(const std::map<int32_t, bool>& expanded);

    static LibraryTreeCache s_shared;
    CDatabase::Stamp m_stamp;
    std::optional<std::vector<std::string>> m_brands;
    std::map<std::string, std::vector<PlannedNode>> m_trees;
};

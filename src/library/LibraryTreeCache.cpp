#include "library/LibraryTreeCache.h"

#include "library/CommandLibrary.h"
#include "library/LibraryPaneState.h"

namespace {
constexpr uint16_t kExpanded = 0x0001;
}

LibraryTreeCache LibraryTreeCache::s_shared;

LibraryTreeCache& LibraryTreeCache::Shared()
{
    PaneState();
    return s_shared;
}

LibraryPaneState& LibraryTreeCache::PaneState()
{
    LibraryPaneState& s = LibraryPaneState::Instance();
    if (!s.onHandOver) s.onHandOver = [](const std::map<int32_t, bool>& expanded) { s_shared.TakeExpansions(expanded); };
    return s;
}

void LibraryTreeCache::Validate()
{
    // The pane state's own writes change only what the cache took already.
    if (!PaneState().UnchangedSince(m_stamp)) {
        m_brands.reset();
        m_trees.clear();
        m_stamp = g_libraryDb.ChangeStamp();
    }
}

const std::vector<std::string>* LibraryTreeCache::Brands()
{
    Validate();
    return m_brands ? &*m_brands : nullptr;
}

void LibraryTreeCache::KeepBrands(const std::vector<std::string>& brands)
{
    Validate();
    m_brands = brands;
}

const std::vector<LibraryTreeCache::PlannedNode>* LibraryTreeCache::Tree(const std::string& brand)
{
    Validate();
    auto it = m_trees.find(brand);
    return it != m_trees.end() ? &it->second : nullptr;
}

const std::vector<LibraryTreeCache::PlannedNode>& LibraryTreeCache::KeepTree(const std::string& brand,
                                                                             std::vector<PlannedNode> nodes)
{
    if (m_trees.size() >= kMaxCachedTrees) m_trees.clear();
    return m_trees.emplace(brand, std::move(nodes)).first->second;
}

void LibraryTreeCache::TakeExpansions(const std::map<int32_t, bool>& expanded)
{
    Validate();
    for (auto& [brand, nodes] : m_trees)
        for (PlannedNode& n : nodes) {
            if (n.rec.IsCommand()) continue;
            auto it = expanded.find(n.rec.BCMID);
            if (it == expanded.end()) continue;
            n.rec.BCMFlags = it->second ? uint16_t(n.rec.BCMFlags | kExpanded) : uint16_t(n.rec.BCMFlags & ~kExpanded);
        }
}

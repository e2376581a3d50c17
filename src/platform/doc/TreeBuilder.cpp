/*
 * Holds a tree in memory as nodes owned by their parents, under a hidden root that stands for
 * TVI_ROOT. A handle is the node's address, and m_live holds the address of each node below the
 * root. Item and parent handles go through N, which looks them up in m_live before using them as
 * pointers, so a handle outside the set gives a failure or a default value. Insertions and
 * deletions must therefore change m_live together with the nodes.
 */
#include "platform/doc/TreeBuilder.h"

#include <algorithm>
#include <functional>

struct MemoryTree::Node {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    uintptr_t data = 0;
    bool expanded = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {
HTREEITEM H(void* n) { return static_cast<HTREEITEM>(n); }
} // namespace

// The constructor and destructor are defined here, where Node is complete, because
// unique_ptr<Node> needs the full type to delete it.
MemoryTree::MemoryTree() : m_root(std::make_unique<Node>()) {}
MemoryTree::~MemoryTree() = default;

MemoryTree::Node* MemoryTree::N(HTREEITEM h) const
{
    if (h == TVI_ROOT || !m_live.count(h)) return nullptr;   // only handles of this tree
    return reinterpret_cast<Node*>(h);
}

// Drops n and its whole subtree from m_live. The nodes must still be alive, since the walk reads
// their children.
void MemoryTree::Forget(const Node* n)
{
    m_live.erase(n);
    for (const auto& c : n->children) Forget(c.get());
}

void MemoryTree::DeleteAllItems()
{
    m_root->children.clear();
    m_live.clear();
    m_selected = nullptr;
}

HTREEITEM MemoryTree::InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                                 HTREEITEM after)
{
    Node* p = parent == TVI_ROOT ? m_root.get() : N(parent);
    if (!p) return nullptr;
    auto node = std::make_unique<Node>();
    node->text = text;
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = p;
    Node* raw = node.get();
    m_live.insert(raw);
    auto pos = p->children.end();
    if (after == TVI_FIRST) {
        pos = p->children.begin();
    } else if (after != TVI_LAST) {
        // An `after` that is not a child of this parent leaves pos at the end, so the item is
        // appended.
        auto it = std::find_if(p->children.begin(), p->children.end(),
                               [&](const auto& c) { return H(c.get()) == after; });
        if (it != p->children.end()) pos = it + 1;
    }
    // The vector may move its unique_ptrs as it grows, but the nodes stay where they are, so
    // handles remain valid.
    p->children.insert(pos, std::move(node));
    return H(raw);
}

bool MemoryTree::DeleteItem(HTREEITEM item)
{
    Node* n = N(item);
    if (!n) return false;
    // Climbs from the selected node to see whether it is n or lies below n. This comes before
    // Forget, since N would no longer find a selected node that has been dropped.
    for (Node* s = N(m_selected); s; s = s->parent)
        if (s == n) m_selected = nullptr;
    Forget(n);
    auto& sib = n->parent->children;
    sib.erase(std::find_if(sib.begin(), sib.end(), [&](const auto& c) { return c.get() == n; }));
    return true;
}

std::string MemoryTree::GetItemText(HTREEITEM item) const
{
    Node* n = N(item);
    return n ? n->text : std::string();
}

bool MemoryTree::SetItemText(HTREEITEM item, const std::string& text)
{
    Node* n = N(item);
    if (n) n->text = text;
    return n != nullptr;
}

bool MemoryTree::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    Node* n = N(item);
    if (!n) return false;
    n->image = image;
    n->selectedImage = selectedImage;
    return true;
}

int MemoryTree::GetItemImage(HTREEITEM item) const
{
    Node* n = N(item);
    return n ? n->image : -1;
}

uintptr_t MemoryTree::GetItemData(HTREEITEM item) const
{
    Node* n = N(item);
    return n ? n->data : 0;
}

bool MemoryTree::SetItemData(HTREEITEM item, uintptr_t data)
{
    Node* n = N(item);
    if (n) n->data = data;
    return n != nullptr;
}

HTREEITEM MemoryTree::GetParentItem(HTREEITEM item) const
{
    Node* n = N(item);
    // The hidden root is not handed out: a top-level item reports a null parent.
    return n && n->parent != m_root.get() ? H(n->parent) : nullptr;
}

HTREEITEM MemoryTree::GetChildItem(HTREEITEM item) const
{
    Node* n = item == TVI_ROOT ? m_root.get() : N(item);
    return n && !n->children.empty() ? H(n->children.front().get()) : nullptr;
}

HTREEITEM MemoryTree::GetNextSiblingItem(HTREEITEM item) const
{
    Node* n = N(item);
    if (!n) return nullptr;
    // The parent is never null here, as N does not return the root.
    auto& sib = n->parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [&](const auto& c) { return c.get() == n; });
    return ++it == sib.end() ? nullptr : H(it->get());
}

bool MemoryTree::SelectItem(HTREEITEM item)
{
    // Null is accepted and clears the selection.
    if (item != nullptr && !N(item)) return false;
    m_selected = item;
    return true;
}

bool MemoryTree::Expand(HTREEITEM item, bool expand)
{
    Node* n = N(item);
    if (n) n->expanded = expand;
    return n != nullptr;
}

bool MemoryTree::IsExpanded(HTREEITEM item) const
{
    Node* n = N(item);
    return n && n->expanded;
}

std::string MemoryTree::Dump() const
{
    std::string out;
    std::function<void(const Node*, int)> walk = [&](const Node* n, int depth) {
        for (const auto& c : n->children) {
            out += std::string(size_t(depth) * 2, ' ') + c->text + "\n";
            walk(c.get(), depth + 1);
        }
    };
    walk(m_root.get(), 0);
    return out;
}

HTREEITEM MemoryTree::Find(const std::string& text) const
{
    std::function<Node*(const Node*)> walk = [&](const Node* n) -> Node* {
        for (const auto& c : n->children) {
            if (c->text == text) return c.get();
            if (Node* f = walk(c.get())) return f;
        }
        return nullptr;
    };
    return H(walk(m_root.get()));
}

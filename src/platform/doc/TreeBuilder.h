#pragma once
// A tree that a document fills (the project tree, the events tree). Items are
// opaque handles; each carries a text, an image pair and a data word. The tree
// window implements it; MemoryTree keeps it in memory for tests.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <string>
#include <vector>

struct TreeItemTag;
using HTREEITEM = TreeItemTag*;
inline const HTREEITEM TVI_ROOT = nullptr;
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(~uintptr_t(0));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(~uintptr_t(1));

class TreeBuilder {
public:
    virtual ~TreeBuilder() = default;
    virtual void DeleteAllItems() = 0;
    // after: TVI_LAST, TVI_FIRST or a child of parent.
    virtual HTREEITEM InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                                 HTREEITEM after = TVI_LAST) = 0;
    virtual bool DeleteItem(HTREEITEM item) = 0;
    virtual std::string GetItemText(HTREEITEM item) const = 0;
    virtual bool SetItemText(HTREEITEM item, const std::string& text) = 0;
    virtual bool SetItemImage(HTREEITEM item, int image, int selectedImage) = 0;
    // The item's normal image index, -1 for an item the tree does not hold.
    virtual int GetItemImage(HTREEITEM item) const = 0;
    virtual uintptr_t GetItemData(HTREEITEM item) const = 0;
    virtual bool SetItemData(HTREEITEM item, uintptr_t data) = 0;
    virtual HTREEITEM GetParentItem(HTREEITEM item) const = 0;
    virtual HTREEITEM GetChildItem(HTREEITEM item) const = 0;     // TVI_ROOT: the first top-level item
    virtual HTREEITEM GetNextSiblingItem(HTREEITEM item) const = 0;
    virtual HTREEITEM GetSelectedItem() const = 0;
    virtual bool SelectItem(HTREEITEM item) = 0;
    virtual bool Expand(HTREEITEM item, bool expand = true) = 0;
    virtual bool IsExpanded(HTREEITEM item) const = 0;
    // Around a fill that starts with DeleteAllItems: a tree that can keep
    // the rows made again at the same place does so; the others ignore it.
    virtual void BeginRefill() {}
    virtual void EndRefill() {}
};

class MemoryTree : public TreeBuilder {
public:
    MemoryTree();
    ~MemoryTree() override;
    void DeleteAllItems() override;
    HTREEITEM InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST) override;
    bool DeleteItem(HTREEITEM item) override;
    std::string GetItemText(HTREEITEM item) const override;
    bool SetItemText(HTREEITEM item, const std::string& text) override;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage) override;
    int GetItemImage(HTREEITEM item) const override;
    uintptr_t GetItemData(HTREEITEM item) const override;
    bool SetItemData(HTREEITEM item, uintptr_t data) override;
    HTREEITEM GetParentItem(HTREEITEM item) const override;
    HTREEITEM GetChildItem(HTREEITEM item) const override;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const override;
    HTREEITEM GetSelectedItem() const override { return m_selected; }
    bool SelectItem(HTREEITEM item) override;
    bool Expand(HTREEITEM item, bool expand = true) override;
    bool IsExpanded(HTREEITEM item) const override;

    int GetImage(HTREEITEM item) const { return GetItemImage(item); }
    // Indented outline of the tree: one line per item, two spaces a level.
    std::string Dump() const;
    // The first item (depth first) of that text, or null.
    HTREEITEM Find(const std::string& text) const;

private:
    struct Node;
    Node* N(HTREEITEM h) const;
    void Forget(const Node* n);
    std::unique_ptr<Node> m_root;
    std::unordered_set<const void*> m_live;
    HTREEITEM m_selected = nullptr;
};

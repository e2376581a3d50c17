#pragma once
// The "Content" pane's tree of a touch-panel project: the project, its
// panels and each panel's sources, with what a click, Rename and Delete do
// there. The pane window gives it the tree; the document reaches it to add
// the items of new panels and sources and to rename the root after a save.
#include "platform/doc/TreeBuilder.h"

#include <map>
#include <string>

class CObject;
class CPV20Doc;
class CPV20Panel;
class CPV20Source;

class PV20ContentTree {
public:
    // Item images, also the item kinds.
    enum : int { kSourceImage = 2, kRootImage = 7, kPanelImage = 8 };

    explicit PV20ContentTree(TreeBuilder& tree) : m_tree(tree) {}
    virtual ~PV20ContentTree() = default;

    void SetContentDocument(CPV20Doc* doc) { m_pDoc = doc; }
    CPV20Doc* ContentDocument() const { return m_pDoc; }

    void FillTree();
    bool InsertPanelItem(CPV20Panel* panel);
    bool InsertSourceItem(CPV20Source* source, CPV20Panel* panel);
    void UpdateRootText();
    // A panel's item after its name changed elsewhere (its properties).
    void UpdatePanelText(const CPV20Panel* panel);
    // Flag 0x10 rebuilds; otherwise flag 1 selects the current source.
    void OnContentUpdate(const CObject* pHint);
    void SelectCurrentSourceItem();
    // A click on an item (none: nothing).
    void OnItemChosen(HTREEITEM item);

    bool CanRename() const;
    // The menu text of Rename for the selected item.
    std::string RenameText() const;
    void OnRename();
    bool CanDelete() const;
    void OnDelete();

    HTREEITEM FindItemOf(const void* object) const;
    int ItemImage(HTREEITEM item) const;

    // Redraw of the window while items go in; the window switches it.
    virtual void SetTreeRedraw(bool) {}

private:
    HTREEITEM Insert(const std::string& text, int image, HTREEITEM parent, void* object);
    // Forgets the item and its children before the tree deletes them.
    void Forget(HTREEITEM item);
    void* ObjectOf(HTREEITEM item) const;

    TreeBuilder& m_tree;
    CPV20Doc* m_pDoc = nullptr;
    HTREEITEM m_root = nullptr;
    std::map<const void*, HTREEITEM> m_objects;
    struct Entry {
        int image;
        void* object;
    };
    std::map<HTREEITEM, Entry> m_items;
};

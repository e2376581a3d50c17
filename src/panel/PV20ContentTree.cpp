/*
 * Keeps the tree control in step with two maps: one gives the kind and object of an item, the
 * other the item of an object. Clicks, renames and deletes look up the selected item there, change
 * the document and then notify its views; hints coming back rebuild the tree or move its
 * selection. The objects are only borrowed from the document, so an item has to go when its panel
 * or source does.
 */
#include "panel/PV20ContentTree.h"

#include "model/CUpdateHint.h"
#include "panel/CPV20Doc.h"
#include "panel/PV20PaneRules.h"
#include "platform/services/Services.h"

namespace {
constexpr uint32_t kRebuild = 0x10;
constexpr uint32_t kSelectSource = 0x01;
constexpr uint32_t kDeleted = 0x80;
// 0x83 includes bit 0x01, so the hint for a deleted panel also makes OnContentUpdate select the
// current source; 0x80 alone has neither that bit nor 0x10.
constexpr uint32_t kPanelDeleted = 0x83;
const HintRect kWholePanel{0, 0, 732, 484};
} // namespace

HTREEITEM PV20ContentTree::Insert(const std::string& text, int image, HTREEITEM parent, void* object)
{
    HTREEITEM item = m_tree.InsertItem(text, image, image, parent, TVI_LAST);
    if (!item) return nullptr;
    m_tree.SetItemData(item, reinterpret_cast<uintptr_t>(object));
    m_items[item] = {image, object};
    // The root has no object and stays out of this map, so a lookup of null finds nothing.
    if (object) m_objects[object] = item;
    // Made visible: every parent expanded.
    for (HTREEITEM p = m_tree.GetParentItem(item); p; p = m_tree.GetParentItem(p)) m_tree.Expand(p, true);
    return item;
}

// Walks the children through the tree, so it must run before the tree deletes the item. The
// objects may already be gone by then; their pointers serve only as map keys and are not followed.
void PV20ContentTree::Forget(HTREEITEM item)
{
    for (HTREEITEM c = m_tree.GetChildItem(item); c; c = m_tree.GetNextSiblingItem(c)) Forget(c);
    auto it = m_items.find(item);
    if (it == m_items.end()) return;
    if (it->second.object) m_objects.erase(it->second.object);
    m_items.erase(it);
}

void* PV20ContentTree::ObjectOf(HTREEITEM item) const
{
    auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : it->second.object;
}

int PV20ContentTree::ItemImage(HTREEITEM item) const
{
    auto it = m_items.find(item);
    return it == m_items.end() ? -1 : it->second.image;
}

HTREEITEM PV20ContentTree::FindItemOf(const void* object) const
{
    auto it = m_objects.find(object);
    return it == m_objects.end() ? nullptr : it->second;
}

void PV20ContentTree::FillTree()
{
    m_objects.clear();
    m_items.clear();
    // Switched back on at the end on both paths; without a document the tree is left empty and
    // m_root null.
    SetTreeRedraw(false);
    m_tree.DeleteAllItems();
    m_root = nullptr;
    if (m_pDoc) {
        m_root = Insert(m_pDoc->GetTitle(), kRootImage, TVI_ROOT, nullptr);
        for (const auto& p : m_pDoc->m_panels) InsertPanelItem(p.get());
        SelectCurrentSourceItem();
    }
    SetTreeRedraw(true);
}

bool PV20ContentTree::InsertPanelItem(CPV20Panel* panel)
{
    if (!panel || !m_root) return false;
    if (!Insert(panel->m_strName, kPanelImage, m_root, panel)) return false;
    for (const auto& s : panel->m_sources) InsertSourceItem(s.get(), panel);
    return true;
}

bool PV20ContentTree::InsertSourceItem(CPV20Source* source, CPV20Panel* panel)
{
    // The parent is found through the map, so a panel has to be inserted before its sources.
    HTREEITEM parent = panel ? FindItemOf(panel) : nullptr;
    if (!source || !parent) return false;
    return Insert(PV20SourceItemText(*source), kSourceImage, parent, source) != nullptr;
}

void PV20ContentTree::UpdateRootText()
{
    if (m_root && m_pDoc) m_tree.SetItemText(m_root, m_pDoc->GetTitle());
}

void PV20ContentTree::UpdatePanelText(const CPV20Panel* panel)
{
    if (HTREEITEM item = panel ? FindItemOf(panel) : nullptr) m_tree.SetItemText(item, panel->m_strName);
}

void PV20ContentTree::OnContentUpdate(const CObject* pHint)
{
    if (!pHint || !pHint->IsKindOf(RUNTIME_CLASS(CUpdateHint))) return;
    const uint32_t flags = HintFlags(pHint);
    // The rebuild is tested first because FillTree already ends by selecting the current source.
    if (flags & kRebuild) FillTree();
    else if (flags & kSelectSource) SelectCurrentSourceItem();
}

void PV20ContentTree::SelectCurrentSourceItem()
{
    HTREEITEM item = m_pDoc ? FindItemOf(m_pDoc->GetCurrentSource()) : nullptr;
    if (item)
        for (HTREEITEM p = m_tree.GetParentItem(item); p; p = m_tree.GetParentItem(p)) m_tree.Expand(p, true);
    // With no document or no current source the item is null, and that null is what gets selected.
    m_tree.SelectItem(item);
}

void PV20ContentTree::OnItemChosen(HTREEITEM item)
{
    if (!m_pDoc || !item) return;
    const int image = ItemImage(item);
    if (image == kSourceImage) {
        auto* source = static_cast<CPV20Source*>(ObjectOf(item));
        auto* panel = static_cast<CPV20Panel*>(ObjectOf(m_tree.GetParentItem(item)));
        // Only a source click clears the closed state of the design view; a panel click leaves it
        // alone.
        m_pDoc->SetDesignViewClosed(false);
        if (panel && source) {
            // The chosen source becomes current, and with it the row of
            // source buttons it stands in; a button of another source is no
            // longer selected.
            if (panel != m_pDoc->GetCurrentPanel() || panel->m_nCurrentSource != source->m_nSourceId)
                m_pDoc->SelectButtonData(-1, -1, -1, -1);
            // Set before SelectPanel, so the panel already names the chosen source when it becomes
            // current.
            panel->SetCurrentSourceId(source->m_nSourceId);
            if (panel != m_pDoc->GetCurrentPanel()) m_pDoc->SelectPanel(panel);
        }
    } else if (image == kPanelImage) {
        m_pDoc->SelectPanel(static_cast<CPV20Panel*>(ObjectOf(item)));
    }
    // A click on the root changes nothing above but still gets here. No hint is passed, and
    // OnContentUpdate ignores a call without one, so the click does not set off another selection.
    m_pDoc->UpdateAllViews(nullptr);
}

bool PV20ContentTree::CanRename() const
{
    HTREEITEM item = m_tree.GetSelectedItem();
    const int image = ItemImage(item);
    // The root fails here because it has no object.
    return ObjectOf(item) && (image == kSourceImage || image == kPanelImage);
}

std::string PV20ContentTree::RenameText() const
{
    return ItemImage(m_tree.GetSelectedItem()) == kSourceImage ? "Edit Description" : "Rename";
}

void PV20ContentTree::OnRename()
{
    if (!m_pDoc || !CanRename()) return;
    HTREEITEM item = m_tree.GetSelectedItem();
    if (ItemImage(item) == kSourceImage) {
        auto* source = static_cast<CPV20Source*>(ObjectOf(item));
        std::string text = source->m_strName;
        if (!Services::Dialogs().Prompt("Edit Description", "Enter new Description:", text)) return;
        source->m_strName = text;
        // A source's item text is composed from the source, so the bare name is not enough.
        m_tree.SetItemText(item, PV20SourceItemText(*source));
    } else {
        auto* panel = static_cast<CPV20Panel*>(ObjectOf(item));
        std::string text = panel->m_strName;
        if (!Services::Dialogs().Prompt("Rename Pelvanta", "Enter new name:", text)) return;
        panel->m_strName = text;
        m_tree.SetItemText(item, text);
    }
    // Both renames reach the other views.
    CUpdateHint hint(PV20_HINT_PANEL);
    m_pDoc->UpdateAllViews(nullptr, 0, &hint);
    m_pDoc->SetModifiedFlag(true);
}

bool PV20ContentTree::CanDelete() const
{
    HTREEITEM item = m_tree.GetSelectedItem();
    const int image = ItemImage(item);
    return ObjectOf(item) && (image == kSourceImage || image == kPanelImage);
}

void PV20ContentTree::OnDelete()
{
    if (!m_pDoc || !CanDelete() || !m_pDoc->GetCurrentPanel()) return;
    HTREEITEM item = m_tree.GetSelectedItem();
    uint32_t flags = kDeleted;
    bool removed = false;
    if (ItemImage(item) == kSourceImage) {
        // OnItemChosen makes the panel of a chosen source the current one, which is why the
        // current panel is asked.
        removed = m_pDoc->GetCurrentPanel()->RemoveSource(static_cast<CPV20Source*>(ObjectOf(item)));
    } else {
        removed = m_pDoc->RemovePanel(static_cast<CPV20Panel*>(ObjectOf(item)));
        flags = kPanelDeleted;
    }
    // A removal the model refused changes nothing.
    if (!removed) return;
    // Forget needs the child links that DeleteItem destroys, so it comes first. The views are told
    // last, when tree and maps agree again, because the hint can lead back into OnContentUpdate.
    Forget(item);
    m_tree.DeleteItem(item);
    m_pDoc->SetModifiedFlag(true);
    CUpdateHint hint(flags, kWholePanel);
    m_pDoc->UpdateAllViews(nullptr, 0, &hint);
}

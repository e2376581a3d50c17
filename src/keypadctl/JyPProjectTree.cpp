// The project tree of a keypad-controller project as the document fills and
// answers it, and the key-image bucket of the current key.
#include "keypadctl/CJyPDoc.h"

#include "model/Galleries.h"
#include "platform/doc/ImageListSink.h"
#include "platform/text/Text.h"

namespace {
// The image index of a node doubles as its kind: the handlers below read it back through
// GetTreeImage to decide what was clicked, dragged or dropped on. A node inserted with another
// image would be handled as another kind, so icon and behaviour change together.
constexpr int kImageRoot = 0;
constexpr int kImageZone = 1;
constexpr int kImageKeypad = 2;
constexpr int kImageSource = 3;
// A group value carries its gallery group number in the high 16 bits: 0x10000 >> 16 is group 1 and
// 0x20000 >> 16 is group 2, which FillImageGallery compares with GetGroup().
constexpr uint32_t kSourceKeyGroup = 0x10000;
constexpr uint32_t kPlainKeyGroup = 0x20000;
constexpr int kFirstIconIndex = 16;
constexpr int kDefaultThumb = 24;
} // namespace

// Rebuilds the whole tree from the document. Items and object map are cleared together, because
// the map ties zones to item handles that DeleteAllItems has just made invalid.
void CJyPDoc::FillProjectTree(TreeBuilder* tree)
{
    if (!tree) return;
    // A builder that is not a ProjectTreeView still gets the same nodes, only without the object
    // map and the bold mark, so each use of view is guarded.
    auto* view = dynamic_cast<ProjectTreeView*>(tree);
    tree->DeleteAllItems();
    if (view) view->ClearObjectMap();
    auto add = [&](const std::string& text, int image, HTREEITEM parent) {
        return tree->InsertItem(text, image, image, parent);
    };
    HTREEITEM root = add(m_strModelName, kImageRoot, TVI_ROOT);
    HTREEITEM sources = add("SOURCE SETUP", kImageSource, root);
    HTREEITEM zones = add("ZONE SETUP", kImageZone, root);
    for (int s = 0; s < kSourceCount; ++s) {
        const SourceRecord& rec = m_sources[s];
        add(rec.m_strDescription.empty()
                ? Format("%d - %s", s + 1, GetSourceName(s).c_str())
                : Format("%d - %s (%s)", s + 1, GetSourceName(s).c_str(), rec.m_strDescription.c_str()),
            kImageSource, sources);
    }
    for (const auto& z : m_zones) {
        // Zone numbers count from 0 and are shown from 1: zone 0 named "Den" reads "ZONE 1 - Den",
        // and without a name "ZONE 1".
        std::string text = z->m_strName.empty() ? Format("ZONE %d", z->m_nZoneNumber + 1)
                                                : Format("ZONE %d - %s", z->m_nZoneNumber + 1, z->m_strName.c_str());
        if (!z->IsSetUp()) text += " (Not Setup)";
        HTREEITEM item = add(text, kImageZone, zones);
        // The item borrows the zone's pointer while m_zones keeps ownership, so a tree that
        // outlives a zone must be filled again.
        tree->SetItemData(item, reinterpret_cast<uintptr_t>(z.get()));
        if (view) view->MapObject(z.get(), item);
        // Keypad nodes are inserted only here, under a zone. OnProjectTreeSelect and
        // GetProjectTreeDropTarget rely on that when they take the parent of a keypad node for its
        // zone.
        if (z->IsSetUp()) {
            add(z->GetJyPad() ? "Jy-Pad - " + z->GetKeypadAddressList(keypadModelJyPad) : "Jy-Pad (Not Setup)",
                kImageKeypad, item);
            tree->Expand(item);
        }
    }
    tree->Expand(root);
    tree->Expand(sources);
    tree->Expand(zones);
    if (view) view->SetBoldItem(GetCurrentZone() ? view->FindItemOfObject(GetCurrentZone()) : nullptr);
}

int CJyPDoc::GetTreeImage(const TreeBuilder* tree, HTREEITEM item) const
{
    // The -1 for a missing tree equals none of the image kinds, so callers that compare with a
    // kind turn a null tree away without a check of their own.
    return tree ? tree->GetItemImage(item) : -1;
}

void CJyPDoc::OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item)
{
    const int image = GetTreeImage(tree, item);
    if (!tree || !item || image < 0) return;
    // Remembered before any branch calls SetCurrentZone, otherwise the comparison at the end could
    // not see that the zone changed.
    CJyPZone* before = GetCurrentZone();
    CJyPZone* zone = nullptr;
    uint32_t flags = 0;
    // These nodes belong to no zone, so zone stays null and the comparison below clears a current
    // zone if there was one.
    if (image == kImageRoot || image == kImageSource) {
        SetEditMode(1);
    } else if (image == kImageKeypad) {
        zone = ZoneOfTreeItem(m_zones, tree, tree->GetParentItem(item));
        if (!zone) return;
        SetCurrentZone(zone->m_nZoneNumber);
        if (zone->GetJyPad()) {
            // Set even when the zone stays the same, so choosing the keypad node of the current
            // zone still refreshes the views.
            flags |= HINT_CURRENT | HINT_PANEL;
            SetEditMode(keypadTypeJyPad);
        } else {
            SetEditMode(3);
        }
    } else {
        zone = ZoneOfTreeItem(m_zones, tree, item);
        if (!zone) return;   // "ZONE SETUP" itself
        // The zone window names the zone: it is current before the window opens.
        SetCurrentZone(zone->m_nZoneNumber);
        SetEditMode(2);
    }
    // Going from zone 2 to the root gives before = zone 2 and zone = null, so the current zone
    // becomes -1 and all three hints go out. Going from one zone to another only repeats the
    // number already set in the branch above.
    if (zone != before) {
        SetCurrentZone(zone ? zone->m_nZoneNumber : -1);
        flags |= HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_B;
    }
    if (flags) UpdateViews(flags);
}

HTREEITEM CJyPDoc::GetProjectTreeDropTarget(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM over)
{
    if (!tree || GetTreeImage(tree, dragged) != kImageZone) return nullptr;
    const int image = GetTreeImage(tree, over);
    // A drop on the keypad line counts as a drop on the zone that holds it.
    if (image == kImageKeypad) return tree->GetParentItem(over);
    return image == kImageZone ? over : nullptr;
}

void CJyPDoc::OnProjectTreeCopy(TreeBuilder* tree, HTREEITEM item)
{
    if (GetTreeImage(tree, item) == kImageZone) CopyZone(ZoneOfTreeItem(m_zones, tree, item));
}

void CJyPDoc::OnProjectTreePaste(TreeBuilder* tree, HTREEITEM item)
{
    if (GetTreeImage(tree, item) == kImageZone) PasteZone(ZoneOfTreeItem(m_zones, tree, item));
}

bool CJyPDoc::OnUpdateDeleteZone(TreeBuilder* tree) const
{
    return tree && GetTreeImage(tree, tree->GetSelectedItem()) == kImageZone;
}

void CJyPDoc::OnDeleteZone(TreeBuilder* tree)
{
    if (OnUpdateDeleteZone(tree)) DeleteZone(ZoneOfTreeItem(m_zones, tree, tree->GetSelectedItem()));
}

void CJyPDoc::OnCloneZone(TreeBuilder* tree, HTREEITEM dragSource, HTREEITEM dropTarget)
{
    // Both ends must be of the same kind. A keypad node as target fails here unless
    // GetProjectTreeDropTarget has first turned it into its zone.
    if (GetTreeImage(tree, dragSource) != GetTreeImage(tree, dropTarget)) return;
    CloneZone(ZoneOfTreeItem(m_zones, tree, dragSource), ZoneOfTreeItem(m_zones, tree, dropTarget));
}

void CJyPDoc::OnMoveZone(TreeBuilder* tree, HTREEITEM dragSource, HTREEITEM dropTarget)
{
    if (GetTreeImage(tree, dragSource) != GetTreeImage(tree, dropTarget)) return;
    MoveZone(ZoneOfTreeItem(m_zones, tree, dragSource), ZoneOfTreeItem(m_zones, tree, dropTarget));
}

// ---- Key-image bucket ------------------------------------------------------------------

void CJyPDoc::FillImageGallery(ImageListSink* gallery)
{
    if (!gallery) return;
    CJyPZone* zone = GetCurrentZone();
    CButtonData* key = m_pCurrentButtonData;
    if (!zone || !key || m_nEditMode != keypadTypeJyPad) {
        gallery->SetImageSize(0, kDefaultThumb, kDefaultThumb);
        // Recording group 0 forgets the group shown before, so the early return below does not
        // skip the refill when a key of that group is chosen again.
        gallery->SetShownGroup(0);
        return;
    }
    uint32_t group = static_cast<uint32_t>(GetJyPadKeyImageId(key->m_nKey));
    // A key drawn as a source key that selects no source in this zone is offered the plain key
    // icons instead.
    if (group == kSourceKeyGroup && zone->FindSourceOfKey(key->m_nKey) < 0) group = kPlainKeyGroup;
    if (static_cast<int>(group) == gallery->GetShownGroup()) return;
    gallery->SetShownGroup(static_cast<int>(group));
    // The image whose id is the group value itself sets the thumbnail size, with 24 by 24 when the
    // gallery has none.
    const CBtnGalleryImage* face = g_keypadGallery.FindImage(group);
    gallery->SetImageSize(g_keypadGallery.GetImageCount(), face ? face->GetWidth() : kDefaultThumb,
                          face ? face->GetHeight() : kDefaultThumb);
    // No icons are offered for a source key: its icon follows the source assignment, which
    // ApplySetupPage writes to the key.
    if (group == kSourceKeyGroup) return;
    for (int i = 0; i < g_keypadGallery.GetImageCount(); ++i) {
        const CBtnGalleryImage* image = g_keypadGallery.GetImageAt(i);
        if (image && image->GetGroup() == (group >> 16) && image->GetIndex() >= kFirstIconIndex)
            gallery->AddImage(*image, image->GetName(), image->GetId(), false);
    }
}

void CJyPDoc::ApplyGalleryImage(uint32_t imageId)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || !zone->GetJyPad() || !m_pCurrentButtonData) return;
    zone->GetJyPad()->SetKeyValue(m_pCurrentButtonData->m_nKey, static_cast<int>(imageId));
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

// The project tree of a multi-zone project and what its items do: edit
// modes, units, zones, expansion devices, zone copy, paste, clone, move and
// delete, and stepping from key to key.
#include "model/AppClipboard.h"
#include "model/AppGlobals.h"
#include "model/CUpdateHint.h"
#include "model/JyPadKeyStep.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/DocHost.h"
#include "platform/text/Text.h"
#include "shell/WindowOpeners.h"

#include <algorithm>
#include <vector>

namespace {

// The image number doubles as the kind of an item: selecting, the context menu and the drop target
// all decide by it. A row given another picture therefore behaves as another kind of row.
enum TreeImage : int {
    imageUnit = 0,
    imageZone = 1,
    imageJyPad = 2,
    imageSource = 3,
    imageEvents = 6,
    imageDevice = 9,
    imageDLVP = 10,
    imageVEXA = 11,
};

constexpr int kJyPadModel = 1;
constexpr int kDLVP11Model = 2;
constexpr int kDLVP21Model = 3;
constexpr int kVEXAModel = 4;
constexpr int kKeyTiers = 3;

// The address list covers the given model only, so a zone with keypads of two models shows each
// model's addresses on its own row.
std::string KeypadItemText(const std::string& name, const CJyPZone& zone, int model)
{
    if (zone.CountKeypadsOfModel(model) == 0) return name + " (Not Setup)";
    return name + " - " + zone.GetKeypadAddressList(model);
}

// An item as the row numbers from the root down to it; a rebuilt tree has
// new items, and the row the user chose is found again by its place.
std::vector<int> PathOfItem(TreeBuilder& tree, HTREEITEM item)
{
    // Built from the item upwards with each row put in front, so the result reads from the top
    // down. The first child of the second top-level row gives {1, 0}.
    std::vector<int> path;
    for (; item; item = tree.GetParentItem(item)) {
        const HTREEITEM parent = tree.GetParentItem(item);
        int row = 0;
        for (HTREEITEM c = tree.GetChildItem(parent ? parent : TVI_ROOT); c && c != item; c = tree.GetNextSiblingItem(c))
            ++row;
        path.insert(path.begin(), row);
    }
    return path;
}

HTREEITEM ItemAtPath(TreeBuilder& tree, const std::vector<int>& path)
{
    // An empty path gives null, and so does a path with a row that no longer exists; no
    // neighbouring row is taken instead.
    HTREEITEM item = nullptr;
    for (int row : path) {
        item = tree.GetChildItem(item ? item : TVI_ROOT);
        for (int r = 0; item && r < row; ++r) item = tree.GetNextSiblingItem(item);
        if (!item) return nullptr;
    }
    return item;
}

} // namespace

TreeBuilder* CQRV66Doc::FindProjectTree() const
{
    // The view must be both a ProjectTreeView and a TreeBuilder. The result is null while no tree
    // pane is open, and callers have to test for it.
    for (CView* v : GetViews())
        if (dynamic_cast<ProjectTreeView*>(v))
            if (auto* tree = dynamic_cast<TreeBuilder*>(v)) return tree;
    return nullptr;
}

// ---- Filling ---------------------------------------------------------------------------------

void CQRV66Doc::FillProjectTree(TreeBuilder* tree)
{
    // Called with null, the document looks for its own tree; without one there is nothing to fill.
    if (!tree) tree = FindProjectTree();
    if (!tree) return;
    auto* view = dynamic_cast<ProjectTreeView*>(tree);
    // The row the user chose stays chosen when it is still of its kind.
    const HTREEITEM selected = tree->GetSelectedItem();
    // Image and path are read before the items are deleted, because the old handle means nothing
    // afterwards.
    const int wasImage = tree->GetItemImage(selected);
    const std::vector<int> wasPath = selected ? PathOfItem(*tree, selected) : std::vector<int>{};
    tree->DeleteAllItems();
    // The map leads from zone objects to items that have just been deleted, so it is emptied along
    // with them and filled again below.
    if (view) view->ClearObjectMap();
    auto insert = [&](const std::string& text, int image, HTREEITEM parent, uintptr_t data) {
        HTREEITEM item = tree->InsertItem(text, image, image, parent);
        tree->SetItemData(item, data);
        return item;
    };

    HTREEITEM current = TVI_ROOT;
    for (int u = 0; u < GetUnitCount(); ++u) {
        // The unit is stored as its index plus one, so unit 0 carries 1 and stays apart from the 0
        // that headings carry. OnProjectTreeSelect takes the one off again.
        HTREEITEM item = insert(GetUnitName(u), imageUnit, TVI_ROOT, uintptr_t(u + 1));
        // The setup headings hang below the current unit only, since the sources and zones listed
        // are those of the working set. If no unit matches, they go to the top level.
        if (u == m_nCurrentUnit) current = item;
    }
    HTREEITEM sources = insert("SOURCE SETUP", imageSource, current, 0);
    HTREEITEM zones = insert("ZONE SETUP", imageZone, current, 0);
    insert("EVENTS SETUP", imageEvents, current, 0);

    for (int s = 0; s < m_nSourceCount; ++s) {
        // A source without a record is left out, but the others keep their numbers: the text uses
        // s + 1, not a running count.
        const SourceRecord* r = FindSourceRecord(s);
        if (!r) continue;
        const std::string name = GetSourceIdName(s);
        insert(r->m_strDescription.empty() ? Format("%d - %s", s + 1, name.c_str())
                                           : Format("%d - %s (%s)", s + 1, name.c_str(), r->m_strDescription.c_str()),
               imageSource, sources, 0);
        // An auxiliary input with an option set gets a second row for its second name. For s = 2
        // the rows begin "3 - " and "3a - ".
        if (r->m_nKind == kSourceAuxInput && r->m_nOption != 0)
            insert(Format("%da - %s", s + 1, r->m_strSecondName.c_str()), imageSource, sources, 0);
    }

    for (const auto& z : m_zones) {
        std::string text = z->m_strName.empty() ? Format("ZONE %d", z->m_nZoneNumber + 1)
                                                : Format("ZONE %d - %s", z->m_nZoneNumber + 1, z->m_strName.c_str());
        const bool setUp = z->IsSetUp();
        if (!setUp) text += " (Not Setup)";
        // The item carries the address of the zone object itself, so the tree must be filled again
        // whenever the objects in m_zones are replaced.
        HTREEITEM zi = insert(text, imageZone, zones, reinterpret_cast<uintptr_t>(z.get()));
        if (view) view->MapObject(z.get(), zi);
        if (!setUp) continue;
        if (z->GetJyPad()) insert(KeypadItemText("Jy-Pad", *z, kJyPadModel), imageJyPad, zi, 0);
        if (z->GetDLVP()) {
            // Whatever graphic keypad model is not 1.1 is shown as 2.1, in the text as well as in
            // the address list.
            const bool v11 = z->GetGraphicKeypadModel() == kDLVP11Model;
            insert(KeypadItemText(v11 ? "DLVP-1.1" : "DLVP-2.1", *z, v11 ? kDLVP11Model : kDLVP21Model), imageDLVP, zi, 0);
        }
        if (z->GetVEXA3()) insert(KeypadItemText("VEXA3.1/Free", *z, kVEXAModel), imageVEXA, zi, 0);
        tree->Expand(zi);
    }

    HTREEITEM devices = insert("Expansion Devices", imageDevice, TVI_ROOT, 0);
    for (const auto& d : m_expansion.Devices()) {
        const bool selected = m_expansion.IsTarget(*d);
        insert(Format(selected ? "%s - %X SELECTED" : "%s - %X", d->GetDisplayName().c_str(), d->m_nAddress),
               imageDevice, devices, reinterpret_cast<uintptr_t>(d.get()));
    }

    if (current != TVI_ROOT) tree->Expand(current);
    tree->Expand(sources);
    tree->Expand(zones);
    tree->Expand(devices);
    // The old place may now hold another kind of row. If the Jy-Pad row at {0, 1, 2, 0} has gone
    // and a DLVP row stands there, images 2 and 10 differ and nothing is selected.
    if (wasImage != -1)
        if (HTREEITEM again = ItemAtPath(*tree, wasPath); again && tree->GetItemImage(again) == wasImage)
            tree->SelectItem(again);
    MarkCurrentTreeItems();
}

void CQRV66Doc::MarkCurrentTreeItems()
{
    // Moves only the bold marks and leaves the rows alone, so it can follow a change of zone or
    // unit without a refill. Without a current zone the zone mark is set to no item.
    TreeBuilder* tree = FindProjectTree();
    auto* view = dynamic_cast<ProjectTreeView*>(tree);
    if (!view) return;
    CJyPZone* z = GetCurrentZone();
    view->SetBoldItem(z ? view->FindItemOfObject(z) : nullptr);
    // The unit's item by its image and data, never by its text: two units
    // may read alike.
    for (HTREEITEM item = tree->GetChildItem(TVI_ROOT); item; item = tree->GetNextSiblingItem(item)) {
        // The data is compared with the index plus one, as FillProjectTree stored it.
        if (tree->GetItemImage(item) == imageUnit && tree->GetItemData(item) == uintptr_t(m_nCurrentUnit + 1)) {
            view->SetBoldUnitItem(item);
            break;
        }
    }
}

// ---- Selecting ---------------------------------------------------------------------------------

void CQRV66Doc::OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item)
{
    if (!tree || !item) return;
    const int image = tree->GetItemImage(item);
    if (image == -1) return;
    const uintptr_t data = tree->GetItemData(item);
    const HTREEITEM parent = tree->GetParentItem(item);
    // Keypad rows carry no data of their own, so their zone is found through the parent item; a
    // zone row is its own source.
    CJyPZone* parentZone = ZoneOfTreeItem(m_zones, tree, parent);
    CJyPZone* itemZone = ZoneOfTreeItem(m_zones, tree, item);

    // The zone and key are noted before the switch, because SetCurrentZone and SetEditMode below
    // change them; the comparisons at the end tell which views need an update.
    const int before = m_nCurrentZone;
    const bool hadKey = m_pCurrentButtonData != nullptr;
    uint32_t flags = 0;
    int newZone = -1;
    switch (image) {
    case imageEvents: SetEditMode(8); break;
    case imageSource: SetEditMode(1); break;
    case imageUnit: {
        const int u = int(data) - 1;
        // Only a different, existing unit is loaded. Pressing the current unit again falls to the
        // other branch and opens the base setup.
        if (u >= 0 && u != m_nCurrentUnit && GetUnit(u)) {
            // The working set is shared by the units, so the edits in it go back to the old unit
            // before the new one is loaded over them.
            SaveWorkingSetToUnit(m_nCurrentUnit);
            LoadUnitIntoWorkingSet(u);
            // Entering the same mode again drops the chosen key, which belonged to the unit just
            // left, and passes the mode's windows through the mode change once more.
            SetEditMode(m_nEditMode);
            newZone = m_nCurrentZone;
            flags |= HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_B | HINT_STRUCTURE;
        } else {
            SetEditMode(1);
        }
        break;
    }
    case imageJyPad:
        if (!parentZone) break;
        newZone = parentZone->m_nZoneNumber;
        SetCurrentZone(newZone);
        // The keypad type serves as the edit mode too. A zone whose Jy-Pad has no keypad address
        // yet gets mode 3, the Jy-Pad setup, instead of the keypad view.
        if (int a = parentZone->FindKeypadAddressOfModel(kJyPadModel); a != -1) {
            parentZone->SelectKeypad(a, keypadTypeJyPad);
            flags |= HINT_CURRENT | HINT_PANEL;
            SetEditMode(keypadTypeJyPad);
        } else {
            SetEditMode(3);
        }
        break;
    case imageDLVP:
        if (!parentZone) break;
        newZone = parentZone->m_nZoneNumber;
        SetCurrentZone(newZone);
        if (parentZone->GetDLVP()) {
            if (parentZone->CountKeypadsOfModel(kDLVP11Model) + parentZone->CountKeypadsOfModel(kDLVP21Model) > 0) {
                // The address is looked for under the zone's own graphic model first, then under
                // 1.1, then under 2.1, so a keypad stored under the other model is still found.
                int a = parentZone->FindKeypadAddressOfModel(parentZone->GetGraphicKeypadModel());
                if (a == -1) a = parentZone->FindKeypadAddressOfModel(kDLVP11Model);
                if (a == -1) a = parentZone->FindKeypadAddressOfModel(kDLVP21Model);
                parentZone->SelectKeypad(a, keypadTypeDLVP);
                flags |= HINT_CURRENT | HINT_PANEL;
                SetEditMode(keypadTypeDLVP);
            } else {
                SetEditMode(12);
            }
        }
        break;
    case imageVEXA:
        if (!parentZone) break;
        newZone = parentZone->m_nZoneNumber;
        SetCurrentZone(newZone);
        if (parentZone->GetVEXA3()) {
            // The same choice as for the Jy-Pad: with an address the keypad is shown, without one
            // mode 14 opens its setup.
            if (int a = parentZone->FindKeypadAddressOfModel(kVEXAModel); a != -1) {
                parentZone->SelectKeypad(a, keypadTypeVEXA3);
                flags |= HINT_CURRENT | HINT_PANEL;
                SetEditMode(keypadTypeVEXA3);
            } else {
                SetEditMode(14);
            }
        }
        break;
    case imageZone:
        // Leaving here also skips the zone comparison below, which would otherwise end the current
        // zone, as newZone is still -1.
        if (!itemZone) return;   // "ZONE SETUP" changes nothing
        newZone = itemZone->m_nZoneNumber;
        SetCurrentZone(newZone);
        SetEditMode(2);
        break;
    case imageDevice: {
        // The heading selects no device; a device is selected, and a second
        // press on it gives up its target pair only, so that it can still
        // be deleted. The device's state is all that changes: the zone, its
        // keypad and the chosen key stay, so that an RS-232 command can be
        // placed whether the key or the adapter was chosen first.
        CExpDevice* device = nullptr;
        // The data is compared with the addresses of the devices present and not cast to a
        // pointer. The heading's 0 matches none and leaves device null.
        for (const auto& d : m_expansion.Devices())
            if (reinterpret_cast<uintptr_t>(d.get()) == data) device = d.get();
        m_expansion.Press(device);
        if (device) UpdateViews(HINT_STRUCTURE);
        return;
    }
    default: return;
    }
    // Events, source rows and the current unit leave newZone at -1, so choosing one of them also
    // ends the current zone. Going from zone 2 to zone 0 sets the hints here, although the zone
    // has already been set above.
    if (newZone != before) {
        SetCurrentZone(newZone);
        flags |= HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_B;
    }
    // The key the new mode let go of leaves the views that show a key.
    if (hadKey && !m_pCurrentButtonData) flags |= HINT_CURRENT;
    // The hints are gathered into one update, sent after the mode, zone and key have settled, so
    // that no view draws a half-changed state.
    if (flags) UpdateViews(flags);
}

HTREEITEM CQRV66Doc::GetProjectTreeDropTarget(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM over)
{
    // Only zones can be dragged. A null result means that the row under the mouse takes no drop.
    if (!tree || !ZoneOfTreeItem(m_zones, tree, dragged) || !over) return nullptr;
    if (ZoneOfTreeItem(m_zones, tree, over)) return over;
    // The Jy-Pad row stands for its zone when something is dropped on it; the DLVP and VEXA rows
    // refuse the drop.
    if (tree->GetItemImage(over) == imageJyPad && ZoneOfTreeItem(m_zones, tree, tree->GetParentItem(over)))
        return tree->GetParentItem(over);
    return nullptr;
}

void CQRV66Doc::OnProjectTreeDrop(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM target, int x, int y)
{
    CJyPZone* from = ZoneOfTreeItem(m_zones, tree, dragged);
    CJyPZone* to = ZoneOfTreeItem(m_zones, tree, target);
    if (!from || !to || dragged == target) return;
    // Zone numbers, not items: the choice arrives after the popup closed.
    m_nDragZone = from->m_nZoneNumber;
    m_nDropZone = to->m_nZoneNumber;
    // The drop position is relative to the tree window, and the popup is placed on the screen.
    if (auto* view = dynamic_cast<ProjectTreeView*>(tree)) view->ClientToScreen(x, y);
    ProjectWindows::Host().TrackPopup("Clone Move", x, y);
}

void CQRV66Doc::OnProjectTreeContextMenu(TreeBuilder* tree, int x, int y)
{
    if (!tree) return;
    HTREEITEM item = ItemUnderRightClick(tree, x, y);
    if (!item) return;
    const char* popup = nullptr;
    switch (tree->GetItemImage(item)) {
    case imageUnit: popup = "Tree Unit"; break;
    case imageZone:
        // Only the row of the current zone opens the zone popup. Another zone, or the "ZONE SETUP"
        // heading, shows none.
        if (CJyPZone* z = ZoneOfTreeItem(m_zones, tree, item); z && z->m_nZoneNumber == m_nCurrentZone) popup = "Tree Zone";
        break;
    case imageJyPad: popup = "Tree Jy-Pad"; break;
    case imageDLVP: popup = "Tree DLVP"; break;
    case imageVEXA: popup = "Tree VEXA"; break;
    case imageDevice: popup = "Tree Expansion Devices"; break;
    default: break;
    }
    if (popup) ProjectWindows::Host().TrackPopup(popup, x, y);
}

// ---- Zone operations ------------------------------------------------------------------------------

void CQRV66Doc::OnProjectTreeCopy(TreeBuilder* tree, HTREEITEM item)
{
    CJyPZone* zone = ZoneOfTreeItem(m_zones, tree, item);
    if (!zone) return;
    // The clipboard gets its own copies of the zone and its keys, so later edits in the project do
    // not reach what was copied.
    auto copy = std::make_unique<CJyPZone>();
    zone->CopyTo(*copy);
    auto keys = std::make_unique<CButtonBag>();
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nZone == zone->m_nZoneNumber) {
            auto k = std::make_unique<CButtonData>();
            r->CopyTo(*k);
            keys->Add(std::move(k));
        }
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(copy), std::move(keys), m_nClipZone, 0);
}

void CQRV66Doc::OnProjectTreePaste(TreeBuilder* tree, HTREEITEM item)
{
    CJyPZone* target = ZoneOfTreeItem(m_zones, tree, item);
    // The clipboard is shared by the application; the kind must be this document's zone kind
    // before its objects are looked at.
    if (!target || g_appClipboard.m_nKind != m_nClipZone) return;
    auto* zone = dynamic_cast<CJyPZone*>(g_appClipboard.m_pObject.get());
    auto* keys = dynamic_cast<CButtonBag*>(g_appClipboard.m_pSecondObject.get());
    if (!zone || !keys) return;
    // The number inside the clipboard zone tells which of the copied keys are its own, and is the
    // number that the macros are remapped from.
    const int s = zone->m_nZoneNumber;
    const int d = target->m_nZoneNumber;
    // Copies first: the target's reset and sweep must not reach what is pasted
    // (a zone pasted onto the zone it was copied from).
    CJyPZone source;
    zone->CopyTo(source);
    std::vector<std::unique_ptr<CButtonData>> pasted;
    for (const auto& r : keys->Records())
        if (r->m_nZone == s && r->m_nTier < kKeyTiers) {
            auto k = std::make_unique<CButtonData>();
            r->CopyTo(*k);
            k->m_nZone = uint8_t(d);
            RemapMacro(&k->m_macro, s, d, -1, -1);
            pasted.push_back(std::move(k));
        }
    target->Reset();
    RemoveOrphanButtons();
    source.CopyTo(*target);
    // CopyTo would leave the source's number in the target. The number is the zone's place and the
    // address of its keys, so it is put back.
    target->m_nZoneNumber = d;
    for (auto& k : pasted) {
        // A record of the same address left in the target gives way.
        if (CButtonData* old = m_buttonBag.Find(k->m_nZone, k->m_nSource, k->m_nTier, k->m_nKey))
            m_buttonBag.Remove(old);
        m_buttonBag.Add(std::move(k));
    }
    // The chosen key may be among the records just removed, so the pointer is dropped before the
    // views ask for it.
    m_pCurrentButtonData = nullptr;
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

bool CQRV66Doc::OnUpdateDeleteZone()
{
    TreeBuilder* tree = FindProjectTree();
    // The command needs the tree to be the active view, so that Delete pressed in another window
    // does not clear a zone. Without document host views there is no active view to ask, and only
    // the selection counts.
    if (!tree || (DocHost::Views() && GetActiveMDIView() != dynamic_cast<CView*>(tree))) return false;
    return ZoneOfTreeItem(m_zones, tree, tree->GetSelectedItem()) != nullptr;
}

void CQRV66Doc::OnDeleteZone()
{
    if (!OnUpdateDeleteZone()) return;
    TreeBuilder* tree = FindProjectTree();
    CJyPZone* zone = ZoneOfTreeItem(m_zones, tree, tree->GetSelectedItem());
    // Deleting empties the zone but keeps its object and its place in m_zones, so the number is
    // saved across the reset.
    const int number = zone->m_nZoneNumber;
    zone->Reset();
    zone->m_nZoneNumber = number;
    // Dropped before the sweep, which may delete the record it points to.
    m_pCurrentButtonData = nullptr;
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_B | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

bool CQRV66Doc::OnUpdateCloneMoveZone() const
{
    // Both numbers are -1 until a drop has set them. FindZone is asked again because the zones may
    // have changed between the drop and the command.
    return m_nDragZone != -1 && m_nDropZone != -1 && m_nDragZone != m_nDropZone && FindZone(m_nDragZone) &&
           FindZone(m_nDropZone);
}

void CQRV66Doc::CloneOrMoveZone(bool clone)
{
    if (!OnUpdateCloneMoveZone()) return;
    const int s = m_nDragZone, d = m_nDropZone;
    // Used up at once: the command does nothing a second time until another drop sets the numbers.
    m_nDragZone = m_nDropZone = -1;
    CJyPZone* from = FindZone(s);
    CJyPZone* to = FindZone(d);
    m_pCurrentButtonData = nullptr;
    // The target's old keys go first, so the keys copied or moved in below do not meet records of
    // the same address.
    DeleteZoneKeyData(&m_buttonBag, d);
    from->CopyTo(*to);
    to->m_nZoneNumber = d;
    // A move empties the source only after it has been copied, and gives it back its number, so
    // the zone remains as an empty one. The keys follow separately, by number.
    if (!clone) {
        from->Reset();
        from->m_nZoneNumber = s;
    }
    CopyOrMoveZoneKeys(s, d, clone);
    SetCurrentZone(d);
    to->SelectFirstSource();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
    SetModifiedFlag(true);
}

void CQRV66Doc::OnDeleteAllCommands()
{
    if (!OnUpdateHasCurrentZone()) return;
    // The key records stay and only their macros are emptied. Events are left out because the
    // zone's ON and OFF events are stored under the same zone number.
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nZone == m_nCurrentZone && r->m_nTier != kEventTier) r->m_macro.RemoveAll();
    UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_B);
    SetModifiedFlag(true);
}

// ---- Key stepping -----------------------------------------------------------------------------------

void CQRV66Doc::SelectAdjacentKey(int step)
{
    CJyPZone* zone = GetCurrentZone();
    if (!zone || (step != 1 && step != -1)) return;
    const int source = zone->GetCurrentSource();
    // The current source's own key. Keys that select other sources are stepped over; this one is
    // allowed.
    const int own = source >= 0 ? zone->GetSourceKey(source) : -1;
    int k = m_pCurrentButtonData ? int(m_pCurrentButtonData->m_nKey) : -1;
    auto qualifies = [&](int key) { return key == own || !IsSourceKey(zone->m_nZoneNumber, key); };
    int chosen = -1;
    if (m_nEditMode == keypadTypeJyPad && zone->GetJyPad()) {
        chosen = StepJyPadKey(*zone->GetJyPad(), k, step, qualifies);
    } else if (m_nEditMode == keypadTypeDLVP && zone->GetDLVP()) {
        CDLVP* pad = zone->GetDLVP();
        const int first = pad->GetFirstKeyCode(), last = pad->GetLastKeyCode();
        // From no key, Page Down starts at the first key and Page Up at the last.
        if (k == -1) k = step > 0 ? first - 1 : last + 1;
        // The limit ends the search when no key qualifies; without it the wrap below would go
        // round forever. With codes 10 to 19 and no key chosen, Page Down begins at 9 and tries 10
        // first, Page Up begins at 20 and tries 19.
        for (int tries = 0; tries < pad->GetKeyCount() + (last - first + 1) && chosen == -1; ++tries) {
            k += step;
            if (k > last) k = first;
            if (k < first) k = last;
            if (pad->HasKey(k) && qualifies(k)) chosen = k;
        }
    }
    // Without a current source there is no record to address, so nothing is selected, though the
    // views are still updated.
    if (chosen != -1 && source >= 0) SelectButtonData(zone->m_nZoneNumber, source, m_nCurrentTier, chosen);
    UpdateViews(HINT_CURRENT);
}

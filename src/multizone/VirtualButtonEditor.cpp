/*
 * Edits the list of named commands that one source of the current zone owns, and fills the window
 * that shows it. Names and command ids sit in two parallel lists, so an insert, erase or move has
 * to treat both alike at the same index. Adding and DeleteAll work on the current zone's current
 * source, while Rename and Delete start from the selected key and find its list through
 * CurrentKeyList. Those edits finish by marking the document modified and refreshing the views;
 * Move changes only the lists.
 */
#include "multizone/VirtualButtonEditor.h"

#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "platform/text/Text.h"
#include "shell/WindowOpeners.h"

namespace {
constexpr int kMaxVirtualButtons = 32;
// Compared with std::string::size, so the limit counts bytes.
constexpr size_t kMaxItemName = 10;

const char* const kMaxCountText = "The Virtual Button maximum count is 32";
const char* const kBlankNameText = "Command names cannot be blank! Please enter a name!";
const char* const kLongNameText = "Names cannot be exceed %d characters in length! Please enter a valid name!";
const char* const kDuplicateNameText = "Name: %s\n\nThis command name already exists.\nDuplicate commands are not allowed";

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }
} // namespace

// Rows are inserted with empty text and carry only the command id as item data. The window is
// emptied before the lookups, so a missing zone or list leaves it blank rather than showing old
// rows.
void VirtualButtonEditor::Fill(ListSink* list)
{
    if (!list) return;
    list->DeleteAllItems();
    CJyPZone* z = m_doc.GetCurrentZone();
    if (!z) return;
    const VirtualButtonList* l = z->FindVirtualButtonList(z->GetCurrentSource());
    if (!l) return;
    for (int i = 0; i < l->GetCount(); ++i) {
        int row = list->InsertItem(i, std::string());
        list->SetItemData(row, l->m_commandIds[i]);
    }
}

bool VirtualButtonEditor::IsEditable()
{
    // Kinds 0 (normal) and 255 (none) fall outside the range and stay editable.
    int kind = m_doc.GetSourceKind(m_doc.GetCurrentSourceIndex());
    return !(kind >= 1 && kind <= 10);
}

void VirtualButtonEditor::SetEditable(bool editable)
{
    CView* view = m_doc.FindViewOfClass("CFuncListView");
    if (!view) return;
    ProjectWindows::Host().SetViewEditable(
        view, editable, editable ? "Virtual Button List" : "Virtual Button List - NOT EDITABLE");
}

// The target is an insertion point counted before the item is taken out, so it may equal the
// count, which means the end.
bool VirtualButtonEditor::Move(int from, int to)
{
    if (from == to) return true;
    CJyPZone* z = m_doc.GetCurrentZone();
    if (!z) return false;
    VirtualButtonList* l = z->FindVirtualButtonList(z->GetCurrentSource());
    if (!l || from < 0 || from >= l->GetCount() || to < 0 || to > l->GetCount()) return false;
    std::string name = l->m_names[from];
    uint8_t id = l->m_commandIds[from];
    l->m_names.erase(l->m_names.begin() + from);
    l->m_commandIds.erase(l->m_commandIds.begin() + from);
    // Removing the item shifts everything after it down by one. With A B C D E, moving 1 to 4
    // leaves A C D E and inserts at 3, giving A C D B E; moving 3 to 1 needs no correction and
    // gives A D B C E.
    int at = from > to ? to : to - 1;
    l->m_names.insert(l->m_names.begin() + at, name);
    l->m_commandIds.insert(l->m_commandIds.begin() + at, id);
    return true;
}

// Asks for an item name until it is acceptable as to blanks and length;
// false on Cancel.
bool VirtualButtonEditor::PromptItemName(const std::string& title, const std::string& label, std::string& name)
{
    for (;;) {
        if (!Services::Dialogs().Prompt(title, label, name)) return false;
        name = Trim(name);
        if (name.empty()) {
            AfxMessageBox(kBlankNameText, MB_OK);
            continue;
        }
        if (name.size() > kMaxItemName) {
            // The cast matches %d, which expects an int and not a size_t.
            AfxMessageBox(Format(kLongNameText, static_cast<int>(kMaxItemName)), MB_OK);
            // The shortened name goes into the next prompt call as its starting value.
            name = Cut(name, kMaxItemName);
            continue;
        }
        return true;
    }
}

CJyPZone* VirtualButtonEditor::ZoneWithRoomForItem(int& source)
{
    CJyPZone* z = m_doc.GetCurrentZone();
    if (!z) return nullptr;
    source = z->GetCurrentSource();
    if (z->GetVirtualButtonCount(source) >= kMaxVirtualButtons) {
        AfxMessageBox(kMaxCountText, MB_OK);
        return nullptr;
    }
    return z;
}

bool VirtualButtonEditor::AddItem(CJyPZone& zone, int source, const std::string& name)
{
    const int id = m_doc.FindFreeCommandId(zone.m_nZoneNumber, source, true);
    // Tested before the cast below, which would turn -1 into the valid-looking id 255.
    if (id == -1) return false;
    zone.AddVirtualButton(source, static_cast<uint8_t>(id), name);
    return true;
}

void VirtualButtonEditor::Add()
{
    int cur = -1;
    CJyPZone* z = ZoneWithRoomForItem(cur);
    if (!z) return;
    std::string name;
    bool orphansRemoved = false;
    for (;;) {
        if (!PromptItemName("New Item", "Enter new item name:", name)) return;
        // Runs once, after the first acceptable name, so cancelling the first prompt leaves the
        // document untouched, and it still comes before AddItem looks for a free id.
        if (!orphansRemoved) {
            m_doc.RemoveOrphanButtons();
            orphansRemoved = true;
        }
        if (z->HasVirtualButtonName(cur, name)) {
            AfxMessageBox(Format(kDuplicateNameText, name.c_str()), MB_OK);
            continue;
        }
        break;
    }
    if (!AddItem(*z, cur, name)) return;
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_CURRENT);
}

void VirtualButtonEditor::AddMultiple()
{
    int cur = -1;
    CJyPZone* z = ZoneWithRoomForItem(cur);
    if (!z) return;
    std::vector<std::string> names;
    if (!Services::Dialogs().PromptNames("New Source Menu Items", "Enter Item Name", "Item Names", true, names))
        return;
    m_doc.RemoveOrphanButtons();
    for (const std::string& entered : names) {
        // Trimming first keeps leading blanks from using up the ten bytes. Longer names are
        // shortened here without a message, unlike in PromptItemName.
        std::string name = Cut(Trim(entered), kMaxItemName);
        if (name.empty()) continue;
        // Checked again for each name because the list grows in the loop. Starting from 30 items
        // with four new names, two are added, the third brings the message and the fourth is
        // dropped.
        if (z->GetVirtualButtonCount(cur) >= kMaxVirtualButtons) {
            AfxMessageBox(kMaxCountText, MB_OK);
            break;
        }
        if (z->HasVirtualButtonName(cur, name)) {
            AfxMessageBox(Format(kDuplicateNameText, name.c_str()), MB_OK);
            continue;
        }
        AddItem(*z, cur, name);
    }
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_CURRENT);
}

// The list and command id of the current key when it is a virtual button.
VirtualButtonList* VirtualButtonEditor::CurrentKeyList(uint8_t& commandId)
{
    CButtonData* cur = m_doc.m_pCurrentButtonData;
    if (!cur) return nullptr;
    CJyPZone* z = m_doc.FindZone(cur->m_nZone);
    if (!z) return nullptr;
    VirtualButtonList* l = z->FindVirtualButtonList(cur->m_nSource);
    // The range test must precede the cast: key 0x105 would otherwise shrink to 0x05 and match a
    // different command.
    if (!l || cur->m_nKey > 0xFF || l->FindCommandId(static_cast<uint8_t>(cur->m_nKey)) < 0) return nullptr;
    commandId = static_cast<uint8_t>(cur->m_nKey);
    return l;
}

void VirtualButtonEditor::Rename()
{
    uint8_t id = 0;
    VirtualButtonList* l = CurrentKeyList(id);
    if (!l) return;
    int index = l->FindCommandId(id);
    std::string name = l->m_names[index];
    if (!PromptItemName("Rename Command", "Enter new command name:", name)) return;
    for (int i = 0; i < l->GetCount(); ++i) {
        // Skipping the item's own index lets an unchanged name through. The comparison is
        // case-sensitive, and a duplicate ends the rename instead of asking again.
        if (i != index && l->m_names[i] == name) {
            AfxMessageBox(Format(kDuplicateNameText, name.c_str()), MB_OK);
            return;
        }
    }
    l->m_names[index] = name;
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_CURRENT);
}

void VirtualButtonEditor::Delete()
{
    uint8_t id = 0;
    VirtualButtonList* l = CurrentKeyList(id);
    if (!l) return;
    int index = l->FindCommandId(id);
    l->m_names.erase(l->m_names.begin() + index);
    l->m_commandIds.erase(l->m_commandIds.begin() + index);
    // Cleared before the cleanup, since the selected key's command has just left the list.
    m_doc.m_pCurrentButtonData = nullptr;
    m_doc.RemoveOrphanButtons();
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_CURRENT);
}

void VirtualButtonEditor::DeleteAll()
{
    CJyPZone* z = m_doc.GetCurrentZone();
    if (!z) return;
    int cur = z->GetCurrentSource();
    if (AfxMessageBox("This will delete EVERY Virtual Button.\n\nDo you want to continue?", MB_YESNO) != IDYES)
        return;
    // The selection is dropped before the list it may refer to is emptied.
    m_doc.SelectButtonData(-1, -1, -1, -1);
    z->ClearVirtualButtons(cur);
    m_doc.RemoveOrphanButtons();
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_CURRENT);
}

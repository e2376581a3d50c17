/*
 * Holds the adapter project being edited: a list of code groups with their command names, and in
 * the button bag the macros under those commands. A group and its buttons are linked only by the
 * group code, which is split into a button's zone and source, so deleting a group leaves its
 * buttons in the bag until RemoveOrphanButtons sweeps them. The current group index and the
 * current button are shared by the tree, the editing commands and undo, and code that changes the
 * group list must keep both valid. Menu handlers change the data first, then update the views and
 * set the modified flag. Windows are looked up by class name, and menus and the group chooser go
 * through a replaceable host, so the document also works without them.
 */
#include "adapter/CIRRS232Doc.h"

#include "commands/CommandListRules.h"
#include "commands/Commands.h"
#include "commands/MacroDeviceRun.h"
#include "device/Product.h"
#include "model/AppGlobals.h"
#include "model/ProjectOpenSequence.h"
#include "platform/doc/CView.h"
#include "platform/doc/ListSink.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"
#include "shell/ListRules.h"
#include "shell/WindowOpeners.h"

#include <utility>
#include <algorithm>

IMPLEMENT_DYNCREATE(CIRRS232Doc, CJyDocument)

namespace {
constexpr const char* kDocumentType = "ZI-DE232 Project";
constexpr const char* kModelName = "KDA-1.0 (ZI-DE232)";
constexpr uint8_t kOpDelay = 'B';
constexpr uint8_t kOpRs232 = 'G';
// The image index also serves as the kind of a tree item: the handlers recognise a group by it, so
// each kind needs an image of its own.
constexpr int kImageRoot = 0;
constexpr int kImageGroups = 1;
constexpr int kImageGroup = 2;
// The smallest group record: version, code, an empty description and 256
// empty names of one length byte each.
constexpr uint64_t kMinGroupBytes = 1 + 1 + 1 + CodeGroup::kCommandCount;

int ZoneOf(uint8_t code) { return code >> 4; }
int SourceOf(uint8_t code) { return code & 0x0F; }

// Stands in while no host is installed: -1 makes OnAddCodeGroup leave without a change, and popups
// do nothing.
class HeadlessAdapterHost : public AdapterWindowHost {
public:
    int ChooseCodeGroup(const Bytes&) override { return -1; }
    void TrackPopup(const std::string&, int, int) override {}
};
HeadlessAdapterHost g_headless;
AdapterWindowHost* g_host = nullptr;
} // namespace

AdapterWindowHost& AdapterWindows::Host() { return g_host ? *g_host : g_headless; }
// Only the pointer is kept, so a host must stay alive until another one, or null, is installed.
void AdapterWindows::Install(AdapterWindowHost* host) { g_host = host; }

CodeGroup::CodeGroup(uint8_t groupCode) : code(groupCode)
{
    // Two hex digits, so command 10 starts out as "Command 0A".
    for (int c = 0; c < kCommandCount; ++c) names[c] = Format("Command %.2X", c);
}

// ---- Construction --------------------------------------------------------------

CIRRS232Doc::CIRRS232Doc()
{
    m_strModelName = kModelName;
    BuildCommandMap();
}

CIRRS232Doc::~CIRRS232Doc() = default;

void CIRRS232Doc::DeleteContents()
{
    m_groups.clear();
    CJyDocument::DeleteContents();
    // The index must never point past the list it indexes.
    if (m_nCurrentGroup >= static_cast<int>(m_groups.size())) m_nCurrentGroup = -1;
}

bool CIRRS232Doc::DoPromptFileName(std::string& name, unsigned titleId, uint32_t, bool open, CDocTemplate* tmpl)
{
    return PromptForProjectFile(name, titleId, open, tmpl);
}

// ---- Project file ----------------------------------------------------------------

void CIRRS232Doc::Serialize(CArchive& ar)
{
    // The base part comes first in both directions. After it follow the version byte, the 32-bit
    // group count and the groups, and the reading half below must take them in exactly the order
    // they are written.
    CJyDocument::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kFileVersion << static_cast<uint32_t>(m_groups.size());
        for (const auto& g : m_groups) {
            ar << uint8_t(1) << g->code << g->description;
            for (const std::string& n : g->names) ar << n;
        }
        return;
    }
    if (ar.ReadByte() != kFileVersion) {
        ar.NoteOldFormat();
        ar.Throw(CArchiveException::generic, "adapter part version");
    }
    const uint32_t n = ar.ReadDWord();
    // Codes run from 0x01 to 0xCF without repeats, so 207 groups is the most a file can hold.
    if (n > kLastGroup) ar.ThrowFormat("code group count");
    // Asks for the least the groups can occupy before any is created: 259 bytes each, so 777 for
    // three. The 64-bit product cannot wrap.
    ar.Require(static_cast<uint64_t>(n) * kMinGroupBytes);
    // Groups are collected in a local list, so an exception halfway through leaves m_groups as it
    // was.
    std::vector<std::unique_ptr<CodeGroup>> groups;
    for (uint32_t i = 0; i < n; ++i) {
        if (ar.ReadByte() != 1) {
            ar.NoteOldFormat();
            ar.Throw(CArchiveException::generic, "code group version");
        }
        auto g = std::make_unique<CodeGroup>(ar.ReadByte());
        // Codes outside 0x01-0xCF, or repeated, have no button of their own.
        if (g->code < kFirstGroup || g->code > kLastGroup) ar.ThrowFormat("code group code");
        for (const auto& other : groups)
            if (other->code == g->code) ar.ThrowFormat("repeated code group");
        ar >> g->description;
        for (std::string& name : g->names) ar >> name;
        groups.push_back(std::move(g));
    }
    m_groups = std::move(groups);
    // The first group becomes current after a load; -1 stands for no group.
    m_nCurrentGroup = m_groups.empty() ? -1 : 0;
}

// ---- New and open -----------------------------------------------------------------

bool CIRRS232Doc::OnNewDocument()
{
    return ProjectOpenSequence::New(*this, {.afterBase = 1, .afterFirstUndoStep = 1});
}

void CIRRS232Doc::BeforeFirstUndoStep(ProjectStart start)
{
    // Other starts bring their own groups, or none, and get no group added.
    if (start != ProjectStart::New) return;
    // The first snapshot is the new project as the user sees it, group
    // 0x35 included, so that undo never takes the group away.
    AddCodeGroup(kNewProjectGroup);
    m_nCurrentGroup = 0;
}

bool CIRRS232Doc::OnOpenDocument(const std::string& path)
{
    return ProjectOpenSequence::Open(*this, path, {.afterBase = 1, .afterViews = 1, .afterFirstUndoStep = 1});
}

// ---- Code groups -------------------------------------------------------------------

bool CIRRS232Doc::AddCodeGroup(uint8_t code)
{
    // Keeps codes unique, which FindCodeGroup and the file format rely on. The caller must pass a
    // code from 0x01 to 0xCF, since Serialize refuses to load any other.
    if (FindCodeGroup(code)) return false;
    m_groups.push_back(std::make_unique<CodeGroup>(code));
    return true;
}

// The group stays owned by m_groups. The pointer survives adding further groups, because the list
// holds pointers, but not the removal of this group or a reload.
CodeGroup* CIRRS232Doc::FindCodeGroup(uint8_t code) const
{
    for (const auto& g : m_groups)
        if (g->code == code) return g.get();
    return nullptr;
}

CodeGroup* CIRRS232Doc::GetCurrentCodeGroup() const
{
    if (m_nCurrentGroup < 0 || m_nCurrentGroup >= static_cast<int>(m_groups.size())) return nullptr;
    return m_groups[m_nCurrentGroup].get();
}

int CIRRS232Doc::GetCurrentGroupCode() const
{
    const CodeGroup* g = GetCurrentCodeGroup();
    // A code is a single byte, so -1 cannot be mistaken for one.
    return g ? g->code : -1;
}

// An index outside the list means no group. Views are not updated here; that is left to the
// caller.
void CIRRS232Doc::SetCurrentGroupIndex(int index)
{
    m_nCurrentGroup = index >= 0 && index < static_cast<int>(m_groups.size()) ? index : -1;
    // The current button belongs to the group that was current.
    m_pCurrentButtonData = nullptr;
}

// Looks for the group by code and not by index, because an undo or redo step may have changed its
// position.
bool CIRRS232Doc::ReturnToElement(int code)
{
    // Without a group the step's first group stays current, as after an open.
    for (size_t i = 0; code >= 0 && i < m_groups.size(); ++i) {
        if (m_groups[i]->code != code) continue;
        // Set directly, as SetCurrentGroupIndex would also clear the current button; that one is
        // put back separately by ReturnToKey.
        m_nCurrentGroup = static_cast<int>(i);
        return true;
    }
    return false;
}

const CButtonData* CIRRS232Doc::PlaceKey() const
{
    return GetCurrentGroupCode() >= 0 ? m_pCurrentButtonData : nullptr;
}

bool CIRRS232Doc::HasKey(const KeyPlace& key)
{
    // Every command of the group the user is back on has its row.
    const int code = GetCurrentGroupCode();
    // With group 0x35 current this accepts zone 3, source 5, tier 0 and keys 0 to 255. Whether the
    // button already exists does not matter, as ReturnToKey makes it.
    return code >= 0 && key.zone == ZoneOf(uint8_t(code)) && key.source == SourceOf(uint8_t(code)) && key.tier == 0 &&
           key.key >= 0 && key.key < CodeGroup::kCommandCount;
}

void CIRRS232Doc::ReturnToKey(const KeyPlace* key)
{
    // Every command of a group has its button, made when first looked up:
    // one that only the user's click made is in no step, and is made again.
    m_pCurrentButtonData = key ? FindOrCreateButtonData(key->zone, key->source, 0, key->key, true) : nullptr;
}

std::string CIRRS232Doc::GetCommandName(int command) const
{
    const CodeGroup* g = GetCurrentCodeGroup();
    if (!g || command < 0 || command >= CodeGroup::kCommandCount) return {};
    return g->names[command];
}

void CIRRS232Doc::SetCommandName(uint8_t code, uint8_t command, const std::string& name)
{
    // An unknown group is ignored. A one-byte command can only be 0 to 255, exactly the range of
    // names, so it needs no check.
    if (CodeGroup* g = FindCodeGroup(code)) g->names[command] = name;
}

// May add a record to the bag, so it must not be called from a loop over the bag's records;
// PeekButton leaves the bag alone.
CButtonData* CIRRS232Doc::FindButton(uint8_t code, uint8_t command)
{
    return FindOrCreateButtonData(ZoneOf(code), SourceOf(code), 0, command, true);
}

const CButtonData* CIRRS232Doc::PeekButton(uint8_t code, uint8_t command) const
{
    return m_buttonBag.Find(ZoneOf(code), SourceOf(code), 0, command);
}

CButtonData* CIRRS232Doc::SelectButton(uint8_t code, uint8_t command)
{
    m_pCurrentButtonData = FindButton(code, command);
    return m_pCurrentButtonData;
}

Bytes CIRRS232Doc::FreeGroupCodes() const
{
    Bytes free;
    // The order matters, because the chooser answers with a position in this list. When only 0x35
    // is taken there are 206 entries: position 51 is 0x34 and position 52 is 0x36.
    for (int c = kFirstGroup; c <= kLastGroup; ++c)
        if (!FindCodeGroup(static_cast<uint8_t>(c))) free.push_back(static_cast<uint8_t>(c));
    return free;
}

void CIRRS232Doc::OnAddCodeGroup()
{
    const Bytes free = FreeGroupCodes();
    const int index = AdapterWindows::Host().ChooseCodeGroup(free);
    // Covers Cancel, which is -1, as well as an index past the list.
    if (index < 0 || index >= static_cast<int>(free.size())) return;
    // The current group stays as it was; the new one becomes current when it is selected in the
    // tree.
    AddCodeGroup(free[index]);
    UpdateViews(HINT_ALL);
    SetModifiedFlag(true);
}

void CIRRS232Doc::OnEditDescription()
{
    CodeGroup* g = GetCurrentCodeGroup();
    if (!g) return;
    // The prompt edits a copy, so Cancel leaves the description untouched.
    std::string text = g->description;
    if (!Services::Dialogs().Prompt(Format("Edit Code Group Description: 0x%.2X", g->code),
                                    "Code Group Description (ex. Sony DVD...)", text))
        return;
    g->description = text;
    UpdateViews(HINT_ALL);
    SetModifiedFlag(true);
}

void CIRRS232Doc::OnDeleteCodeGroup()
{
    if (!GetCurrentCodeGroup()) return;
    if (AfxMessageBox("This will delete the entire Code Group and all of its commands. Continue?",
                      MB_YESNO | MB_DEFBUTTON1) != IDYES)
        return;
    DeleteCurrentGroup();
}

void CIRRS232Doc::DeleteCurrentGroup()
{
    // Tested again because this can be called without OnDeleteCodeGroup; the erase below needs a
    // valid index.
    if (!GetCurrentCodeGroup()) return;
    m_groups.erase(m_groups.begin() + m_nCurrentGroup);
    // The group's buttons are swept by the next compile; the current button
    // may be one of them, so it must not outlive the group.
    m_pCurrentButtonData = nullptr;
    if (m_groups.empty()) {
        m_nCurrentGroup = -1;
        CloseButtonPropertiesView();
    } else {
        // The first group takes over, whichever position was deleted.
        m_nCurrentGroup = 0;
    }
    UpdateViews(HINT_ALL);
    SetModifiedFlag(true);
}

void CIRRS232Doc::ClearGroupCommands(uint8_t code)
{
    // FindButton makes the buttons that are missing, so the group has all 256 afterwards. Their
    // empty macros get no record in the memory image.
    for (int c = 0; c < CodeGroup::kCommandCount; ++c) FindButton(code, static_cast<uint8_t>(c))->m_macro.RemoveAll();
}

void CIRRS232Doc::OnDeleteAllCommands()
{
    TreeBuilder* tree = nullptr;
    // Views are tested for the tree interface by cast. The loop stops at the first match, and tree
    // is null after it when no view has one.
    for (CView* v : GetViews())
        if ((tree = dynamic_cast<TreeBuilder*>(v))) break;
    if (!tree) return;
    HTREEITEM item = tree->GetSelectedItem();
    // Only group items carry a code in their data, so the root and the "Code Groups" item are
    // turned away before it is read. The group cleared is the one selected in the tree, which need
    // not be the current one.
    if (!item || GetTreeImage(tree, item) != kImageGroup) return;
    const auto code = static_cast<uint8_t>(tree->GetItemData(item));
    if (!FindCodeGroup(code)) return;
    ClearGroupCommands(code);
    UpdateViews(HINT_ALL);
    SetModifiedFlag(true);
}

void CIRRS232Doc::OnDeleteCommands()
{
    if (!DeleteCurrentCommands(*this, MB_YESNO | MB_DEFBUTTON1)) return;
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

// ---- Windows -----------------------------------------------------------------------

namespace {
CView* OpenPane(CIRRS232Doc& doc, const char* className, const std::string& title, int tabImage)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    if (!cls) return nullptr;   // not part of this build
    // A pane that is already open is returned as it is and not decorated again, so CreateViews can
    // run twice without doubling it.
    if (CView* v = doc.FindView(cls)) return v;
    CView* v = doc.OpenViewInChildFrame(cls, IDR_IRRS232);
    if (!v) return nullptr;
    FrameSpec spec;
    spec.title = title;
    spec.tabImage = tabImage;
    spec.treeBitmap = 6;   // the project tree's item images
    ProjectWindows::Host().DecorateFrame(v, spec);
    return v;
}
} // namespace

bool CIRRS232Doc::CreateViews()
{
    // The 3 matches the calls of Step below; a further step needs both changed.
    CProgressScope progress(3, "Create Views", "Creating Views...");
    // The group list is the project's own window: made once, then shown
    // and hidden with the current group.
    const CRuntimeClass* list = CRuntimeClass::FromName("CIRRS232View");
    if (list && !FindView(list))
        if (CView* v = OpenViewInLimitFrame(list, IDR_IRRS232)) {
            FrameSpec spec;
            spec.title = m_strModelName;
            ProjectWindows::Host().DecorateFrame(v, spec);
        }
    OpenPane(*this, "CProjectView", "Project Content", 1);
    progress.Step();
    OpenPane(*this, "CCmdLibView", "Library", 2);
    progress.Step();
    CreateButtonPropertiesView();
    progress.Step();
    ProjectWindows::Host().ActivateTab(0);
    // A window class that is not found is skipped and does not make this fail.
    return true;
}

void CIRRS232Doc::CreateButtonPropertiesView()
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CTabbedDialogView");
    // Leaves an existing window alone, so the tree handler can call this on each group selection.
    // That also brings the window back after DeleteCurrentGroup closed it with the last group.
    if (!cls || FindView(cls)) return;
    CView* v = OpenViewInLimitFrame(cls, IDR_IRRS232);
    if (!v) return;
    FrameSpec spec;
    spec.title = "Button Properties";
    spec.placement = "PropView";
    spec.minCx = 210, spec.minCy = 205, spec.maxCx = 700, spec.maxCy = 600;
    spec.minLimit = spec.maxLimit = true;
    ProjectWindows::Host().AddCommandListPage(v);
    ProjectWindows::Host().DecorateFrame(v, spec);
}

void CIRRS232Doc::CloseButtonPropertiesView()
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CTabbedDialogView");
    if (CView* v = cls ? FindView(cls) : nullptr) ProjectWindows::Host().CloseView(v);
}

void CIRRS232Doc::ShowGroupView()
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CIRRS232View");
    if (CView* v = cls ? FindView(cls) : nullptr) ProjectWindows::Host().ShowView(v, true);
}

// ---- Project tree ----------------------------------------------------------------------

void CIRRS232Doc::FillProjectTree(TreeBuilder* tree)
{
    if (!tree) return;
    tree->DeleteAllItems();
    auto add = [&](const std::string& text, int image, HTREEITEM parent) {
        return tree->InsertItem(text, image, image, parent);
    };
    HTREEITEM root = add(m_strModelName, kImageRoot, TVI_ROOT);
    HTREEITEM groups = add("Code Groups", kImageGroups, root);
    for (const auto& g : m_groups) {
        // Group 0x35 shows as "0x35", or as "0x35 (Lamp)" once it has the description Lamp.
        const std::string text = g->description.empty() ? Format("0x%.2X", g->code)
                                                        : Format("0x%.2X (%s)", g->code, g->description.c_str());
        HTREEITEM item = add(text, kImageGroup, groups);
        // The item keeps the code and not the list position, which shifts when a group before it
        // is deleted.
        tree->SetItemData(item, g->code);
    }
    tree->Expand(root);
    tree->Expand(groups);
}

int CIRRS232Doc::GetTreeImage(const TreeBuilder* tree, HTREEITEM item) const
{
    return tree ? tree->GetItemImage(item) : -1;
}

void CIRRS232Doc::OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item)
{
    if (!tree || !item) return;
    if (GetTreeImage(tree, item) == kImageGroup) {
        const auto code = static_cast<uint8_t>(tree->GetItemData(item));
        // Stays -1 if the tree still shows a group that is gone; then no group is current and no
        // window is opened.
        int index = -1;
        for (size_t i = 0; i < m_groups.size(); ++i)
            if (m_groups[i]->code == code) index = static_cast<int>(i);
        // Also clears the current button, even when the same group is selected again.
        SetCurrentGroupIndex(index);
        if (index >= 0) {
            ShowGroupView();
            CreateButtonPropertiesView();
        }
    }
    UpdateViews(HINT_ALL);
}

void CIRRS232Doc::OnProjectTreeContextMenu(TreeBuilder* tree, int x, int y)
{
    if (!tree) return;
    HTREEITEM item = ItemUnderRightClick(tree, x, y);
    if (!item) return;
    const int image = GetTreeImage(tree, item);
    // The root item has neither image, so it gets no menu.
    if (image == kImageGroups) AdapterWindows::Host().TrackPopup("Project - CodeGroups", x, y);
    else if (image == kImageGroup) AdapterWindows::Host().TrackPopup("Project - CodeGroup", x, y);
}

// ---- Buttons ------------------------------------------------------------------------------

void CIRRS232Doc::RemoveOrphanButtons()
{
    m_buttonBag.RebuildIndex();
    // Mark and sweep: each count goes to 0, the buttons of existing groups are set to 1, and what
    // is still 0 belongs to no group and is removed.
    for (const auto& r : m_buttonBag.Records()) r->m_nUseCount = 0;
    // The lookup also makes missing buttons, so after the sweep the bag holds 256 for each group,
    // 512 for two.
    for (const auto& g : m_groups)
        for (int c = 0; c < CodeGroup::kCommandCount; ++c) FindButton(g->code, static_cast<uint8_t>(c))->m_nUseCount = 1;
    // Gathered first, because removing a record changes the list being walked.
    std::vector<const CButtonData*> orphans;
    for (const auto& r : m_buttonBag.Records())
        if (r->m_nUseCount == 0) orphans.push_back(r.get());
    for (const CButtonData* r : orphans) {
        // Must happen before the removal, or the document would keep a pointer to a button that is
        // gone.
        if (r == m_pCurrentButtonData) m_pCurrentButtonData = nullptr;
        m_buttonBag.Remove(r);
    }
    m_buttonBag.RebuildIndex();
}

int CIRRS232Doc::GetTotalCommandCount() const
{
    int n = 0;
    // Counts the whole bag, so commands of a deleted group are included until RemoveOrphanButtons
    // has run.
    for (const auto& r : m_buttonBag.Records()) n += r->m_macro.GetSize();
    return n;
}

// Takes ownership of the command only on success; after a refusal the caller's pointer still holds
// it. A null command asks silently whether the key has room.
bool CIRRS232Doc::PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd)
{
    if (!key) return false;
    // A key with 63 commands takes one more, a key with 64 is refused. The test stands before the
    // null check so that the silent question gets the same answer.
    if (key->m_macro.GetSize() >= kMaxMacroCommands) {
        if (cmd) AfxMessageBox("(Error!) The maximum command limit has been reached.\t", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!cmd) return true;
    switch (cmd->m_nOpcode) {
    case kOpDelay:
        break;
    case kOpRs232:
        // Whatever model the command was made for, it is redirected to this adapter at sub-address
        // 0. Delays are kept unchanged.
        cmd->m_nTargetAddress = m_nProductCode;
        cmd->m_nSubAddress = 0;
        break;
    default:
        AfxMessageBox("This command type is not supported!\n\nThe keys of the KDA-1.0 send RS-232 commands "
                      "(and delays): place an RS-232 command of the Library pane, made there with a right click "
                      "on a model: \"New Commands\" > \"RS-232 Serial Commands\".",
                      MB_OK);
        return false;
    }
    key->m_macro.Add(std::move(cmd));
    return true;
}

bool CIRRS232Doc::AddCommand(std::unique_ptr<CJyCommand>& cmd)
{
    // Only a real command brings up this message; a null one goes on to PlaceOnCurrentKey.
    if (cmd && !m_pCurrentButtonData) {
        AfxMessageBox("No button is chosen to place the command on.\n\nChoose a code group in the project tree, then "
                      "one of its buttons in the list, and place the command again.",
                      MB_OK);
        return false;
    }
    return PlaceOnCurrentKey(cmd);
}

// All or nothing: the old macro is copied aside, and if one command is refused it comes back. A
// source of 65 commands fails on the last and leaves the key as before. The source must not be the
// key's own macro, which is emptied before the source is read.
bool CIRRS232Doc::PlaceCommands(CButtonData* key, const CMacro* macro)
{
    if (!key) return false;
    CMacro kept;
    key->m_macro.CopyTo(kept);
    // Emptied first, so that the limit in PlaceCommand counts only the new commands.
    key->m_macro.RemoveAll();
    // A null macro simply clears the key.
    if (!macro) return true;
    for (const auto& c : macro->Commands()) {
        std::unique_ptr<CJyCommand> clone = c->Clone();
        if (!clone || !PlaceCommand(key, clone)) {
            // The clones placed so far go, the macro is as it was.
            key->m_macro.RemoveAll();
            kept.CopyTo(key->m_macro);
            return false;
        }
    }
    return true;
}

void CIRRS232Doc::FillCommandList(ListSink* list)
{
    CommandListRules::FillRows(
        *this, list, [](const CJyCommand& cmd) { return CommandListRules::GetCommandImage(cmd.m_nOpcode); },
        [](const CJyCommand& cmd, std::string& text) {
            // Only RS-232 commands get their text here; for others the answer is false and text
            // stays untouched.
            if (cmd.m_nOpcode != kOpRs232) return false;
            text = Format("%s Add. %X RS-232", GetProductName(cmd.m_nTargetAddress).c_str(), cmd.m_nSubAddress);
            return true;
        });
}

void CIRRS232Doc::TestCommand(CJyCommand* cmd)
{
    if (cmd) TestCommandOnDevice(*cmd);
}

// The :: is needed, since the plain name would find this member, which takes no arguments.
int CIRRS232Doc::TestCurrentMacro() { return ::TestCurrentMacro(*this, MacroTestSteps{}); }

// ---- Template ---------------------------------------------------------------------------

void RegisterAdapterTemplate()
{
    // Makes a second call harmless: the document type is the key, and it is registered once.
    if (DocTemplates::FindByFileNewName(kDocumentType)) return;
    DocTemplates::Add(std::make_unique<CDocTemplate>(
        "untitled", kDocumentType, "Jy Tools Project (*.jtp)", ".jtp",
        [] { return std::unique_ptr<CDocument>(std::make_unique<CIRRS232Doc>()); }));
}

/*
 * Carries out the user's edits of the command library: new, changed, renamed and deleted brands,
 * components, models and commands. A handler takes the selected tree node or the current brand,
 * asks through dialogs, writes rows through m_bcm and m_cmd, and then either patches the node or
 * has the browser refill its tree. Both record sets belong to the browser and are shared by the
 * methods here, so the filter, sort and current row are whatever the last step left, and a step
 * must find its row or set its filter anew. Ids are gathered into a list before rows are edited,
 * because finding a row moves the set. Edits that must hold together across several rows run in
 * one CDbTransaction.
 */
#include "library/LibraryRecordEdits.h"

#include "commands/CJyCmd46.h"
#include "commands/CJyCmd47.h"
#include "commands/IrCapture.h"
#include "library/CommandLibrary.h"
#include "library/LibraryBrowser.h"
#include "library/LibraryPaneState.h"
#include "model/AppGlobals.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <map>

namespace {
// Counted in chars after trimming, so leading blanks use up none of it: a typed name of 35 keeps
// its first 30.
constexpr size_t kMaxName = 30;
// The second button, No, is the default, so pressing Enter by reflex deletes nothing.
const unsigned kConfirm = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// Matches the words anywhere in the name and in any case: "Tv Code Set 12" counts. RenameModel and
// OnDelete both refuse such a model.
bool IsDefaultModel(const std::string& model) { return ToUpper(model).find("CODE SET") != std::string::npos; }

// A command name typed into the "New Command" dialog.
std::string NewCommandName(const std::string& typed)
{
    std::string s = Trim(typed);
    if (s.size() > kMaxName) s.resize(kMaxName);
    // Unlike CleanName, this leaves '|' and '"' in the name as typed.
    return ToUpper(s);
}

bool ShowDbError(const CDbException& e)
{
    ReportDbError(e);
    return false;
}
} // namespace

// Brings a typed name to the form stored for brands, components and models, and for renamed
// commands: " tv|main " becomes "TV_MAIN". Blank input gives an empty string, which callers must
// test for before writing.
std::string CleanName(const std::string& text)
{
    std::string s = Trim(text);
    if (s.size() > kMaxName) s.resize(kMaxName);
    s = ToUpper(s);
    std::replace(s.begin(), s.end(), '|', '_');
    std::replace(s.begin(), s.end(), '"', '_');
    return s;
}

// Only references are kept, so the browser must outlive this object, and a query made here moves
// the browser's own sets.
LibraryRecordEdits::LibraryRecordEdits(LibraryBrowser& browser)
    : m_b(browser), m_bcm(browser.m_bcm), m_cmd(browser.m_cmd), m_tree(browser.m_libTree)
{
}

// ---- commands ------------------------------------------------------------------------------

void LibraryRecordEdits::OnCaptureIRCommand()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel || !sel->IsCommand() || sel->CmdType != 'F') return;
    // Copied now because the node may be gone once the capture and its preview have run; from here
    // the id alone identifies the command.
    const int32_t cmdId = sel->CmdID;
    const std::string name = sel->cmdName;
    CProgressScope progress(2, "IR Command Capture", "Capturing...");
    Bytes code;
    if (!CaptureIrCode(progress, code)) return;
    CJyCmd46 ir;
    ir.m_strName = name;
    ir.m_code = code;
    ir.m_nCarrier = CJyCmd46::kCarrierTimings;
    if (g_bAutoProto) ir.RecognizeIrProtocol();
    if (m_b.previewCapture) m_b.previewCapture(ir);
    // The preview may have let the tree change: find the record again.
    sel = nullptr;
    for (const auto& r : m_tree.Items())
        if (r->IsCommand() && r->CmdID == cmdId) sel = r.get();
    Bytes data;
    ir.Encode(data);
    // CMD_COMPLETE is written as the whole flags value, so CMD_DISTRIBUTED goes with the old code.
    // The row is written even when the tree no longer holds the command.
    if (!WriteCommandData(cmdId, data, CMD_COMPLETE)) return;
    // Null when the search by id found no node; then only the tree's copy is left alone.
    if (sel) {
        sel->Data = data;
        sel->CmdFlags = CMD_COMPLETE;
    }
    progress.Step();
    m_b.TreeChanged();
}

void LibraryRecordEdits::OnCommandProperties()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel || !sel->IsCommand()) return;
    std::unique_ptr<CJyCommand> cmd = m_b.BuildCommand(*sel);
    // Edit(false) must succeed and the opcode be one of the three below before Edit(true) runs. A
    // false from either call leaves row and node as they were.
    if (!cmd || !cmd->Edit(false)) return;
    const uint8_t op = cmd->GetOpcode();
    if (op != 'E' && op != 'F' && op != 'G') return;
    if (!cmd->Edit(true)) return;
    // The other bits are the row's own and stay.
    uint8_t flags = static_cast<uint8_t>((sel->CmdFlags & ~CMD_DISTRIBUTED) | CMD_COMPLETE);
    // For 'G' the complete bit follows the data: it is cleared with the distributed bit and set
    // again only when m_data is not empty. A complete command whose data was emptied thus becomes
    // incomplete.
    if (op == 'G') {
        auto* serial = dynamic_cast<CJyCmd47*>(cmd.get());
        // Kept as the starting values that OnNewSerialCommands loads for the next new command.
        if (serial) serial->SaveSerialDefaults();
        flags = static_cast<uint8_t>((sel->CmdFlags & ~(CMD_DISTRIBUTED | CMD_COMPLETE)) |
                                     (serial && !serial->m_data.empty() ? CMD_COMPLETE : 0));
    }
    Bytes data;
    cmd->Encode(data);
    // The row comes first and the node second, so after a failed write the tree still shows what
    // the library holds.
    if (!WriteCommandData(sel->CmdID, data, flags)) return;
    sel->Data = data;
    sel->CmdFlags = flags;
    m_b.TreeChanged();
}

// Stands m_cmd on the row and runs `change` between Edit and Update, so `change` should only set
// fields of m_cmd and not move it. False means the row was not found, which is not reported, or
// the write failed, which is; callers then leave the tree alone.
bool LibraryRecordEdits::EditCommandRow(int32_t cmdId, const std::function<void()>& change)
{
    if (!m_cmd.FindByCmdID(cmdId)) return false;
    try {
        m_cmd.Edit();
        change();
        m_cmd.Update();
    } catch (const CDbException& e) {
        // Takes the shared set out of edit mode, so the next user of m_cmd does not start inside a
        // half-made change.
        m_cmd.CancelUpdate();
        ShowDbError(e);
        return false;
    }
    return true;
}

bool LibraryRecordEdits::WriteCommandData(int32_t cmdId, const Bytes& data, uint8_t flags)
{
    return EditCommandRow(cmdId, [&] {
        m_cmd.m_Data = data;
        m_cmd.m_CmdFlags = flags;
    });
}

// Shared by the IR and serial handlers: `make` gets the cleaned name and supplies the type, data
// and flags, while the name and the owning BCMID are filled in here. Names are added one by one
// without a transaction, so if the third fails, the first two stay.
void LibraryRecordEdits::AddNewCommands(const char* title, const std::function<NewCommandRow(const std::string&)>& make)
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel || (sel->kind != LIB_NODE_MODEL && sel->kind != LIB_NODE_COMMAND)) return;
    std::vector<std::string> names;
    if (!Services::Dialogs().PromptNames(title, "New Command Name", "New Command List", false, names)) return;
    // Taken out of the node before the loop, since `make` may open a dialog and the refill at the
    // end replaces the tree.
    const int32_t bcmid = sel->BCMID;
    const std::string brand = sel->brand;
    try {
        for (const std::string& typed : names) {
            const std::string name = NewCommandName(typed);
            if (name.empty()) continue;
            // Called before AddNew, so m_cmd is not held in add mode while `make` shows a dialog.
            NewCommandRow row = make(name);
            m_cmd.AddNew();
            m_cmd.m_CmdName = name;
            m_cmd.m_BCMID = bcmid;
            m_cmd.m_CmdType = row.type;
            m_cmd.m_Data = std::move(row.data);
            m_cmd.m_CmdFlags = row.flags;
            m_cmd.Update();
        }
    } catch (const CDbException& e) {
        m_cmd.CancelUpdate();
        ReportDbError(e);
    }
    // Runs after a failure too, so the commands added before it appear.
    m_b.SelectBrand(brand);
}

void LibraryRecordEdits::OnNewIRCommands()
{
    AddNewCommands("New IR Commands", [](const std::string&) {
        // Flags 0 leave the command incomplete until OnCaptureIRCommand or OnCommandProperties
        // writes CMD_COMPLETE.
        return NewCommandRow{'F', {0x46, 0x00, 0x00, 0x00, 0x80}, 0};
    });
}

void LibraryRecordEdits::OnNewSerialCommands()
{
    AddNewCommands("New RS-232 Serial Commands", [](const std::string& name) {
        CJyCmd47 serial;
        serial.m_strName = name;
        serial.LoadSerialDefaults();
        serial.Edit(true);
        // Saved inside the loop over the names, so the second command of a list opens with the
        // settings just entered for the first.
        serial.SaveSerialDefaults();
        NewCommandRow row{'G', {}, 0};
        serial.Encode(row.data);
        // The same rule as in OnCommandProperties: without data the command is not complete.
        row.flags = serial.m_data.empty() ? 0 : CMD_COMPLETE;
        return row;
    });
}

// ---- brands, components, models ------------------------------------------------------------

void LibraryRecordEdits::OnNewBrand()
{
    std::string text;
    if (!Services::Dialogs().Prompt("Add New Brand", "Enter name of new Brand:", text)) return;
    const std::string name = CleanName(text);
    if (name.empty()) return;
    m_bcm.AddBrand(name);
    // The list is read again first, so that SelectBrand can find the new name in it.
    m_b.FillBrands();
    m_b.SelectBrand(name);
}

void LibraryRecordEdits::OnNewComponent()
{
    const std::string brand = m_b.CurrentBrand();
    // Components live under a brand: without one there is nowhere to put it.
    if (brand.empty()) return;
    std::string text;
    if (!Services::Dialogs().Prompt("Add New Component", "Enter name of new component:", text)) return;
    const std::string name = CleanName(text);
    if (name.empty()) return;
    // The touch-panel wizard finds a component by its type.
    uint8_t type = ProposeComponentType(name);
    // `type` goes in as the proposal and comes back as the choice. Refusing ends here, before any
    // row exists; with no chooser set, the proposal is stored.
    if (m_b.chooseComponentType && !m_b.chooseComponentType(name, type)) return;
    if (!m_bcm.AddComponent(brand, name)) return;
    // AddComponent stands on the component row.
    const int32_t id = m_bcm.m_BCMID;
    // Runs its own query on m_bcm and so leaves the new row; the id had to be read before this.
    StoreComponentType(brand, name, type);
    // Noted before SelectBrand, so the tree it builds can already show the node open. The row's
    // own flag is not written here.
    LibraryTreeCache::PaneState().NoteExpanded(id, true);
    m_b.SelectBrand(brand);
}

void LibraryRecordEdits::OnNewModel()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel || sel->kind != LIB_NODE_COMPONENT) return;
    const std::string brand = sel->brand, component = sel->component;
    const int32_t componentId = sel->BCMID;
    std::string text;
    if (!Services::Dialogs().Prompt("Add New Model", "Enter name of new Model:", text)) return;
    const std::string name = CleanName(text);
    if (name.empty()) return;
    const int id = m_bcm.AddModel(brand, component, name);
    // A negative id means no model was added, so there is nothing to type, expand or show.
    if (id < 0) return;
    // A model is of its component's type.
    const int type = ComponentTypeOf(componentId);
    // ComponentTypeOf left m_bcm on the component row, so the model must be found again before its
    // type is compared or changed. A type of -1 (component not found) leaves the model as AddModel
    // made it.
    if (type >= 0 && m_bcm.FindByBCMID(id) && m_bcm.m_ComponentType != type) {
        try {
            m_bcm.Edit();
            m_bcm.m_ComponentType = static_cast<uint8_t>(type);
            m_bcm.Update();
        } catch (const CDbException& e) {
            m_bcm.CancelUpdate();
            ReportDbError(e);
        }
    }
    LibraryTreeCache::PaneState().NoteExpanded(id, true);
    m_b.SelectBrand(brand);
}

// Returns int so that -1, for a missing row or one that is not a component, cannot be mistaken for
// a uint8_t type. Leaves m_bcm on the row it looked up.
int LibraryRecordEdits::ComponentTypeOf(int32_t componentBcmid)
{
    if (!m_bcm.FindByBCMID(componentBcmid) || m_bcm.m_RecordType != BCM_COMPONENT) return -1;
    return m_bcm.m_ComponentType;
}

// Gives the component row and its models one type in one transaction, so they cannot end up with
// different types when a write fails halfway.
bool LibraryRecordEdits::StoreComponentType(const std::string& brand, const std::string& component, uint8_t type)
{
    try {
        CDbTransaction t(g_libraryDb);
        m_bcm.m_filter.Clear();
        // The range takes in component and model rows with one query; it relies on BCM_COMPONENT
        // being the lower of the two values.
        m_bcm.m_filter.Eq("Brand", brand).Eq("Component", component).Ge("RecordType", BCM_COMPONENT).Le("RecordType", BCM_MODEL);
        if (m_bcm.Query() < 0) return false;
        // Rows already of the type are left out: with stored types 2, 2 and 5 and a new type of 2,
        // only the third is edited.
        std::vector<int32_t> ids;
        for (; !m_bcm.IsEOF(); m_bcm.MoveNext())
            if (m_bcm.m_ComponentType != type) ids.push_back(m_bcm.m_BCMID);
        EditRows(ids, [&] { m_bcm.m_ComponentType = type; });
        t.Commit();
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ReportDbError(e);
        return false;
    }
    return true;
}

void LibraryRecordEdits::OnComponentType()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel || sel->kind != LIB_NODE_COMPONENT || !m_b.chooseComponentType) return;
    const std::string brand = sel->brand, component = sel->component;
    const int stored = ComponentTypeOf(sel->BCMID);
    if (stored < 0) return;
    // A type outside the wizard's (a library file's own) is shown as the name proposes.
    uint8_t type = stored < kComponentTypeCount ? static_cast<uint8_t>(stored) : ProposeComponentType(component);
    if (!m_b.chooseComponentType(component, type)) return;
    // The models change along with the component. Labels are built from name and comment, so they
    // stay right without a refill.
    StoreComponentType(brand, component, type);
}

void LibraryRecordEdits::OnEditComment()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel || (sel->kind != LIB_NODE_COMPONENT && sel->kind != LIB_NODE_MODEL)) return;
    if (!m_bcm.FindByBCMID(sel->BCMID)) return;
    // Read from the row, not from the label, where name and comment are joined.
    std::string text = m_bcm.m_Comments;
    if (!Services::Dialogs().Prompt("Edit Comments", "Enter new comment:", text)) return;
    // The prompt ran a loop: the set may have moved.
    if (!m_bcm.FindByBCMID(sel->BCMID)) return;
    try {
        m_bcm.Edit();
        // Stored as typed, without CleanName; an empty answer clears the comment.
        m_bcm.m_Comments = text;
        m_bcm.Update();
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ShowDbError(e);
        return;
    }
    // Only this label is rebuilt, so the tree keeps its place and its open nodes.
    m_tree.Builder()->SetItemText(sel->item,
                        LibraryNodeLabel(sel->kind == LIB_NODE_COMPONENT ? sel->component : sel->model, text));
    m_b.TreeChanged();
}

void LibraryRecordEdits::OnRename()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel) return;
    switch (sel->kind) {
    case LIB_NODE_COMPONENT: RenameComponent(*sel); break;
    case LIB_NODE_MODEL: RenameModel(*sel); break;
    case LIB_NODE_COMMAND: RenameCommand(*sel); break;
    default: break;
    }
}

// Asks until the cleaned name is not blank and `check` takes it; false when
// the user cancels or the check gives up.

bool LibraryRecordEdits::PromptForName(const char* title, const char* prompt, const char* blankMessage,
                                   const std::string& current, std::string& name,
                                   const std::function<NameAnswer(const std::string&)>& check)
{
    // Declared outside the loop, so a refused name is offered again for correction instead of the
    // old one. `name` may hold a refused candidate on return; use it only when the result is true.
    std::string text = current;
    for (;;) {
        if (!Services::Dialogs().Prompt(title, prompt, text)) return false;
        name = CleanName(text);
        if (name.empty()) {
            AfxMessageBox(blankMessage);
            continue;
        }
        switch (check(name)) {
        case NameAnswer::Take: return true;
        case NameAnswer::Abort: return false;
        // Leaves the switch only; the for loop then prompts again.
        case NameAnswer::AskAgain: break;
        }
    }
}

// Changes each of these brand/component/model rows through `change`, one
// row at a time (the list was read first: editing moves the record set).
void LibraryRecordEdits::EditRows(const std::vector<int32_t>& ids, const std::function<void()>& change)
{
    // Rows that have gone since the list was made are passed over. Exceptions go through to the
    // caller, which has to cancel the update and owns any transaction.
    for (int32_t rowId : ids) {
        if (!m_bcm.FindByBCMID(rowId)) continue;
        m_bcm.Edit();
        change();
        m_bcm.Update();
    }
}

void LibraryRecordEdits::RenameComponent(LibraryTreeItem& sel)
{
    // Copied because SelectBrand at the end refills the tree that `sel` is part of.
    const std::string brand = sel.brand, oldName = sel.component;
    const int32_t id = sel.BCMID;
    std::string name;
    const bool named = PromptForName("Rename Component", "Enter new component name:",
                                     "Component names cannot be blank! Please enter a name!", oldName, name,
                                     [&](const std::string& candidate) {
        m_bcm.m_filter.Clear();
        // The component's own row is excluded, so entering its present name again is not a
        // duplicate. A duplicate the user accepts is returned as Take, and the merge follows
        // below.
        m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand).Eq("Component", candidate).Ne("BCMID", id);
        const int n = m_bcm.Query();
        if (n < 0) return NameAnswer::Abort;
        if (n > 0 && AfxMessageBox("Duplicate component found\n\nDo you want to merge components?",
                                   MB_YESNO | MB_ICONQUESTION) != IDYES)
            return NameAnswer::AskAgain;
        return NameAnswer::Take;
    });
    if (!named) return;
    try {
        // Renaming, dropping the second component row, folding models and aligning types are one
        // change; committed in part, they would leave a half-merged component.
        CDbTransaction t(g_libraryDb);
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("Brand", brand).Eq("Component", oldName);
        if (m_bcm.Query() < 0) return;
        // Models carry their component's name in their own rows, so they are renamed along with
        // it; otherwise they would no longer be found under it.
        std::vector<int32_t> ids;
        for (; !m_bcm.IsEOF(); m_bcm.MoveNext())
            if (m_bcm.m_RecordType == BCM_COMPONENT || m_bcm.m_RecordType == BCM_MODEL) ids.push_back(m_bcm.m_BCMID);
        EditRows(ids, [&] { m_bcm.m_Component = name; });
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand).Eq("Component", name);
        m_bcm.m_strSort = "BCMID";
        const int n = m_bcm.Query(true);
        // The sort stays with the shared set until cleared and would order later queries as well.
        m_bcm.m_strSort.clear();
        // More than one row means the new name was already taken and the user agreed to merge.
        // Models belong to a component by brand and name, not by its id, so removing one of the
        // rows orphans none.
        if (n > 1) m_bcm.Delete();
        // Has to follow the renaming: it looks for the models under the new name, where both
        // components' models now stand together.
        FoldEqualModels(brand, name);
        // Merged models take the type of the component they are under now.
        if (n > 1) {
            // Queried again to stand on the component row that is left, whose type then decides.
            m_bcm.m_filter.Clear();
            m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand).Eq("Component", name);
            if (m_bcm.Query() > 0) {
                const uint8_t type = m_bcm.m_ComponentType;
                m_bcm.m_filter.Clear();
                m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", name).Ne("ComponentType", type);
                std::vector<int32_t> models;
                if (m_bcm.Query() > 0)
                    for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) models.push_back(m_bcm.m_BCMID);
                EditRows(models, [&] { m_bcm.m_ComponentType = type; });
            }
        }
        t.Commit();
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ReportDbError(e);
    }
    m_b.SelectBrand(brand);
}

// Joins models of the same name under one component: the duplicates' commands move to the kept
// model and the duplicates are deleted. It has no transaction or catch of its own and relies on
// RenameComponent for both.
void LibraryRecordEdits::FoldEqualModels(const std::string& brand, const std::string& component)
{
    m_bcm.m_filter.Clear();
    m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", component);
    // Within a name the lowest BCMID comes first and so is the one kept.
    m_bcm.m_strSort = "Model, BCMID";
    const int n = m_bcm.Query();
    m_bcm.m_strSort.clear();
    if (n <= 0) return;
    std::vector<std::pair<int32_t, int32_t>> folds;   // duplicate, kept
    std::map<std::string, int32_t> kept;
    for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) {
        // emplace does not overwrite, so the first id stays. Equal models 5, 9 and 14 give the
        // folds (9, 5) and (14, 5). Names are compared exactly, case included.
        auto [it, fresh] = kept.emplace(m_bcm.m_Model, m_bcm.m_BCMID);
        if (!fresh) folds.emplace_back(m_bcm.m_BCMID, it->second);
    }
    // Commands move before their model row is deleted, or they would point to a BCMID that no
    // longer exists. Commands of equal name are not joined; the kept model then holds both.
    for (const auto& [dup, keep] : folds) {
        m_cmd.m_filter.Clear();
        m_cmd.m_filter.Eq("BCMID", dup);
        if (m_cmd.Query() > 0) {
            // Listed first because giving a row a new BCMID takes it out of the very filter being
            // walked.
            std::vector<int32_t> cmds;
            for (; !m_cmd.IsEOF(); m_cmd.MoveNext()) cmds.push_back(m_cmd.m_CmdID);
            for (int32_t c : cmds) {
                if (!m_cmd.FindByCmdID(c)) continue;
                m_cmd.Edit();
                m_cmd.m_BCMID = keep;
                m_cmd.Update();
            }
        }
        if (m_bcm.FindByBCMID(dup)) m_bcm.Delete();
    }
}

void LibraryRecordEdits::RenameModel(LibraryTreeItem& sel)
{
    if (IsDefaultModel(sel.model)) {
        AfxMessageBox("This model is part of the default library and cannot be renamed!");
        return;
    }
    const std::string brand = sel.brand, component = sel.component, oldName = sel.model;
    std::string name;
    const bool named = PromptForName("Rename model", "Enter new model name:",
                                     "Model names cannot be blank! Please enter a name!", oldName, name,
                                     [&](const std::string& candidate) {
        m_bcm.m_filter.Clear();
        m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", component).Eq("Model", candidate);
        const int n = m_bcm.Query();
        if (n < 0) return NameAnswer::Abort;
        // Unlike components, models are not merged on a rename: a name in use is refused and asked
        // for again.
        if (n > 0) {
            AfxMessageBox("Duplicate model found. Please choose a different name!");
            return NameAnswer::AskAgain;
        }
        return NameAnswer::Take;
    });
    if (!named) return;
    try {
        m_bcm.m_filter.Clear();
        // Found by name rather than by the node's id, so equal models under this component are
        // renamed together.
        m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", brand).Eq("Component", component).Eq("Model", oldName);
        if (m_bcm.Query() < 0) return;
        std::vector<int32_t> ids;
        for (; !m_bcm.IsEOF(); m_bcm.MoveNext()) ids.push_back(m_bcm.m_BCMID);
        EditRows(ids, [&] { m_bcm.m_Model = name; });
    } catch (const CDbException& e) {
        m_bcm.CancelUpdate();
        ReportDbError(e);
    }
    // The user stays where they were in the tree, the renamed model in view.
    m_b.RefillTreeKeepingTopRow();
    // The refill replaces the nodes, so the model is looked up by its new name and `sel` is not
    // used any more.
    m_tree.SelectModelNode(component, name);
    m_b.TreeChanged();
}

void LibraryRecordEdits::RenameCommand(LibraryTreeItem& sel)
{
    std::string name;
    // The check accepts any name, so two commands may share one; PromptForName still refuses a
    // blank.
    if (!PromptForName("Rename Command", "Enter new command name:",
                       "Command names cannot be blank! Please enter a name!", sel.cmdName, name,
                       [](const std::string&) { return NameAnswer::Take; }))
        return;
    // The comparison is with the cleaned name: "POWER" entered again changes nothing and keeps
    // CMD_DISTRIBUTED, while a stored "Power" becomes "POWER" and counts as a rename.
    if (name == sel.cmdName) return;
    const bool changed = EditCommandRow(sel.CmdID, [&] {
        m_cmd.m_CmdName = name;
        // A library merge may replace a command that is unchanged from the distribution; without
        // the bit, the user's renamed one no longer counts as such.
        m_cmd.m_CmdFlags &= static_cast<uint8_t>(~CMD_DISTRIBUTED);
    });
    if (!changed) return;
    sel.cmdName = name;
    sel.CmdFlags &= static_cast<uint8_t>(~CMD_DISTRIBUTED);
    m_tree.Builder()->SetItemText(sel.item, name);
    m_b.TreeChanged();
}

void LibraryRecordEdits::OnDelete()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel) return;
    if (sel->kind == LIB_NODE_COMPONENT) {
        m_bcm.m_filter.Clear();
        // Models are tied to the component by name only, so deleting it while some remain would
        // leave them without a parent.
        m_bcm.m_filter.Eq("RecordType", BCM_MODEL).Eq("Brand", sel->brand).Eq("Component", sel->component);
        const int n = m_bcm.Query();
        if (n < 0) return;
        if (n > 0) {
            AfxMessageBox("This component has models associated with it. Therefore, it cannot be deleted.");
            return;
        }
        if (AfxMessageBox("This component will be deleted!  Continue?", kConfirm) != IDYES) return;
        const std::string brand = sel->brand;
        try {
            // A row already gone is no error; the refill below then drops its node.
            if (m_bcm.FindByBCMID(sel->BCMID)) m_bcm.Delete();
        } catch (const CDbException& e) {
            ReportDbError(e);
        }
        m_b.SelectBrand(brand);
    } else if (sel->kind == LIB_NODE_MODEL) {
        if (IsDefaultModel(sel->model)) {
            AfxMessageBox("This model is part of the default library and cannot be deleted!");
            return;
        }
        if (AfxMessageBox("This model, and all commands associated with it, will be deleted!  Continue?", kConfirm) !=
            IDYES)
            return;
        const std::string brand = sel->brand;
        try {
            // The commands and their model go together or not at all, so a failure cannot leave a
            // model stripped of its commands.
            CDbTransaction t(g_libraryDb);
            m_cmd.m_filter.Clear();
            m_cmd.m_filter.Eq("BCMID", sel->BCMID);
            m_cmd.Requery();
            m_cmd.DeleteAll();
            m_bcm.m_filter.Clear();
            m_bcm.m_filter.Eq("BCMID", sel->BCMID);
            m_bcm.Requery();
            m_bcm.DeleteAll();
            t.Commit();
        } catch (const CDbException& e) {
            ReportDbError(e);
        }
        m_b.SelectBrand(brand);
    } else if (sel->kind == LIB_NODE_COMMAND) {
        // Type 'E' commands are refused whatever model they are under.
        if (sel->CmdType == 'E') {
            AfxMessageBox("This command is part of the default library and cannot be deleted!");
            return;
        }
        if (AfxMessageBox("This command will be deleted!  Continue?", kConfirm) != IDYES) return;
        if (!m_cmd.FindByCmdID(sel->CmdID)) return;
        try {
            m_cmd.Delete();
        } catch (const CDbException& e) {
            ShowDbError(e);
            return;
        }
        // Reached only once the row is deleted, so a failed delete keeps the node. `sel` must not
        // be used after this.
        m_tree.Remove(sel);
        m_b.TreeChanged();
    }
}

void LibraryRecordEdits::OnDeleteBrand()
{
    const std::string brand = m_b.CurrentBrand();
    if (brand.empty() || !m_b.IsReady()) return;
    m_bcm.m_filter.Clear();
    m_bcm.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Brand", brand);
    const int n = m_bcm.Query();
    if (n < 0) return;
    if (n > 0) {
        AfxMessageBox("This brand has components associated with it. Therefore, it cannot be deleted.");
        return;
    }
    if (AfxMessageBox("This brand will be deleted!  Continue?", kConfirm) != IDYES) return;
    // The list joins spellings that differ in case: they all go.
    m_bcm.m_filter.Clear();
    // The filter takes all brand rows because case is ignored in the comparison below: with "ABC"
    // chosen, a row "Abc" goes too.
    m_bcm.m_filter.Eq("RecordType", BCM_BRAND);
    try {
        std::vector<int32_t> ids;
        if (m_bcm.Query() > 0)
            for (; !m_bcm.IsEOF(); m_bcm.MoveNext())
                if (EqualsNoCase(m_bcm.m_Brand, brand)) ids.push_back(m_bcm.m_BCMID);
        // Deleted from a finished list, since finding and deleting rows would disturb the walk
        // over the query.
        for (int32_t id : ids) {
            if (m_bcm.FindByBCMID(id)) m_bcm.Delete();
        }
    } catch (const CDbException& e) {
        ReportDbError(e);
    }
    m_b.m_brands.erase(m_b.m_brands.begin() + m_b.m_nBrand);
    // The old index would now mean another brand: with the second of four erased, index 1 is the
    // former third.
    m_b.m_nBrand = -1;
    m_tree.Clear();
    // The first remaining brand is opened; when none is left there is nothing to select, so the
    // listener is told directly.
    if (!m_b.m_brands.empty())
        m_b.OnSelchangeBrand(0);
    else if (m_b.onBrandsChanged)
        m_b.onBrandsChanged();
    m_b.TreeChanged();
}

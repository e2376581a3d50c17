#pragma once
// Base of every project document: the installation header, the key bag, the
// current key and modes, the first part of every project file, whole-document
// undo, versioned project file names, and the hooks through which views,
// pages, lists and the application reach a project of any device model.
// Longer than most headers: it declares the hooks of every family in one
// place, each with its default.
#include "model/CButtonBag.h"
#include "model/CSnapshotUndo.h"
#include "model/CUpdateHint.h"
#include "model/ProjectOpenSequence.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CView.h"
#include "platform/doc/ImageListSink.h"
#include "platform/doc/ListSink.h"
#include "platform/doc/SetupPage.h"
#include "platform/doc/TreeBuilder.h"
#include "platform/services/Services.h"
#include "platform/doc/CmdTarget.h"

#include <memory>
#include <span>
#include <string>

class CPainter;
class CJyPSource;
class CJyPZone;

// Command and status-pane ids of the base document (ID_EDIT_UNDO,
// ID_EDIT_REDO, ID_INDICATOR_STATUS1/2, ID_INDICATOR_MODIFIED) are the
// framework's, shared with the windows.
#include "platform/doc/CommandIds.h"

enum : unsigned {
    IDR_MAINFRAME_TOOLBAR = 172,   // the toolbar without a project
    ID_TOGGLE_TEST_MODE = 32900,   // "Test Command/Macro"
    ID_PROJECT_INSTALLATION_INFO = 32864,
};

// The six values of "Project's Installation Information".
struct InstallationInfo {
    int64_t date = 0;
    std::string companyName, contactName, phoneNumber, clientName, clientPhone;
};

// The dialog that edits them; the windows install theirs. Without one the
// headless default cancels.
class InstallInfoDialog {
public:
    virtual ~InstallInfoDialog() = default;
    virtual bool Run(InstallationInfo& info) = 0;   // false on Cancel
};

namespace DocumentDialogs {
InstallInfoDialog* InstallInfo();   // null: none installed
void Install(InstallInfoDialog* dialog);   // not owned
} // namespace DocumentDialogs

// What a project tree offers beyond a tree: its map from model objects to
// items (rebuilt with the tree, so no handle outlives a refill), the bold
// markers of the current element and unit, and the items of the last drag.
class ProjectTreeView {
public:
    virtual ~ProjectTreeView() = default;
    virtual void MapObject(const void* object, HTREEITEM item) = 0;
    virtual void ClearObjectMap() = 0;
    virtual HTREEITEM FindItemOfObject(const void* object) const = 0;
    virtual void SetBoldItem(HTREEITEM item) = 0;
    virtual void SetBoldUnitItem(HTREEITEM item) = 0;
    virtual HTREEITEM GetDragSource() const = 0;
    virtual HTREEITEM GetDropTarget() const = 0;
    // A point of the tree's client area on the screen (popups open there).
    virtual void ClientToScreen(int& /*x*/, int& /*y*/) const {}
    // Whether a screen point lies on no item; a tree without geometry has
    // no blank space.
    virtual bool IsBlankAtScreenPoint(int /*x*/, int /*y*/) const { return false; }
};

// The item a right click at screen point (x, y) is on (the tree selects it
// on the press); null over the tree's blank space.
HTREEITEM ItemUnderRightClick(const TreeBuilder* tree, int x, int y);

// A document whose zones carry virtual button lists: what the key list
// view needs of it beyond the base document.
class VirtualButtonHost {
public:
    virtual ~VirtualButtonHost() = default;
    // The current zone's current source, -1 without one.
    virtual int GetCurrentSourceIndex() = 0;
    // One row per item of that source's list, the item's command id as data.
    virtual void FillVirtualButtonList(ListSink* list) = 0;
};

// Also a command target: the shell's routing asks the open document for the
// commands of its model's menus, toolbars and popups.
class CJyDocument : public CDocument, public CSnapshotUndo, public CCmdTarget {
    DECLARE_DYNCREATE(CJyDocument)
public:
    CJyDocument();
    ~CJyDocument() override;

    // The container part of the project file; device documents call it
    // first and then write or read their own part.
    void Serialize(CArchive& ar) override;
    // true: an undo checkpoint first (every time), then the flag.
    void SetModifiedFlag(bool modified = true) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void OnCloseDocument() override;
    void DeleteContentsOnClose() override;
    bool DoSave(const std::string& path, bool replace = true) override;

    // The document-type string of the file: the template's file-new name.
    std::string GetDocumentType() const;

    // Undo and Redo commands and their enable rules.
    void OnEditUndo();
    void OnEditRedo();
    bool IsUndoEnabled() const { return CanUndo(); }
    bool IsRedoEnabled() const { return CanRedo(); }
    // Test mode: while on, a chosen key or event runs its macro on the device.
    void OnToggleTestMode() { m_bTestMode = !m_bTestMode; }
    bool IsTestModeChecked() const { return m_bTestMode; }
    // "Installation Information": OK stores the values, keeps the installer's
    // three for the next project and marks the document modified.
    void OnInstallationInfo();
    // Texts of the status panes 32944, 32945 and 32946.
    std::string GetPaneText(unsigned paneId) const;

    // ---- Document hooks -------------------------------------------------
    // Commands handed to AddCommand and PlaceCommand: on true the document
    // has taken the object out of `cmd`; on false `cmd` still holds it (and
    // the caller's pointer deletes it). A null command for PlaceCommand only
    // asks whether the key can take one more.
    virtual int PrintProject(CPainter* printer);
    virtual void OnAppIdle();
    virtual bool DoPromptFileName(std::string& name, unsigned titleId, uint32_t flags, bool open, CDocTemplate* tmpl);
    virtual CView* OpenViewInChildFrame(const CRuntimeClass* viewClass, unsigned resourceId);
    virtual CView* OpenViewInLimitFrame(const CRuntimeClass* viewClass, unsigned resourceId);
    virtual CView* FindView(const CRuntimeClass* viewClass) const;
    virtual void TestCommand(CJyCommand* cmd);
    virtual bool PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd);
    virtual bool AddCommand(std::unique_ptr<CJyCommand>& cmd);
    // Clones of the macro's commands into the key, all or nothing.
    virtual bool PlaceCommands(CButtonData* key, const CMacro* macro);
    virtual void FillCommandList(ListSink* list);
    virtual void SelectEvent(uint32_t packedKey);
    virtual void FillEventsTree(TreeBuilder* tree);
    virtual void ApplyGalleryImage(uint32_t imageId);
    virtual void FillImageGallery(ImageListSink* gallery);
    virtual void FillProjectTree(TreeBuilder* tree);
    virtual void OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item);
    virtual void OnProjectTreeDrop(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM target, int x, int y);
    virtual void OnProjectTreeContextMenu(TreeBuilder* tree, int x, int y);
    virtual void OnProjectTreeCopy(TreeBuilder* tree, HTREEITEM item);
    virtual void OnProjectTreePaste(TreeBuilder* tree, HTREEITEM item);
    virtual HTREEITEM GetProjectTreeDropTarget(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM over);
    virtual void FillSetupPage(SetupPage* page, unsigned dialogId);
    virtual void ApplySetupPage(SetupPage* page, unsigned dialogId);
    virtual int FindFreeCommandId(int zone, int source, bool create);
    virtual int HitTestKeypad(CView* view, int x, int y);
    virtual void DrawKeypad(CPainter* painter, CView* view);
    virtual void SwapKeys(CJyPZone* zone, int keyA, int keyB);
    virtual CJyPZone* GetCurrentZone();
    virtual CButtonData* GetCurrentButtonData() const;
    virtual CMacro* GetCurrentMacro();
    virtual CButtonData* FindOrCreateButtonData(int zone, int source, int tier, int key, bool create);
    virtual CButtonData* SelectButtonData(int zone, int source, int tier, int key);
    virtual int GetEditMode() const;
    virtual void SetEditMode(int mode);
    // While the user pauses: one editing window its edit mode does not show
    // made out of sight, to wait for the first mode that does; false when
    // none is left to make.
    virtual bool MakeWindowToWait();
    virtual int TestCurrentMacro();
    virtual void RemoveOrphanButtons();
    virtual bool IsSourceKey(int zone, int key);
    virtual bool MoveVirtualButton(int from, int to);

    // ---- File New and Open --------------------------------------------------
    // A device document answers OnNewDocument and OnOpenDocument with
    // ProjectOpenSequence, which calls these in its order.
    virtual void MakeNewProject() {}   // New: the empty project, before its windows
    virtual void ProjectRead() {}      // Open: the project as read, before its windows
    // The project's panes and windows; true once they are there (headless:
    // none can be, still true).
    virtual bool CreateViews() { return true; }
    // The last change to the project before its first undo step, which holds
    // the project as it is shown (an opened file upgraded, swept and on the
    // part the user edits first).
    virtual void BeforeFirstUndoStep(ProjectStart) {}
    // The views told of the whole project once it is there.
    virtual void ShowWholeProject() { UpdateViews(HINT_ALL); }

    // ---- Other operations -------------------------------------------------
    // Tells every view what changed (flags of CUpdateHint, no rectangle).
    virtual void UpdateViews(uint32_t flags);
    bool SetCurrentTier(int tier);
    // The page of that class in this document's tabbed setup window, or null.
    SetupPage* FindSetupPage(const CRuntimeClass* pageClass) const;
    // Switches the main toolbar to the model's.
    void LoadModelToolBar();
    // A project file dialog through the file dialog service: the projects
    // folder, the template's filter and default extension. Device documents
    // use it for their DoPromptFileName.
    bool PromptForProjectFile(std::string& name, unsigned titleId, bool open, CDocTemplate* tmpl);
    // Undo checkpoints count the document as saved when they equal the
    // bytes of the last save or load.
    bool MatchesSavedState(const Snapshot& state) const
    {
        return m_bHaveSavedState && SameSnapshot(state, m_savedState);
    }

    // ---- Fields -------------------------------------------------------------
    std::string m_strClientName;
    std::string m_strClientPhone;
    std::string m_strCompanyName;
    std::string m_strContactName;
    std::string m_strPhoneNumber;
    int64_t m_timeCreated = 0;
    CButtonBag m_buttonBag;
    std::string m_strModelName;
    int m_nEditMode = -1;
    bool m_bTestMode = false;
    uint8_t m_nCodeGroup = 0;
    int m_nCurrentTier = 0;
    CButtonData* m_pCurrentButtonData = nullptr;
    std::string m_strStatusText2;
    std::string m_strStatusText1;

protected:
    // A command for the current key, placed by the model's rules; once it is
    // placed the views hear of the changed macro and the change is an undo
    // step.
    bool PlaceOnCurrentKey(std::unique_ptr<CJyCommand>& cmd);
    // After an edit of a key's macro: the views, then the undo step.
    void MacroChanged();
    // Makes the current key the zone's power-off key on that keypad, or
    // takes it back; such a key needs priority on and cannot stay the mute key.
    void ToggleZonePowerOffKey(CJyPZone& zone, int keypadType);
    void OnCheckPoint(const Snapshot& snapshot, bool first) override;
    void OfferForReuse(ObjectRecycler& recycler) override;
    // Around an undo or redo step, which reloads the project: where the user
    // works (a device document's current element and key) is taken before
    // the step and brought back after it where the project still has it.
    virtual void RememberPlace() {}
    virtual void ReturnToPlace() {}
    // Where the user works when a snapshot is taken, as far as it shapes
    // the snapshot (a multi-zone project's current unit); 0 elsewhere.
    virtual int SnapshotViewpoint() const { return 0; }
    // Whether the project after an undo or redo step is the one its file
    // holds; `savedViewpoint` is the viewpoint of the saved state.
    virtual bool StepMatchesSavedState(const Snapshot& state, int /*savedViewpoint*/)
    {
        return MatchesSavedState(state);
    }

    // For documents whose snapshots come in pieces. While set, Serialize
    // writes and reads only the small parts of the document: the key bag
    // (and a device document's zones and units) are pieces of their own.
    bool m_bSnapshotHead = false;
    // The key records of `bag` in runs, each a piece of `kind` counting its
    // records. A run ends where a record's address says so (or after 64
    // records), so an edit changes the run it falls in and no other.
    static void StoreKeyPieces(const CButtonBag& bag, uint32_t kind, Snapshot& out);
    // Those runs, records [first, last) each, and one of them as its piece.
    // Pieces of several runs may be written at once on several threads:
    // each reads only its own records.
    struct KeyRun {
        size_t first = 0, last = 0;
    };
    static std::vector<KeyRun> KeyRunsOf(const CButtonBag& bag);
    static SnapshotPiecePtr StoreKeyRun(const CButtonBag& bag, KeyRun run, uint32_t kind);
    // A bag or project of at least this many records writes its pieces on
    // several threads; a smaller one is done before they would start.
    static constexpr size_t kParallelPieceRecords = 512;
    // Brings `bag`, whose runs as it stands are `current`, to the records of
    // `target`: the runs both share at the start and at the end stay, the
    // records between are read from `target`.
    // Answers which records were read: [first, oldLast) before, [first,
    // newLast) now, of a bag whose generation was `before`.
    struct KeyRestore {
        uint64_t before = 0;
        size_t first = 0, oldLast = 0, newLast = 0;
    };
    static KeyRestore RestoreKeyPieces(CButtonBag& bag, std::span<const SnapshotPiecePtr> target,
                                       std::span<const SnapshotPiecePtr> current);

    // What the records of a bag looked like at one moment. Only a checkpoint
    // follows an edit, so between a checkpoint (or an undo step) and the next
    // step the bag changes only by what no step records: a key selected
    // raises its use count. A bag of the same generation whose records still
    // match is what it was then.
    class KeyStamps {
    public:
        void Clear()
        {
            m_generation = 0;
            m_stamps.clear();
        }
        void Take(const CButtonBag& bag);
        // Whether records [first, last) of the bag are still as taken.
        bool Hold(const CButtonBag& bag, size_t first, size_t last) const;
        bool Hold(const CButtonBag& bag) const { return Hold(bag, 0, m_stamps.size()); }
        // Retakes records [first, last) of the bag, of the same generation.
        void Retake(const CButtonBag& bag, size_t first, size_t last);
        // The bag, taken at `before`, had its records [first, oldLast) put
        // in place of [first, newLast) since: only those are taken, the
        // others keep their stamps (all are taken when the stamps were not
        // of `before`).
        void Splice(const CButtonBag& bag, uint64_t before, size_t first, size_t oldLast, size_t newLast);
        uint64_t Generation() const { return m_generation; }

    private:
        // Read from the record alone: the macro's list is known by its
        // edit count, never read.
        struct Stamp {
            const CButtonData* record = nullptr;
            uint32_t edits = 0;
            uint32_t flags = 0;
            uint16_t key = 0;
            uint8_t zone = 0, source = 0, tier = 0;
            uint8_t uses = 0;
            bool operator==(const Stamp&) const = default;
        };
        static Stamp Of(const CButtonData& r);
        uint64_t m_generation = 0;   // none
        std::vector<Stamp> m_stamps;
    };
    // The key pieces of a bag as last written or read, for an undo step to
    // take as the bag's state instead of writing every record again.
    class KeyPieceCache {
    public:
        void Clear()
        {
            m_stamps.Clear();
            m_pieces.clear();
        }
        // The bag's records now are those of `pieces` (of StoreKeyPieces).
        void Remember(const CButtonBag& bag, std::span<const SnapshotPiecePtr> pieces);
        // The same after RestoreKeyPieces brought the bag, which Store had
        // just written, to `pieces`: only the records read anew are stamped.
        void RememberRestored(const CButtonBag& bag, std::span<const SnapshotPiecePtr> pieces,
                              const KeyRestore& restored);
        // Appends the bag's pieces as it stands: the remembered ones whose
        // records still match, the others written anew (all of them when
        // the bag has changed otherwise); then remembers them.
        void Store(const CButtonBag& bag, uint32_t kind, Snapshot& out);

    private:
        KeyStamps m_stamps;
        Snapshot m_pieces;
    };

private:
    void RestoreStep(bool redo);
    void SetSavedState(Snapshot state);

    Snapshot m_savedState;
    bool m_bHaveSavedState = false;
    int m_nSavedViewpoint = 0;
    // False from File New until the first save: the file is still empty.
    bool m_bFileHoldsProject = true;
    bool m_bMarkingModified = false;
};

// The project file name with the version suffix of the IR database in use
// ("_401" new, "_313" old) before ".jtp"; other names come back unchanged.
// warn: tell the user when the name changes.
std::string MakeVersionedFileName(const std::string& path, bool warn);

// Appends the template's file type to a dialog filter ("Name|*.ext|") and
// sets it on the request; defaultExt (when given) receives the extension
// without its dot and becomes the request's default extension.
void AppendFilterSuffix(std::string& filter, FileDialogRequest& request, const CDocTemplate* tmpl,
                        std::string* defaultExt);

#pragma once
// The project document of the JYC-1.0 keypad controller: eight sources, its
// zones (six in a new project) with their Jy-Pad keypads, and the key macros
// in the base document's key bag. It compiles itself into the controller's
// memory image and moves that image to and from the controller.
// Longer than most headers: it is the one declaration of the operations the
// family's windows, transfers and reports call; their bodies lie in the
// JyP*.cpp files named for each group.
#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/KeypadViewRules.h"
#include "model/SourceRecord.h"
#include "model/WorkPlaceKeeper.h"
#include "platform/doc/CmdTarget.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Command ids of the keypad-controller project (menu 79, its toolbar and the
// popups of its windows).
enum : unsigned {
    ID_JYP_NEW_PROJECT = 32849,            // File > New > "JYC-1.0 Project"
    ID_JYP_INSTALLATION_INFO = 32864,      // Project > "Installation Information"
    ID_JYP_CHECK_MEMORY = 32776,           // Project > "Check Project's Memory Usage"
    ID_JYP_DOWNLOAD = 32834,               // JYC-1.0 > "Download\tCtrl+D", toolbar
    ID_JYP_VERIFY = 32961,                 // JYC-1.0 > "Verify to Current Project"
    ID_JYP_UPLOAD_BINARY = 32960,          // JYC-1.0 > "Upload Binary Project"
    ID_JYP_DOWNLOAD_BINARY = 32835,        // JYC-1.0 > "Download Binary Project"
    ID_JYP_TEST_MODE = 32900,              // toolbar "Test Command/Macro"
    ID_JYP_DELETE_ZONE = 32777,
    ID_JYP_CLONE_ZONE = 32917,
    ID_JYP_MOVE_ZONE = 32918,
    ID_JYP_DELETE_ALL_COMMANDS = 32832,
    ID_JYP_GLOBAL_PRIORITY_OFF = 32858,
    ID_JYP_GLOBAL_PRIORITY_ON = 32859,
    ID_JYP_ZONE_PRIORITY_OFF = 32967,
    ID_JYP_ZONE_PRIORITY_ON = 32968,
    ID_JYP_JYPAD_SETUP = 32846,
    ID_JYP_NEXT_KEY = 32912,               // Page Down
    ID_JYP_PREVIOUS_KEY = 32914,           // Page Up
    ID_JYP_COMMON_SOURCE_POWER_OFF = 32938,
    ID_JYP_TOGGLE_POWER_MANAGEMENT = 32955,
    ID_JYP_EXPORT_SOURCE = 32843,
    ID_JYP_IMPORT_SOURCE = 32863,
    ID_JYP_KEYPAD_ADDRESS_0 = 32922,       // .. 32937 for address F
};

// The nine mute relay inserts: command id, scope (0 keypad, 1 zone, 2
// global) and action (0 off, 1 on, 2 toggle).
struct MuteRelayEntry {
    unsigned id;
    int scope;
    int action;
};
extern const std::array<MuteRelayEntry, 9> kMuteRelayEntries;

class CJyPKeypad;
class PrintDevice;
struct PrintRecord;
class SetupPage;
struct WaitingWindowKind;

class CJyPDoc : public CJyDocument, private WorkPlaceHost {
    DECLARE_DYNCREATE(CJyPDoc)
public:
    static constexpr int kSourceCount = 8;
    static constexpr int kNewZoneCount = 6;
    static constexpr int kMaxMacroCommands = 64;
    static constexpr int kProductCode = 2;
    static constexpr uint8_t kFileVersion = 5;

    CJyPDoc();
    ~CJyPDoc() override;

    // ---- Framework steps ------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    void MakeNewProject() override;   // numbered zones
    void ProjectRead() override;
    void BeforeFirstUndoStep(ProjectStart start) override;
    bool OnSaveDocument(const std::string& path) override;
    bool DoPromptFileName(std::string& name, unsigned titleId, uint32_t flags, bool open,
                          CDocTemplate* tmpl) override;

    // ---- Zones and sources -----------------------------------------------------
    CJyPZone* FindZone(int zoneIndex) const;
    void SetCurrentZone(int zoneIndex);
    int GetCurrentZoneIndex() const { return m_nCurrentZone; }
    CJyPZone* GetCurrentZone() override;
    std::string GetSourceName(int slot) const;
    bool IsSourceUsed(int slot) const;
    void AssignSourceKey(CJyPZone* zone, int slot, int key, int imageId);
    void SetCurrentKeypadAddress(int address);
    bool OnUpdateSetKeypadAddress(unsigned id, CCmdUI& ui);

    void FillSetupPage(SetupPage* page, unsigned dialogId) override;
    void ApplySetupPage(SetupPage* page, unsigned dialogId) override;

    // Tells every view what changed; a change of the current zone or key
    // also moves the tree's bold mark.
    void UpdateViews(uint32_t flags) override;

    // ---- Key records -----------------------------------------------------------
    // One record for each zone with a Jy-Pad, each assigned source of it and
    // each key of the pad that is that source's own key or no source's key.
    void RemoveOrphanButtons() override;
    // The records the sweep would keep, in bag order, without changing the bag.
    std::vector<const CButtonData*> KeptButtonData() const;
    // Commands over every key record the sweep keeps.
    int CountCommands() const;

    // ---- Project tree and key-image bucket --------------------------------------------
    void FillProjectTree(TreeBuilder* tree) override;
    void OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item) override;
    HTREEITEM GetProjectTreeDropTarget(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM over) override;
    void OnProjectTreeCopy(TreeBuilder* tree, HTREEITEM item) override;
    void OnProjectTreePaste(TreeBuilder* tree, HTREEITEM item) override;
    // The image of a project-tree item (0 root, 1 zones, 2 keypad, 3
    // sources); -1 without a tree or for an item the tree does not hold.
    int GetTreeImage(const TreeBuilder* tree, HTREEITEM item) const;
    // "Delete Zone" on the tree's selected zone; "Clone" and "Move" after a drop.
    bool OnUpdateDeleteZone(TreeBuilder* tree) const;
    void OnDeleteZone(TreeBuilder* tree);
    void OnCloneZone(TreeBuilder* tree, HTREEITEM dragSource, HTREEITEM dropTarget);
    void OnMoveZone(TreeBuilder* tree, HTREEITEM dragSource, HTREEITEM dropTarget);
    void SetEditMode(int mode) override;
    bool MakeWindowToWait() override;
    void FillImageGallery(ImageListSink* gallery) override;
    void ApplyGalleryImage(uint32_t imageId) override;

    // ---- Zone operations ---------------------------------------------------------
    void DeleteZone(CJyPZone* zone);
    void CloneZone(CJyPZone* from, CJyPZone* to);
    void MoveZone(CJyPZone* from, CJyPZone* to);
    void CopyZone(CJyPZone* zone);
    void PasteZone(CJyPZone* zone);
    void OnDeleteAllCommands();
    bool OnUpdateHasCurrentZone() { return GetCurrentZone() != nullptr; }
    void OnForceGlobalPriorityOff() { ForceGlobalPriority(true); }
    void OnForceGlobalPriorityOn() { ForceGlobalPriority(false); }
    void OnForceZonePriorityOff() { ForceZonePriority(true); }
    void OnForceZonePriorityOn() { ForceZonePriority(false); }
    // Every key record of the zone's assigned sources, tier 0.
    void SetZonePriority(CJyPZone* zone, bool off);
    void OnJyPadSetup();
    // Key stepping (Page Down +1, Page Up -1).
    void StepKeySelection(int step);
    void OnNextKey() { StepKeySelection(1); }
    void OnPreviousKey() { StepKeySelection(-1); }

    // ---- Key editing -------------------------------------------------------------
    bool AddCommand(std::unique_ptr<CJyCommand>& cmd) override;
    void OnInsertMuteRelay(int scope, int action);
    bool OnUpdateInsertMuteRelay() const { return m_pCurrentButtonData != nullptr; }
    // Power conditions of the command at `row` of the current macro.
    void OnCommonSourcePowerOff(int row);
    bool OnUpdateCommonSourcePowerOff(int row);
    bool IsCommonSourcePowerOffChecked(int row);
    // mode 0 none, 1 allow on, 2 allow off; input 0-7.
    bool ApplyPowerManagement(int row, int mode, int input);
    void OnTogglePowerManagement(int row);
    bool OnUpdateSourceKeyCommand();
    void FillCommandList(ListSink* list) override;
    int TestCurrentMacro() override;

    // ---- Memory image ------------------------------------------------------------
    // The unique-command table of a compile: byte strings in order of first
    // use, and for every command object the index of its string.
    using CommandTable = std::vector<Bytes>;
    using CommandMap = std::unordered_map<const CJyCommand*, size_t>;
    // The controller's image for a project memory starting at `base`. The
    // document is left as it is: records the sweep would drop are skipped.
    // On false (after a message) `image` is unchanged and *uniqueCount is -1.
    bool CompileProject(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount);
    int CompileUniqueCommands(CommandTable& table, CommandMap& map, bool shareIdentical) const;
    static bool CheckImage(const Bytes& image);

    // ---- Transfer and device tests ---------------------------------------------------
    void OnDownload();
    void OnVerifyProject();
    void OnCheckMemoryUsage();
    void OnUploadBinary();
    void OnDownloadBinary();
    void OnToggleTestMode() { m_bTestMode = !m_bTestMode; }
    void OnUpdateToggleTestMode(CCmdUI& ui) const
    {
        ui.Enable(true);
        ui.SetCheck(m_bTestMode ? 1 : 0);
    }
    bool ReadStorageInfo(uint32_t* start, uint32_t* limit, bool show);
    // The image stored in the controller; a failure shows its text in a plain box.
    bool ReadProjectFromDevice(Bytes& image);
    bool VerifyProject(std::string& error, const Bytes* image);
    bool WriteImageToDevice(const Bytes& image);
    void TestCommand(CJyCommand* cmd) override;

    // ---- Source templates ------------------------------------------------------------
    void OnExportSourceTemplate();
    void OnImportSourceTemplate();
    // The template of the current zone's current source; false after the
    // framework's message.
    bool ExportSourceTemplate(const std::string& path);
    // Reads the whole template before anything of the document changes.
    bool ImportSourceTemplate(const std::string& path);

    // ---- Windows -------------------------------------------------------------------
    static constexpr unsigned ID_JYP_EXPORT_ICON_LAYOUT = 32839;
    static constexpr unsigned ID_JYP_IMPORT_ICON_LAYOUT = 32862;
    // The panes, then the button properties window; tab 0 activated.
    bool CreateViews() override;
    CView* OpenProjectContentPane();
    CView* OpenLibraryPane();
    CView* OpenButtonBucketPane();
    CView* OpenBaseSetup();
    CView* OpenZoneSetup();
    CView* OpenKeypadSetup();
    CView* OpenButtonProperties();
    // The keypad view, enabled and shown; null where its class is not part of
    // this build.
    CView* ShowKeypadView();
    // Its editing windows wait out of sight for the next keypad-controller
    // project.
    void OnCloseDocument() override;
    CView* FindViewOfClass(const char* className) const;
    TreeBuilder* FindProjectTree() const;
    // Bold for the current zone's tree item (none without a current zone).
    void MarkCurrentZoneItem();
    void OnProjectTreeDrop(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM target, int x, int y) override;
    void OnProjectTreeContextMenu(TreeBuilder* tree, int x, int y) override;
    // "Delete Zone", "Clone" and "Move" as the tree's popups run them.
    bool OnUpdateDeleteZoneCommand();
    void OnDeleteZoneCommand();
    bool OnUpdateCloneMoveZone();
    void OnCloneZoneCommand();
    void OnMoveZoneCommand();
    // Icon layouts of the current zone's Jy-Pad.
    bool OnUpdateIconLayout();
    void OnExportIconLayout();
    void OnImportIconLayout();
    // The whole template is read first: a file that cannot be read, of
    // another type or version, or cut short changes nothing (false).
    bool ImportIconLayout(CJyPZone* zone, const std::string& path);
    // The installation report.
    void OnFilePrint();
    using CJyDocument::PrintProject;
    int PrintProject(PrintDevice* device, std::vector<PrintRecord>* recorder = nullptr);

    // ---- Project data ------------------------------------------------------------------
    std::array<SourceRecord, kSourceCount> m_sources;
    std::vector<std::unique_ptr<CJyPZone>> m_zones;
    int m_nCurrentZone = 0;

protected:
    // The oldest project body (file versions 1 and 2).
    void LoadLegacyBody(CArchive& ar);
    // Around an undo or redo step: the zone's source, its keypad and the
    // key stay while the project still has them.
    void RememberPlace() override;
    void ReturnToPlace() override;

private:
    // Its editing windows, the edit modes that show them and their openers.
    std::vector<WaitingWindowKind> EditWindowTable();
    // The shared rule's answers; the element is the current zone.
    int PlaceElement() const override { return m_nCurrentZone; }
    bool ReturnToElement(int zone) override;
    CJyPZone* PlaceZone() override { return GetCurrentZone(); }
    const CButtonData* PlaceKey() const override { return m_pCurrentButtonData; }
    bool HasKey(const KeyPlace& key) override;
    void ReturnToKey(const KeyPlace* key) override;
    WorkPlaceKeeper m_placeKeeper{*this};
    void FollowCurrentZone();
    // What a test run shows in the message pane while it lasts.
    std::string m_strTestRunText;
    // ---- Windows
    // The zones of the last drop (-1: none); zone numbers, as the tree may be
    // rebuilt before the popup's choice runs.
    int m_nDragZone = -1;
    int m_nDropZone = -1;
    bool m_bDropPending = false;
    // That window of an earlier mode or a closed project, titled, prepared
    // and filled as a new one; null when none waits.
    CView* TakeWaitingWindow(const char* placement, const std::string& title, int minCx, int minCy, int maxCx,
                             int maxCy, const char* pageClass = nullptr, const std::function<void(SetupPage&)>& prepare = {});
    void BuildCommandMap();
    void ConvertLegacyKeypad(CJyPKeypad& legacy, CJyPZone& zone);
    void ReadOldSources(CArchive& ar);
    void ReadZones(CArchive& ar);
    void ForceGlobalPriority(bool off);
    void ForceZonePriority(bool off);
    CJyCommand* SelectedCommand(int row, CMacro*& macro);

    // ---- Per-key commands -----------------------------------------------------------
public:
    // Commands of the keypad view's key popups.
    enum : unsigned {
        ID_JYP_COPY_SOURCE_BANK = 32785,
        ID_JYP_DELETE_KEY_COMMANDS = 32825,
        ID_JYP_DELETE_ICON = 32829,
        ID_JYP_MUTE_KEY = 32902,
        ID_JYP_POWER_OFF_KEY = 32913,
        ID_JYP_PRIORITY_OFF = 32915,
        ID_JYP_PRIORITY_ON = 32916,
        ID_JYP_PUNCH_KEY_COMMANDS = 32920,
        ID_JYP_PUNCH_PRIORITY = 32921,
        ID_JYP_FORCE_SOURCE_PRIORITY_OFF = 32939,
        ID_JYP_FORCE_SOURCE_PRIORITY_ON = 32940,
        ID_JYP_TX_JYCODE = 32958,
    };
    // Program clipboard kinds of this model: a source bank (the zone's pad
    // and the source's key records) and one key's commands.
    static constexpr int kClipSourceBank = 3;
    static constexpr int kClipKeyCommands = 4;

    // The keypad view's picture of the zone's Jy-Pad: 135, 275 or 415 by
    // 262; 0 x 0 without a zone, a pad or a plate.
    static PictureSize GetKeypadPictureSize(const CJyPZone* zone);
    // The NEC code bytes by which the controller knows a key.
    static std::array<uint8_t, 4> MakeJyCode(uint8_t codeGroup, int zoneIndex, int slot, int keypadAddress, int key);
    // Selects the key at a point of the picture (a source key also selects
    // its source); a point beside the keys clears the selection.
    int HitTestKeypad(CView* view, int x, int y) override;
    // The key under the point that the dragged key may be swapped with; -1.
    int FindDropTarget(int dragKey, int x, int y);
    // The current zone's pad in key editing, marks and drag preview
    // included. Reads the project only.
    void DrawKeypad(CPainter* painter, CView* view) override;
    // Exchanges two keys with their sources, icons, roles and key records.
    void SwapKeys(CJyPZone* zone, int key1, int key2) override;
    // Every key of the bank ON or `off`, the source's own key ON; the mute
    // and power-off keys keep theirs.
    void SetSourcePriority(CJyPZone* zone, int slot, bool off);
    // The placement rules of a key: never on the mute key, at most 64.
    bool PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd) override;

    // Copy, cut and paste of key commands and source banks.
    bool CanCopyKeyCommands() const { return m_pCurrentButtonData != nullptr; }
    void CopyKeyCommands(bool cut);
    // The paste entry's text; empty while paste is disabled.
    std::string GetPasteText();
    void Paste();
    void PasteKeyCommands();
    void PasteSourceBank();
    void OnCopySourceBank();

    void OnPriorityOn();
    void OnPriorityOff();
    void OnForceSourcePriority(bool off);
    void OnPunchPriority();
    void OnMuteKey();
    void OnPowerOffKey();
    void OnTransmitJyCode();
    void OnDeleteIcon();
    void OnPunchKeyCommands();
    void OnDeleteKeyCommands();
    // Key roles of the current key (false without zone or key).
    bool IsCurrentSourceKey();
    bool IsCurrentMuteOrPowerOffKey();

private:
    void AddKeyCommands();
    // 0: the key takes `more` commands; 1: it is the zone's mute key;
    // 2: it would hold more than the limit.
    int KeyRefusal(const CButtonData& key, int more);
};

// Registers the keypad controller's document template.
void RegisterKeypadControllerTemplate();

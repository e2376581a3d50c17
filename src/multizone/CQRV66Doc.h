#pragma once
// The project document of the multi-zone controllers. One class serves the
// QRV-66 and is the base of the QRV-64 and QRV-88 documents. A project holds
// one to four linked units; the unit being edited lives in the document (the
// working set: zones, key bag, code group, current zone, edit mode), the
// others in their unit records.
//
// Where the members are: CQRV66Doc.cpp holds construction, file, units,
// zones, keys, sources and the hand-overs; each line below names a file and
// some of the members defined in it (a test holds each name to its file):
//   MultiZoneWindows.cpp: CreateViews, SetEditMode, OpenEventsWindow, FillEventsTree, SelectEvent
//   MultiZoneSetupWindows.cpp: OpenBaseSetup, OpenZoneSetup, OpenJyPadSetup
//   MultiZoneTree.cpp: FillProjectTree, OnProjectTreeSelect, OnDeleteZone, CloneOrMoveZone
//   MultiZoneEvents.cpp: PlaceDefaultAVRouting, RemapRoutingCommand, RemoveOrphanButtons
//   MultiZoneSetupPages.cpp: FillSetupPage, ApplySetupPage
//   MultiZonePlacement.cpp: FillCommandList, PlaceCommand, AddCommand, OnTogglePowerManagement
//   MultiZoneKeyProperties.cpp: OnPriorityOn, OnMuteRelayKey, OnEditTier, OnDeleteIcon
//   MultiZoneKeySwapsAndCodes.cpp: SwapKeys, GetCurrentKeyJyCode, SetCurrentKeypadAddress
//   MultiZoneClipboard.cpp: CopyCurrentKey, OnEditPaste, PasteSourceBank
//   MultiZoneKeypadPicture.cpp: DrawKeypad, HitTestKeypad, FillImageGallery, ApplyGalleryImage
//   IconLayoutTemplates.cpp: ImportIconLayout, OnExportIconLayout
//   MultiZoneSourceTemplates.cpp: ImportSourceTemplate, ExportSourceTemplate
//   MultiZoneCompileSteps.cpp: CompileProject, CompileUniqueCommands, CheckImage
//   MultiZoneCatalogue.cpp: BuildCommandCatalogue
//   MultiZoneCommands.cpp: BuildCommandMap
//   MultiZoneTransfer.cpp: ReadStorageInfo, WriteImageToDevice, TestCommand, TestCurrentMacro
//   MultiZoneDownload.cpp: OnDownload, VerifyProject, ReadProjectFromDevice
//   MultiZoneReport.cpp: PrintProject
//   MultiZoneSnapshotPieces.cpp: RestoreKeyPieces
//   MultiZoneModels.cpp: SetModel
// The classes that do the work, each in the files of its name:
//   classes: MultiZoneSetupPages, MultiZoneSetupWindows, MultiZoneModels, KeyPriorities,
//   classes: MultiZoneKeypadKeys, MultiZoneCompiler, MultiZoneFileBody, MultiZoneSnapshotPieces,
//   classes: MultiZonePlaceKeeper, VirtualButtonEditor, ExpansionDevices, AddressChecks
// The QRV-64 and QRV-88 are CQRV64Doc.h/.cpp and CQRV88Doc.h/.cpp.
// The header is longer than most: the document answers to some 170 named
// operations and the framework's hooks, each declared here with the
// accessors of the project data; the work itself is in the files above.
#include "model/CExpDevice.h"
#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/SourceRecord.h"
#include "multizone/AddressChecks.h"
#include "multizone/ControllerUnit.h"
#include "multizone/ExpansionDevices.h"
#include "multizone/MultiZoneCommandIds.h"
#include "multizone/MultiZoneCompiler.h"
#include "multizone/MultiZoneModels.h"
#include "multizone/SetupPageRules.h"
#include "multizone/SourceAssignments.h"
#include "model/KeypadViewRules.h"
#include "platform/doc/CommandIds.h"
#include "shell/ShellGlobals.h"   // the source template folders

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class MultiZonePlaceKeeper;
class MultiZoneSetupPages;
class MultiZoneSnapshotPieces;
class PrintDevice;
struct PrintRecord;
struct WaitingWindowKind;

class CQRV66Doc : public CJyDocument, public VirtualButtonHost {
    DECLARE_DYNCREATE(CQRV66Doc)
public:
    CQRV66Doc();
    ~CQRV66Doc() override;

    // ---- Framework steps ----------------------------------------------------
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    void DeleteContentsOnClose() override;
    // Its windows out of sight close with it.
    void OnCloseDocument() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool DoPromptFileName(std::string& name, unsigned titleId, uint32_t flags, bool open,
                          CDocTemplate* tmpl) override;
    // Numbered zones and the first unit (the QRV-88 adds its tuner sources).
    void MakeNewProject() override;
    // An opened project edits its first unit, the one its first undo step holds.
    void BeforeFirstUndoStep(ProjectStart start) override;

    // ---- Hooks ---------------------------------------------------------------
    CJyPZone* GetCurrentZone() override;
    void SetEditMode(int mode) override;
    bool MakeWindowToWait() override;
    bool IsSourceKey(int zone, int key) override;
    CButtonData* FindOrCreateButtonData(int zone, int source, int tier, int key, bool create) override;
    CMacro* GetCurrentMacro() override;
    int FindFreeCommandId(int zone, int source, bool create) override;
    bool MoveVirtualButton(int from, int to) override;

    // ---- Windows ---------------------------------------------------------------
    // The four panes and the button properties window, then tab 0. A window
    // that cannot be made is missing; the answer is still true.
    bool CreateViews() override;
    CView* OpenProjectTreeView();
    CView* OpenCommandCatalogueView();
    CView* OpenLibraryView();
    CView* OpenButtonBucketView();
    virtual CView* OpenButtonPropertiesWindow();
    virtual CView* OpenEventsWindow();
    virtual CView* OpenVirtualButtonListWindow();
    virtual CView* ShowKeypadView();
    // The document's view of that registered class name, or null.
    CView* FindViewOfClass(const char* className) const;

    // ---- Project tree and events tree ---------------------------------------------
    void FillProjectTree(TreeBuilder* tree) override;
    void MarkCurrentTreeItems();
    void OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item) override;
    HTREEITEM GetProjectTreeDropTarget(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM over) override;
    void OnProjectTreeDrop(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM target, int x, int y) override;
    void OnProjectTreeContextMenu(TreeBuilder* tree, int x, int y) override;
    void OnProjectTreeCopy(TreeBuilder* tree, HTREEITEM item) override;
    void OnProjectTreePaste(TreeBuilder* tree, HTREEITEM item) override;
    void FillEventsTree(TreeBuilder* tree) override;
    void SelectEvent(uint32_t packedKey) override;
    // Zone commands of the tree.
    void OnDeleteZone();
    bool OnUpdateDeleteZone();
    void OnCloneZone() { CloneOrMoveZone(true); }
    void OnMoveZone() { CloneOrMoveZone(false); }
    bool OnUpdateCloneMoveZone() const;
    void OnDeleteAllCommands();
    bool OnUpdateHasCurrentZone() const { return m_nCurrentZone != -1 && FindZone(m_nCurrentZone); }
    // Page Down (+1) and Page Up (-1) from key to key of the shown keypad.
    void SelectAdjacentKey(int step);
    // The project tree among the document's views, or null.
    TreeBuilder* FindProjectTree() const;
    // The first source whose IR output has system events (the QRV-88's
    // built-in tuners have none).
    virtual int FirstIrOutputSource() const { return 0; }

    // ---- Mute relay inserts and source templates -----------------------------------
    // scope 0 Keypad, 1 Zone, 2 Global; action 0 Off, 1 On, 2 Toggle.
    void OnInsertMuteRelay(int scope, int action);
    bool OnUpdateInsertMuteRelay() const { return m_pCurrentButtonData != nullptr; }
    void OnExportSourceTemplate();
    void OnImportSourceTemplate();
    // The bank of (zone, source) as a template file; false after a message.
    bool ExportSourceTemplate(const std::string& path, int zone, int source);
    // Replaces bank `source` of `zone` by the template; on any error in the
    // file nothing changes and false comes back after the message.
    bool ImportSourceTemplate(const std::string& path, int zone, int source);

    // ---- Setup windows (one editing window at a time; see SetEditMode) ----------
    // Each opens a tabbed setup window in a limit frame and answers its view,
    // or null when none could be made. The QRV-64 and QRV-88 have their own
    // base and zone windows.
    virtual CView* OpenBaseSetup();
    virtual CView* OpenZoneSetup();
    CView* OpenJyPadSetup();
    CView* OpenDLVPSetup();
    CView* OpenVEXA3Setup();

    // ---- Setup pages ----------------------------------------------------------------
    virtual const SetupWindowModel& GetSetupWindowModel() const;
    // The pages of the setup windows by dialog id; an id the model does not
    // know is ignored. An apply that changes the project tidies the key
    // records, updates the views and takes one undo step.
    void FillSetupPage(SetupPage* page, unsigned dialogId) override;
    void ApplySetupPage(SetupPage* page, unsigned dialogId) override;
    bool OnUpdatePlaceDefaultAVRouting() { return GetCurrentZone() != nullptr; }
    void OnJyPadSetup() { ::OnJyPadSetup(*this); }
    void OnDLVPSetup() { ::OnDLVPSetup(*this); }
    void OnVEXA3Setup() { ::OnVEXA3Setup(*this); }
    bool OnUpdateJyPadSetup() { return ::OnUpdateJyPadSetup(*this); }
    bool OnUpdateDLVPSetup() { return ::OnUpdateDLVPSetup(*this); }
    bool OnUpdateVEXA3Setup() { return ::OnUpdateVEXA3Setup(*this); }
    // A keypad's default icon layout, without a message or undo step; false
    // (keys unchanged) when the file is missing or damaged.
    bool ImportDefaultIconLayout(CJyPZone* zone, const std::string& path, int keypadType);

    // After a file of an older version was read; the QRV-88 has its own.
    virtual void UpgradeOldProject(int loadedVersion);
    // The macro of a key; on tiers 0-2 a source key gives the macro of the
    // source-select key 0x30 + source. The record is created when missing.
    virtual CMacro* GetKeyMacro(int zone, int source, int tier, int key, bool create);

    // Marks the current zone and unit in the tree and, on a VEXA keypad, sets
    // whether the virtual-button window may edit, before the views update.
    void UpdateAllViews(CView* sender, intptr_t hint = 0, CObject* pHint = nullptr) override;

    // ---- Units ---------------------------------------------------------------
    int GetUnitCount() const { return static_cast<int>(m_units.size()); }
    int GetCurrentUnit() const { return m_nCurrentUnit; }
    // Says which unit the working set stands for, moving no data (a project
    // built in place); SwitchToUnit is the user's way.
    void SetCurrentUnit(int unit)
    {
        if (unit != m_nCurrentUnit) SettleUnitCopy();
        m_nCurrentUnit = unit;
    }
    void SaveWorkingSetToUnit(int unit);
    // `update`: the views hear of the new working set.
    void LoadUnitIntoWorkingSet(int unit, bool update = true);
    // Leaves the current unit for another one: the working set is saved into
    // its record first, so no path loses the edits of the unit left.
    bool SwitchToUnit(int unit);
    ControllerUnit* GetUnit(int unit) const;
    // The unit tree item's text: "%s - Standalone", "%s - Master", "%s - Slave %d".
    std::string GetUnitName(int unit) const;

    // ---- Zones ---------------------------------------------------------------
    CJyPZone* FindZone(int zoneId) const;
    // Project zone number = unit x zones per unit + zone id.
    CJyPZone* FindZoneInAllUnits(int projectZone) const;
    int GetCurrentZoneId() const { return m_nCurrentZone; }
    int GetCurrentSourceIndex() override;
    void SetCurrentZone(int zoneId);
    bool IsSourceUsedInAnyZone(int slot) const;

    // ---- Sources ---------------------------------------------------------------
    SourceRecord* FindSourceRecord(int sourceId) const;
    int GetSourceKind(int sourceId) const;
    int GetSourceImageId(int sourceId) const;
    int CountSourceMenus() const;
    // The name a source id shows (and the controller stores).
    std::string GetSourceIdName(int sourceId) const;
    // Moves the pending custom names of jukebox and tuner sources into place;
    // true when a record changed.
    bool SettlePendingSourceNames();

    // The "Source Assignments" page: filled from the records; applied from
    // the records the page built from its rows.
    virtual void FillSourceAssignments(SourceAssignments& page);
    virtual void ApplySourceAssignments(std::vector<SourceRecord> rows);
    // Gives a zone's key to a source: its icon and virtual button lists follow.
    void AssignSourceKey(CJyPZone* zone, int source, int key);
    // Gives the assigned sources the zone's first unused keys again.
    void ReassignSourceKeys(CJyPZone* zone);

    // ---- Virtual buttons (VirtualButtonEditor) --------------------------------
    void FillVirtualButtonList(ListSink* list) override;
    void OnAddVirtualButton();
    void OnAddMultipleVirtualButtons();
    void OnRenameVirtualButton();
    void OnDeleteVirtualButton();
    void OnDeleteAllVirtualButtons();
    // Whether the virtual-button window may edit the current source's list.
    bool IsVirtualButtonListEditable();
    // Enables or disables the virtual-button window and titles it so.
    void SetVirtualButtonListEditable(bool editable);

    // ---- Placement rules, key properties, clipboard ------------------------------
    // Every command that reaches a key or event passes the placement rules.
    // On true the key's macro owns the command (taken out of `cmd`); on false
    // `cmd` still holds it. An empty `cmd` only asks, without any message,
    // whether the key can take one more command.
    bool AddCommand(std::unique_ptr<CJyCommand>& cmd) override;
    bool PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd) override;
    bool PlaceCommandOnKey(int zone, int source, int tier, int key, std::unique_ptr<CJyCommand>& cmd);
    bool PlaceCommands(CButtonData* key, const CMacro* macro) override;
    // Replaces the key's macro by clones of `macro`, all or nothing; commands
    // the model does not carry (video routing on the QRV-64) are left out. A
    // refusal names the refused command in `refused` when given.
    bool PasteMacroOnKey(int zone, int source, int tier, int key, const CMacro* macro,
                         std::string* refused = nullptr);
    void DeleteButtonData(int zone, int source, int tier, int key);
    void FillCommandList(ListSink* list) override;

    // Power conditions of the command at `row` of the current macro.
    void OnTogglePowerManagement(int row);
    bool OnUpdateTogglePowerManagement(int row);
    void OnCommonSourcePowerOff(int row);
    bool OnUpdateCommonSourcePowerOff(int row);
    bool IsCommonSourcePowerOffChecked(int row);

    // Keypad icon layout templates (".tem").
    void OnExportIconLayout();
    void OnImportIconLayout();
    bool OnUpdateIconLayout();
    // False (nothing changed) for a null zone, a file that cannot be read or a
    // file that is no icon layout of that keypad type.
    bool ImportIconLayout(CJyPZone* zone, const std::string& path, int keypadType);

    // Key and source properties.
    void OnForceGlobalPriorityOff();
    void OnForceGlobalPriorityOn();
    void OnForceZonePriorityOff();
    void OnForceZonePriorityOn();
    void OnForceSourcePriorityOff();
    void OnForceSourcePriorityOn();
    bool OnUpdateSourceCommand();
    void SetZonePriority(CJyPZone* zone, bool off);
    void SetSourcePriority(CJyPZone* zone, int source, bool off);
    void OnPunchPrioritySetting();
    bool OnUpdatePunchPrioritySetting();
    void OnMuteRelayKey();
    bool OnUpdateMuteRelayKey();
    bool IsMuteRelayKeyChecked();
    std::string GetMuteRelayKeyText();
    void OnZonePowerOffKey();
    bool OnUpdateZonePowerOffKey();
    bool IsZonePowerOffKeyChecked();
    void OnPriorityOff();
    bool OnUpdatePriorityOff();
    bool IsPriorityOffChecked() const;
    void OnPriorityOn();
    bool OnUpdatePriorityOn() const { return m_pCurrentButtonData != nullptr; }
    bool IsPriorityOnChecked() const;
    void OnDeleteIcon();
    bool OnUpdateDeleteIcon();
    void OnPunchKeysCommands();
    bool OnUpdatePunchKeysCommands();
    // tier 1-4: "Switch To Tier 1" .. "Switch To Tier 4".
    void OnInsertTierCommand(int tier);
    void OnEditTier(int tier);
    bool OnUpdateEditTier() const { return m_nEditMode != 8; }
    bool IsEditTierChecked(int tier) const { return m_nCurrentTier == tier; }
    void OnDeleteKeyCommands();
    bool OnUpdateDeleteKeyCommands() const { return m_pCurrentButtonData != nullptr; }

    // Keys, keypad addresses, clipboard.
    void SwapKeys(CJyPZone* zone, int keyA, int keyB) override;
    void SetCurrentKeypadAddress(int address);
    void OnKeypadAddress(int address) { SetCurrentKeypadAddress(address); }
    bool OnUpdateKeypadAddress(int address);
    bool IsKeypadAddressChecked(int address);
    void OnEditCopy() { CopyCurrentKey(false); }
    void OnEditCut() { CopyCurrentKey(true); }
    bool OnUpdateEditCopy() const { return m_pCurrentButtonData != nullptr; }
    bool OnUpdateEditCut() const { return m_pCurrentButtonData != nullptr; }
    void OnEditPaste();
    bool OnUpdateEditPaste() { return !GetEditPasteText().empty(); }
    // The paste item's text; empty when it is disabled.
    std::string GetEditPasteText();
    void OnCopySourceBankCommands();
    bool OnUpdateCopySourceBankCommands() { return OnUpdateSourceCommand(); }
    // The current key's Jy-Code (custom 1, custom 2, data 1, data 2).
    bool GetCurrentKeyJyCode(uint8_t code[4]);
    void OnExportProntoHex();
    void DeleteZoneKeyData(CButtonBag* bag, int zone);
    void CopyOrMoveZoneKeys(int fromZone, int toZone, bool copy);

protected:
    virtual PlacementModel GetPlacementModel() const { return {}; }
    enum class Placement { placed, refused, dropped };
    Placement PlaceByRules(int zone, int source, int tier, int key, std::unique_ptr<CJyCommand>& cmd);

private:
    // Its editing windows, the edit modes that show them and their openers.
    std::vector<WaitingWindowKind> EditWindowTable();
    void BuildCommandMap();
    void CloneOrMoveZone(bool clone);
    CButtonData* KeyRecord(int zone, int source, int tier, int key, bool create);
    void CopyCurrentKey(bool cut);
    bool PasteSourceBank(int family);

public:
    // ---- Expansion devices and address checks (ExpansionDevices) ------------------
    CExpDevice* FindExpansionDevice(uint8_t type, uint8_t address) const;
    void OnAddExpansionDevice();
    void OnDeleteExpansionDevice();
    bool OnUpdateDeleteExpansionDevice() const;
    void SelectExpansionDevice(CExpDevice* device);
    void ValidateJukeboxAddresses() const;
    void ValidateTunerAddresses() const;
    void ValidateArcamAddresses() const;
    void ValidateMusicServerAddresses() const;

    // ---- Compile, catalogue, events, routing -----------------------------------
    // MultiZoneCompiler builds the image; these hand over to it.
    using CommandTable = MultiZoneCompiler::CommandTable;
    using CommandMap = MultiZoneCompiler::CommandMap;
    using StringAddresses = MultiZoneCompiler::StringAddresses;
    using CommandList = std::vector<std::unique_ptr<CJyCommand>>;

    // The memory image of the current unit for a controller whose project
    // memory starts at `base`. The key records are tidied first (a change
    // there marks the document modified); the image itself is built from
    // copies and leaves the project as it was. On false (after a message)
    // `image` is unchanged; uniqueCount receives the number of distinct
    // commands of the project's own keys.
    virtual bool CompileProject(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount);
    // Source and virtual-button names, each distinct text once with its 0
    // byte, from firstAddress on; answers the number of strings.
    int BuildStringTable(Bytes& strings, StringAddresses& addresses, uint32_t firstAddress) const;
    // Encodes every command of the bag into the table (-1 after its message).
    static int CompileUniqueCommands(CommandTable& table, CommandMap& map, CButtonBag& bag, bool shareIdentical);
    // The n-th used source id: assigned slots, then second outputs, then third outputs; -1 past the last.
    int GetNthSourceId(int n) const;
    // Length word, CRC word and the smallest size of a whole image.
    static bool CheckImage(const Bytes& image);
    void OnCheckMemoryUsage();

    // Creates every event record, recounts the use of every key record and
    // deletes the records nothing uses. Does not mark the document modified.
    void RemoveOrphanButtons() override;
    // The built-in commands view: its tree and the command objects it owns.
    virtual void BuildCommandCatalogue(TreeBuilder* tree, CommandList& commands);
    virtual void NameBuiltInCommand(CJyCommand* cmd);
    virtual void PlaceDefaultAVRouting(int zoneId);
    void OnPlaceDefaultAVRouting();
    // -1 for a value that is not remapped.
    virtual void RemapRoutingCommand(CJyCommand* cmd, int oldZone, int newZone, int oldSource, int newSource);
    void RemapMacro(CMacro* macro, int oldZone, int newZone, int oldSource, int newSource);
    // A built-in command of this model ('I', 'L', 'V', 'W', 'X', 'b', 'c', 0xA1,
    // 0xA3) with brand, component, model and target address; null for others.
    std::unique_ptr<CJyCommand> MakeBuiltInCommand(uint8_t opcode) const;

protected:
    using ImageModel = MultiZoneCompiler::ImageModel;
    bool CompileImage(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount, const ImageModel& model);
    // The orphan sweep; true when it changed a key record.
    virtual bool SweepOrphanButtons() { return SweepKeyRecords(0); }
    bool SweepKeyRecords(int firstSourceEvent);
    // Default routing; video: 0 none, 1 the slot, 2 the slot except built-in tuners (Clear).
    void PlaceRoutingCommands(int zoneId, int video);

public:
    // ---- Keypad view: the picture, its hit test and the key icons -------------------
    // The current zone's keypad of the edit mode's family (6, 13, 15); the
    // drawing reads key data and never creates them.
    void DrawKeypad(CPainter* painter, CView* view) override;
    void DrawJyPad(CPainter& g, CView* view);
    void DrawDLVP(CPainter& g, CView* view);
    void DrawVEXA3(CPainter& g, CView* view);
    // The key under the point (-1 none), which becomes the current key; a
    // miss clears the current key and keeps the zone and its source.
    int HitTestKeypad(CView* view, int x, int y) override;
    void FillImageGallery(ImageListSink* gallery) override;
    void ApplyGalleryImage(uint32_t imageId) override;
    // Face, icon and position of the shown keypad's keys: MultiZoneKeypadKeys.

    // ---- Project data ------------------------------------------------------------
    using ZoneList = std::vector<std::unique_ptr<CJyPZone>>;
    using UnitList = std::vector<std::unique_ptr<ControllerUnit>>;
    using DeviceList = std::vector<std::unique_ptr<CExpDevice>>;
    const ZoneList& GetZones() const { return m_zones; }   // the working set's zones
    ZoneList& GetZones() { return m_zones; }
    const UnitList& GetUnits() const
    {
        SettleUnitCopy();
        return m_units;
    }
    UnitList& GetUnits()
    {
        SettleUnitCopy();
        return m_units;
    }
    const DeviceList& GetExpDevices() const { return m_expansion.Devices(); }
    DeviceList& GetExpDevices() { return m_expansion.Devices(); }
    ExpansionDevices& GetExpansionDevices() { return m_expansion; }
    const SourceList& GetSources() const { return m_sources; }
    SourceList& GetSources() { return m_sources; }
    // Jacks 1 and 2: doorbell (else intercom) and timeout.
    bool IsJackDoorbell(int jack) const { return jack == 1 ? m_bJack1Doorbell : m_bJack2Doorbell; }
    uint8_t GetJackTimeout(int jack) const { return jack == 1 ? m_nJack1Timeout : m_nJack2Timeout; }
    void SetJackDoorbell(int jack, bool doorbell) { (jack == 1 ? m_bJack1Doorbell : m_bJack2Doorbell) = doorbell; }
    void SetJackTimeout(int jack, uint8_t timeout) { (jack == 1 ? m_nJack1Timeout : m_nJack2Timeout) = timeout; }
    // Where RS-232 commands go: an expansion device's type and address, -1 none.
    int GetRS232TargetType() const { return m_expansion.TargetType(); }
    int GetRS232TargetAddress() const { return m_expansion.TargetAddress(); }
    CExpDevice* GetSelectedExpDevice() const { return m_expansion.Selected(); }

    // ---- Model constants (set by each model's constructor) --------------------
    int GetSourceCount() const { return m_nSourceCount; }
    int GetZonesPerUnit() const { return m_nZonesPerUnit; }
    int GetZoneSlotCount() const { return m_nZoneSlotCount; }   // every unit's zones
    int GetProductCode() const { return m_nProductCode; }
    // Clipboard kinds of a zone, its key banks, a key and an event.
    int GetClipZone() const { return m_nClipZone; }
    int GetClipJyPadBank() const { return m_nClipJyPadBank; }
    int GetClipDLVPBank() const { return m_nClipDLVPBank; }
    int GetClipVEXABank() const { return m_nClipVEXABank; }
    int GetClipKey() const { return m_nClipKey; }
    int GetClipEvent() const { return m_nClipEvent; }

    // ---- Transfer and device tests ---------------------------------------------
    // Menu commands (MultiZoneTransfer.h has their ids).
    void OnDownload();
    void OnVerifyProject();
    void OnUploadBinary();
    void OnDownloadBinary();
    void OnTransmitKeyCode();
    // The connected controller of this model: where its project memory
    // starts and how many bytes it holds.
    bool ReadStorageInfo(uint32_t* start, uint32_t* limit, bool show);
    // The image stored in the controller; a failure shows its text in a plain box.
    bool ReadProjectFromDevice(Bytes& image);
    // Compares the controller's image with `image` (null: the project compiled now).
    bool VerifyProject(std::string& error, const Bytes* image);
    // Erase, program and ping, after its own messages on failure.
    bool WriteImageToDevice(const Bytes& image);
    void TestCommand(CJyCommand* cmd) override;
    int TestCurrentMacro() override;

    // ---- Installation report ----------------------------------------------------
    // File > Print: the printer dialog, then the report on its pages.
    void OnFilePrint();
    // The report on the device's pages, every unit read where it lives: the
    // project is left exactly as it was. Answers 1.
    using CJyDocument::PrintProject;
    int PrintProject(PrintDevice* device, std::vector<PrintRecord>* recorder = nullptr);

protected:
    void CreateFirstUnit();
    // Copies tier-0 source-key macros onto the source-select keys of every unit.
    void CopySourceKeyMacrosToSelectKeys();
    // The orphan sweep of an upgrade, which changed the unit records: each
    // unit is swept in the working set and moved back; the unit read as
    // current is the working set again, its copy owed.
    void RemoveOrphanButtonsOfEveryUnit();
    void AppendSourceRecordsUpTo(int count);
    // Reads the key-image library of the keypad pictures.
    void LoadKeypadGallery();

    // The file just read holds its first unit as the working set: nothing to
    // copy back in.
    bool m_bWorkingSetIsFirstUnit = false;
    // The current unit's copy of the working set is made only when asked
    // for (a read leaves it owed): until then it stands for the working set
    // as it is, and only its code group, zone and edit mode are held.
    void SettleUnitCopy() const;
    mutable bool m_bUnitCopyOwed = false;

    // Undo snapshots in pieces (MultiZoneSnapshotPieces writes and reads them).
    bool SnapshotIsFileImage() const override { return false; }
    void StoreSnapshot(Snapshot& out) override;
    void RestoreSnapshot(const Snapshot& target) override;
    // The reload of a step leaves zone 0 current and no key: the unit, zone,
    // its source and keypads and the key the user had come back where they
    // still exist.
    void RememberPlace() override;
    void ReturnToPlace() override;
    // Snapshots differ by the unit that is the working set: a step is
    // compared with the file as seen from the unit current at the save.
    int SnapshotViewpoint() const override { return m_nCurrentUnit; }
    bool StepMatchesSavedState(const Snapshot& state, int savedUnit) override;

private:
    // The file body and the snapshot pieces read the project data in place.
    friend class MultiZoneFileBody;
    friend class MultiZoneSnapshotPieces;
    // The setup windows hand the kept window over.
    friend class MultiZoneSetupWindows;
    std::unique_ptr<MultiZoneSnapshotPieces> m_snapshotPieces;
    int m_nStepUnit = -1;   // the current unit of the last step's snapshot

    // Where the user worked when an undo or redo step began.
    std::unique_ptr<MultiZonePlaceKeeper> m_placeKeeper;
    std::unique_ptr<MultiZoneSetupPages> m_setupPages;

protected:
    // Each model's constructor, before it makes the model's source records.
    void SetModel(const MultiZoneModel& model);
    MultiZoneSetupPages& SetupPages() { return *m_setupPages; }

private:
    // ---- Model constants (set by each model's constructor) --------------------
    std::string m_strBuiltInModel = "A/V Ctlr";
    int m_nSourceCount = 6;
    int m_nZonesPerUnit = 6;
    int m_nProductCode = 5;
    std::string m_strSourceTemplateDir;
    int m_nZoneSlotCount = 24;
    int m_nClipZone = 6;
    int m_nClipJyPadBank = 7;
    int m_nClipDLVPBank = 8;
    int m_nClipKey = 10;
    int m_nClipEvent = 11;
    int m_nClipVEXABank = 9;

    // Project data.
    std::vector<std::unique_ptr<CJyPZone>> m_zones;            // the working set's zones
    std::vector<std::unique_ptr<ControllerUnit>> m_units;
    // The devices, the one selected and the RS-232 target.
    ExpansionDevices m_expansion{*this};
    std::vector<std::unique_ptr<SourceRecord>> m_sources;
    int m_nCurrentZone = 0;
    bool m_bJack1Doorbell = true;
    bool m_bJack2Doorbell = true;
    uint8_t m_nJack1Timeout = 10;
    uint8_t m_nJack2Timeout = 10;
    int m_nCurrentUnit = -1;
    // The zones of the last drop on the tree (Clone and Move act on them);
    // numbers, never tree items, which die at every rebuild.
    int m_nDragZone = -1;
    int m_nDropZone = -1;
    // What the events tree was built for (jack kinds, zones, sources): a
    // change there rebuilds it.
    int64_t m_nEventsTreeShape = -1;
};

// Registers the document templates of the three models.
void RegisterMultiZoneTemplates();

#pragma once
// The project document of the KDA-1.0 IR-to-RS-232 adapter: the code groups
// the adapter answers to, a name for each of a group's 256 commands, and
// under each command a button whose macro holds the RS-232 strings and
// delays the adapter sends. It compiles itself into the adapter's memory
// image and moves that image to and from the adapter.
#include "model/CJyDocument.h"
#include "model/WorkPlaceKeeper.h"
#include "platform/doc/CmdTarget.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum : unsigned {
    IDR_IRRS232_POPUPS = 80,                // the context menus
    ID_ADAPTER_DOWNLOAD = 32834,
    ID_ADAPTER_VERIFY = 32961,
    ID_ADAPTER_CHECK_MEMORY = 32776,
    ID_ADAPTER_TRANSMIT_CODE = 32958,       // F8
    ID_ADAPTER_EXPORT_PRONTO = 32838,
    ID_ADAPTER_TEST_MODE = 32900,
    ID_ADAPTER_ADD_CODE_GROUP = 32769,
    ID_ADAPTER_DELETE_CODE_GROUP = 32826,
    ID_ADAPTER_DELETE_ALL_COMMANDS = 32824,
    ID_ADAPTER_EDIT_DESCRIPTION = 32837,
    ID_ADAPTER_DELETE_COMMANDS = 57632,     // the list view's "Delete Commands"
};

struct CodeGroup {
    static constexpr int kCommandCount = 256;
    explicit CodeGroup(uint8_t groupCode = 0);
    uint8_t code = 0;
    std::string description;
    std::array<std::string, kCommandCount> names;
};

// What the document asks of the windows: the code-group chooser and the
// context menus of menu 80. The windows install theirs; the headless default
// cancels the chooser and records the popups.
class AdapterWindowHost {
public:
    virtual ~AdapterWindowHost() = default;
    // The index into `freeCodes` of the chosen group, -1 on Cancel.
    virtual int ChooseCodeGroup(const Bytes& freeCodes) = 0;
    virtual void TrackPopup(const std::string& name, int x, int y) = 0;
};

namespace AdapterWindows {
AdapterWindowHost& Host();
void Install(AdapterWindowHost* host);   // not owned; null: the headless host
} // namespace AdapterWindows

class PrintDevice;
struct PrintRecord;

class CIRRS232Doc : public CJyDocument, private WorkPlaceHost {
    DECLARE_DYNCREATE(CIRRS232Doc)
public:
    static constexpr uint8_t kProductCode = 10;
    static constexpr uint8_t kFileVersion = 1;
    static constexpr uint8_t kFirstGroup = 0x01;
    static constexpr uint8_t kLastGroup = 0xCF;
    static constexpr uint8_t kNewProjectGroup = 0x35;
    static constexpr int kMaxMacroCommands = 64;

    CIRRS232Doc();
    ~CIRRS232Doc() override;

    // ---- Framework steps ------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    void BeforeFirstUndoStep(ProjectStart start) override;   // a new project's first group
    bool DoPromptFileName(std::string& name, unsigned titleId, uint32_t flags, bool open,
                          CDocTemplate* tmpl) override;

    // ---- Code groups -------------------------------------------------------------
    bool AddCodeGroup(uint8_t code);
    CodeGroup* GetCurrentCodeGroup() const;
    int GetCurrentGroupCode() const;
    int GetCurrentGroupIndex() const { return m_nCurrentGroup; }
    void SetCurrentGroupIndex(int index);
    CodeGroup* FindCodeGroup(uint8_t code) const;
    std::string GetCommandName(int command) const;
    void SetCommandName(uint8_t code, uint8_t command, const std::string& name);
    CButtonData* FindButton(uint8_t code, uint8_t command);
    // Without creating it: for painting.
    const CButtonData* PeekButton(uint8_t code, uint8_t command) const;
    CButtonData* SelectButton(uint8_t code, uint8_t command);
    // The codes no group uses, ascending.
    Bytes FreeGroupCodes() const;
    void OnAddCodeGroup();
    void OnEditDescription();
    void OnDeleteCodeGroup();
    // Empties the 256 macros of the group the tree has selected.
    void OnDeleteAllCommands();
    // Deletes the current group (no question asked).
    void DeleteCurrentGroup();
    void ClearGroupCommands(uint8_t code);
    // The list view's "Delete Commands" on the current button.
    void OnDeleteCommands();

    // ---- Windows -------------------------------------------------------------------
    bool CreateViews() override;
    void ShowGroupView();
    void CreateButtonPropertiesView();
    void CloseButtonPropertiesView();

    // ---- Project tree ----------------------------------------------------------------
    void FillProjectTree(TreeBuilder* tree) override;
    void OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item) override;
    void OnProjectTreeContextMenu(TreeBuilder* tree, int x, int y) override;
    int GetTreeImage(const TreeBuilder* tree, HTREEITEM item) const;

    // ---- Buttons and commands ---------------------------------------------------------
    void RemoveOrphanButtons() override;
    bool PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd) override;
    bool AddCommand(std::unique_ptr<CJyCommand>& cmd) override;
    bool PlaceCommands(CButtonData* key, const CMacro* macro) override;
    void FillCommandList(ListSink* list) override;
    void TestCommand(CJyCommand* cmd) override;
    int TestCurrentMacro() override;
    int GetTotalCommandCount() const;

    // ---- Memory image and transfer ------------------------------------------------------
    using CommandTable = std::vector<Bytes>;
    using CommandMap = std::unordered_map<const CJyCommand*, size_t>;
    int CompileCommands(CommandTable& table, CommandMap& map, bool shareIdentical);
    bool CompileImage(Bytes& image, uint32_t projectStart, bool shareIdentical, int* uniqueCount);
    static bool CheckImage(const Bytes& image);
    bool ReadStorageInfo(uint32_t* projectStart, uint32_t* memoryLimit, bool showMessages);
    bool ReadDeviceImage(Bytes& image);
    bool VerifyProject(std::string& errorText, const Bytes* compiled);
    void OnDownload();
    void OnVerifyProject();
    void OnCheckMemoryUsage();
    void OnTransmitKeyCode();
    void OnExportProntoHex();
    // The Jy-Code of a button: NEC (G, G^0xF0, C, ~C), whole frame repeating.
    static bool MakeJyCode(const CButtonData& button, class CJyCmd46& code);

    // ---- Installation report ----------------------------------------------------
    // File > Print: the printer dialog, then the report on its pages.
    void OnFilePrint();
    // The header and the installation information; the project is left as it
    // was. Answers 1.
    using CJyDocument::PrintProject;
    int PrintProject(PrintDevice* device, std::vector<PrintRecord>* recorder = nullptr);

    uint8_t m_nProductCode = kProductCode;
    std::vector<std::unique_ptr<CodeGroup>> m_groups;

protected:
    // Around an undo or redo step: the current group and button stay while
    // the project still has the group.
    void RememberPlace() override { m_placeKeeper.Remember(); }
    void ReturnToPlace() override { m_placeKeeper.Return(); }

private:
    void BuildCommandMap();
    // The shared rule's answers: the element is the current group's code.
    int PlaceElement() const override { return GetCurrentGroupCode(); }
    bool ReturnToElement(int code) override;
    CJyPZone* PlaceZone() override { return nullptr; }
    const CButtonData* PlaceKey() const override;
    bool HasKey(const KeyPlace& key) override;
    void ReturnToKey(const KeyPlace* key) override;

    int m_nCurrentGroup = -1;
    WorkPlaceKeeper m_placeKeeper{*this};
};

// Registers the adapter's document template.
void RegisterAdapterTemplate();

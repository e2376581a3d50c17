#pragma once
// The project document of a PV-2.0 touch-panel design: one or more panels,
// each with its sources, tabs and buttons, and under every button a macro
// in the key bag at (panel id, source id, tier 0, button id).
#include "model/CButtonGallery.h"
#include "model/CJyDocument.h"
#include "panel/CPV20Panel.h"
#include "panel/PV20Visual.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCmdTarget;
class CCmdUI;
class PV20ContentTree;
class PV20DesignController;
class CView;
class PV20NewSourceWizard;

// Commands of the touch-panel document.
enum : unsigned {
    ID_PV20_ADD_PANEL = 32911,
    ID_PV20_ADD_SOURCE = 32787,
    ID_PV20_ADD_TAB = 32788,
    ID_PV20_NEW_SOURCE_WIZARD = 32813,
    ID_PV20_IMPORT_SOURCE_TEMPLATE = 32811,
    ID_PV20_IMPORT_TAB_TEMPLATE = 32812,
    ID_PV20_PANEL_PROPERTIES = 32814,
    ID_PV20_DOWNLOAD = 32834,
    ID_PV20_MEMORY_USAGE = 32776,
    ID_PV20_BUTTON_PROPERTIES = 32919,
    ID_PV20_TEST_COMMAND = 32900,
    IDR_PV20_TYPE = 76,
};

// Hint flags of this document's view updates.
enum : uint32_t {
    PV20_HINT_BUTTON_ADDED = 0x01,
    PV20_HINT_PANEL = 0x03,
    PV20_HINT_THEME = 0x20,
    PV20_HINT_COMMAND = 0x40,
    PV20_HINT_PROJECT = 0x80,
    PV20_HINT_SOURCE_ADDED = 0x81,
    PV20_HINT_WIZARD_SOURCE = 0x90,
};

// What the panel properties dialog shows and gives back; a value below 0
// is a list without a selection, which keeps the panel's value.
struct PanelProperties {
    std::string name;
    int address = 0;
    int sleepIndex = 0;
};

class CPV20Doc : public CJyDocument {
    DECLARE_DYNCREATE(CPV20Doc)
public:
    CPV20Doc();
    ~CPV20Doc() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    void OnCloseDocument() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    void MakeNewProject() override;   // one panel of the original theme, selected
    void ProjectRead() override;
    void BeforeFirstUndoStep(ProjectStart start) override;
    void ShowWholeProject() override;
    bool OnSaveDocument(const std::string& path) override;

    // ---- Hooks ----
    bool DoPromptFileName(std::string& name, unsigned titleId, uint32_t flags, bool open, CDocTemplate* tmpl) override;
    bool PlaceCommand(CButtonData* key, std::unique_ptr<CJyCommand>& cmd) override;
    bool AddCommand(std::unique_ptr<CJyCommand>& cmd) override;
    bool PlaceCommands(CButtonData* key, const CMacro* macro) override;
    void FillCommandList(ListSink* list) override;
    void ApplyGalleryImage(uint32_t imageId) override;
    // Drops the macros of buttons that no longer exist.
    void RemoveOrphanButtons() override;
    // The lowest button id free in that panel's source, or -1.
    int FindFreeCommandId(int zone, int source, bool create) override;

    // ---- Panels ----
    CPV20Panel* GetCurrentPanel() const { return m_pCurrentPanel; }
    CPV20Source* GetCurrentSource() const;
    CPV20Button* GetCurrentButton() const;
    bool AddPanel(std::unique_ptr<CPV20Panel> panel);
    void SelectPanel(CPV20Panel* panel);
    bool RemovePanel(CPV20Panel* panel);
    // Loads the theme's gallery; without it the theme stays as it was, and
    // `why` says what was wrong with its file (empty: there is none).
    bool ChangeTheme(const std::string& theme, std::string* why = nullptr);
    void SetDesignViewClosed(bool closed);
    bool IsDesignViewClosed() const { return m_bDesignViewClosed; }
    bool IsButtonPropertiesOpen() const { return m_bButtonProperties; }
    bool CreateViews() override;
    void OpenButtonProperties();
    // The lowest panel id 0..31 not in use, or -1.
    int FreePanelId() const;

    // ---- Commands and their enable rules ----
    void OnAddPanel();
    void OnAddSource();
    void OnAddTab();
    void OnPanelProperties();
    void OnShowButtonProperties();
    void OnTestCommand() {}
    void OnDownload();
    void OnCheckMemoryUsage();
    bool CanAddPanel() const { return FreePanelId() >= 0; }
    bool CanAddSource() const;
    bool CanAddTab() const;
    bool HasCurrentPanel() const { return m_pCurrentPanel != nullptr; }
    // Every command above with its enable rule, into a command table.
    void AddCommandsTo(CCmdTarget& target);

    // ---- Download ----
    bool ReadStorageInfo(uint32_t* start, uint32_t* limit, bool showMessages);

    // ---- New-source wizard
    // Runs the wizard; on Finish the source it made is appended to the current panel.
    void OnNewSourceWizard();
    // The wizard's windows, modal; true on Finish. None installed: the command
    // does nothing. A plain pointer, so that the windows may set it while the
    // program starts.
    static bool (*s_runNewSourceWizard)(PV20NewSourceWizard& wizard);
    // The selected button's look. Its toolbar commands (Bold, Italic,
    // Underline, Center Label) answer here too, so that the properties
    // window's toolbar works whichever window is active.
    PV20ButtonVisual m_buttonVisual{this};
    // ---- Download, continued
    // The first panel's image at `base`, from the first panel's theme
    // whichever panel is shown; false without a panel, when that theme does
    // not read (said so) or lacks an image the panel needs; `why` then names
    // the image.
    bool CompileProject(Bytes& out, uint32_t base, std::string* why = nullptr);

    // ---- Panes and properties ----
    // The "Content" pane's tree while it is open, else null.
    PV20ContentTree* GetContentTree() const;
    CView* FindViewOfClass(const char* className) const;

    // The panel properties dialog; none installed: the command does nothing.
    static std::function<bool(PanelProperties&)> s_runPanelProperties;

    std::vector<std::unique_ptr<CPV20Panel>> m_panels;
    std::string m_strOwnStatus;   // status pane 32945, when the view wrote nothing there
    // The design view's controller while the view is open (not owned): the
    // "PV-2.0" menu's imports reach it while another window is active.
    PV20DesignController* m_pDesign = nullptr;

private:
    bool CompileFirstPanel(Bytes& out, uint32_t base, uint32_t& missing);
    // Undo and redo rebuild every panel from a snapshot: the current panel,
    // source, tab and button are found again by their ids where they still are.
    void RememberPlace() override;
    void ReturnToPlace() override;
    struct StepPlace {
        int panelId = -1, sourceId = -1, tab = -1;
        struct {
            int zone = -1, source = -1, tier = -1, key = -1;
        } key;
    };
    StepPlace m_stepPlace;
    // This project's images: the shared gallery while it is the one shown.
    CButtonGallery& Gallery() const;
    // The gallery of the current panel's theme, when another one is loaded
    // and that theme's file reads; true when it was loaded.
    bool LoadThemeOfCurrentPanel();
    // Panels read with no id or a taken one get a free id; true when any did.
    bool AssignLoadedPanelIds();
    void UpdateHint(uint32_t flags, HintRect rect = {});

    CPV20Panel* m_pCurrentPanel = nullptr;
    std::string m_strRefusedTheme;   // the theme file last refused as shown, said once
    bool m_bButtonProperties = true;
    bool m_bDesignViewClosed = false;
    // The project just read had panels without an id of their own.
    bool m_bPanelsRenumbered = false;
};

// Reads a theme gallery file without showing anything; false leaves
// `gallery` as it was, and `why` says what was wrong with the file (empty
// when there is none).
bool LoadPanelGallery(CButtonGallery& gallery, const std::string& path, std::string* why = nullptr);

// Registers the touch-panel document type with the document framework.
void RegisterPV20Template();

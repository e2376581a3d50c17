#pragma once
// The command library as the browser pane shows it: the brand list, a tree
// of the chosen brand's components, models and commands, and every
// operation of the pane's menus, over the library's two record sets. The
// pane supplies the tree and the few things that need a window (the
// document, the capture preview, the palette file and import dialogs).
// The browser keeps the brands, the menus and placing a command; the tree
// and its cache (LibraryTree), the record edits (LibraryRecordEdits) and
// import and export (LibraryImportExport) do the rest.
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/IrFileTransfer.h"
#include "library/LibraryComponentType.h"
#include "library/LibraryImportExport.h"
#include "library/LibraryRecordEdits.h"
#include "library/LibraryTransfer.h"
#include "library/LibraryTree.h"
#include "library/LibraryTreeItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CJyCmd46;
class CJyCommand;

// Command ids of the browser's menus.
enum : unsigned {
    ID_LIB_CAPTURE_IR = 32878,
    ID_LIB_DELETE_BRAND = 32880,
    ID_LIB_EDIT_COMMENT = 32881,
    ID_LIB_EXPORT_PRONTO = 32882,
    ID_LIB_IMPORT_PALETTE = 32883,
    ID_LIB_IMPORT_PRONTO = 32884,
    ID_LIB_IMPORT_LIRC = 32885,
    ID_LIB_IMPORT_CODE_LIST = 32887,
    ID_LIB_EXPORT_LIRC = 32896,
    ID_LIB_NEW_BRAND = 32886,
    ID_LIB_NEW_COMPONENT = 32888,
    ID_LIB_NEW_IR_COMMANDS = 32889,
    ID_LIB_NEW_MODEL = 32890,
    ID_LIB_COMPONENT_TYPE = 32891,
    ID_LIB_NEW_SERIAL_COMMANDS = 32892,
    ID_LIB_COMMAND_PROPERTIES = 32893,
    ID_LIB_RENAME = 32894,
    ID_LIB_TEST_COMMAND = 32895,
    ID_LIB_EXPORT_BRAND = 32840,
    ID_LIB_EXPORT_COMPONENT = 32841,
    ID_LIB_EXPORT_MODEL = 32842,
    ID_LIB_IMPORT_LIBRARY = 32861,
    ID_LIB_DELETE = 57632,
};

// Hands what the library panes remember of the user's clicks (expanded
// nodes, the last brand) to the pane state's writer, which keeps it beside
// the library until the rows take it (LibraryPaneState); a pane closing
// does it too, and otherwise it happens a moment after the last click.
void WriteLibraryPaneState();

class LibraryBrowser {
public:
    explicit LibraryBrowser(TreeBuilder* tree);
    ~LibraryBrowser();
    LibraryBrowser(const LibraryBrowser&) = delete;
    LibraryBrowser& operator=(const LibraryBrowser&) = delete;

    // Both record sets open on the library.
    bool IsReady() const { return m_bReady; }

    // ---- brands (the combo box) ----
    const std::vector<std::string>& Brands() const { return m_brands; }
    int BrandIndex() const { return m_nBrand; }
    std::string CurrentBrand() const;
    void FillBrands();
    // The brand of the last-brand row, or empty.
    std::string GetLastBrand();
    // The first entry beginning with the name (case-blind), then as a
    // selection change; nothing selected when none begins so.
    void SelectBrand(const std::string& name);
    void OnSelchangeBrand(int index);
    // The opening step: brands, then the last brand or the first entry.
    void Start();
    // What Start would show is what the browser shows: the library is as it
    // was at the last Start and the brand Start would choose is the one
    // chosen. The tree's selection and scroll are the pane's to reset.
    bool ShowsAsStarted();

    // ---- the tree ----
    void RefillTree();
    // The same, and the node that was the pane's top row (found again by its
    // row's id) is put back at the top.
    void RefillTreeKeepingTopRow();
    void FillTree(const std::string& brand);
    LibraryTreeItem* GetSelectedItem() const { return m_libTree.GetSelectedItem(); }
    LibraryTreeItem* ItemOf(HTREEITEM item) const { return m_libTree.ItemOf(item); }
    const std::vector<std::unique_ptr<LibraryTreeItem>>& Items() const { return m_libTree.Items(); }
    void OnItemExpanded(HTREEITEM item, bool expanded);
    bool IsFilling() const { return m_libTree.IsFilling(); }

    // ---- menus ----
    bool IsEnabled(unsigned id) const;
    // The text an item shows instead of its own ("Delete Component"), if any.
    std::optional<std::string> ItemText(unsigned id) const;
    // Runs a command of the menus; false when it is not one or is disabled.
    bool Run(unsigned id);

    // The command object of a record, named from it; null when its bytes
    // build none.
    std::unique_ptr<CJyCommand> BuildCommand(const LibraryTreeItem& item) const;

    void PlaceSelectedCommand();
    void OnTestCommand();
    void OnCaptureIRCommand();
    void OnCommandProperties();
    void OnNewIRCommands();
    void OnNewSerialCommands();
    void OnNewBrand();
    void OnNewComponent();
    void OnNewModel();
    // Shows the selected component's type and stores the one chosen in its
    // row and its models' rows.
    void OnComponentType();
    void OnEditComment();
    void OnRename();
    void OnDelete();
    void OnDeleteBrand();
    void OnImportPalette();
    void OnImportProntoHex();
    void OnExportProntoHex();
    void OnImportLibrary();
    void OnExportComponent();
    void OnExportModel();
    void OnExportBrand();
    void OnImportLircRemote();
    void OnImportIrCodeList();
    void OnExportLircRemote();

    // ---- what the pane supplies ----
    // The document takes the command (true) or refuses it.
    std::function<bool(std::unique_ptr<CJyCommand>&)> addCommand;
    std::function<void(CJyCommand*)> testCommand;
    // Shows a captured code before it is stored.
    std::function<void(CJyCmd46&)> previewCapture;
    // Several palette files; false on Cancel.
    std::function<bool(std::vector<std::string>&)> choosePaletteFiles;
    ImportInfoPrompt importInfo;
    // Shows the component's type with `type` chosen and lets the user
    // change it; false on Cancel. None: the proposed type stands.
    std::function<bool(const std::string& component, uint8_t& type)> chooseComponentType;
    // After the brands, the tree or a node changed.
    std::function<void()> onBrandsChanged;
    std::function<void()> onTreeChanged;
    // The node of the pane's top row (null when none), and a node scrolled
    // to the top. None: a refill leaves the tree where it puts it.
    std::function<HTREEITEM()> topRow;
    std::function<void(HTREEITEM)> scrollToTop;

private:
    friend class LibraryRecordEdits;
    friend class LibraryImportExport;
    void ReloadBrandsAndSelectLast();
    void TreeChanged();

    std::vector<std::string> m_brands;
    int m_nBrand = -1;
    std::string m_strBrand;
    // The last-brand row as GetLastBrand just read it; known only until the
    // next brand choice.
    std::string m_strLastBrand;
    bool m_bLastBrandKnown = false;
    CBCMSet m_bcm;
    CCmdSet m_cmd;
    bool m_bReady = false;
    // The library's stamp at the last Start; unset before the first.
    std::optional<CDatabase::Stamp> m_startStamp;
    LibraryTree m_libTree;
    LibraryRecordEdits m_edits;
    LibraryImportExport m_importExport;
};

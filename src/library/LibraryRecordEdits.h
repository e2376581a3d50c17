#pragma once
// The browser's edits of the library's records: new, renamed and deleted
// brands, components, models and commands (a component renamed onto the
// name of another merges with it, in one transaction), comments, component
// types, captured and edited command codes. Each shows the result through
// the browser that owns it.
#include "library/LibraryTreeItem.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBCMSet;
class CCmdSet;
class LibraryBrowser;
class LibraryTree;

// A typed brand, component or model name as the library keeps it: blanks
// around removed, 30 characters, upper case, '|' and '"' made '_'. Empty
// means no name.
std::string CleanName(const std::string& text);

class LibraryRecordEdits {
public:
    // Over the browser's record sets and tree; it lives as long as they do.
    explicit LibraryRecordEdits(LibraryBrowser& browser);
    LibraryRecordEdits(const LibraryRecordEdits&) = delete;
    LibraryRecordEdits& operator=(const LibraryRecordEdits&) = delete;

    // New brand, component (of the type chosen) or model rows.
    void OnNewBrand();
    void OnNewComponent();
    void OnNewModel();
    // The selected node's rows, or the current brand's.
    void OnRename();
    void OnDelete();
    void OnDeleteBrand();
    // The selected component's type, and the comment of a component or model.
    void OnComponentType();
    void OnEditComment();
    // New command rows under the selected model, one per name typed.
    void OnNewIRCommands();
    void OnNewSerialCommands();
    // The selected command's row: a code captured from the adapter, or
    // what its property dialogs leave.
    void OnCaptureIRCommand();
    void OnCommandProperties();

private:
    enum class NameAnswer { Take, AskAgain, Abort };
    bool PromptForName(const char* title, const char* prompt, const char* blankMessage, const std::string& current,
                       std::string& name, const std::function<NameAnswer(const std::string&)>& check);
    void EditRows(const std::vector<int32_t>& ids, const std::function<void()>& change);
    // Changes the command row of this id through `change`; false when the
    // row is gone or the library refused the change (shown).
    bool EditCommandRow(int32_t cmdId, const std::function<void()>& change);
    bool WriteCommandData(int32_t cmdId, const Bytes& data, uint8_t flags);
    // What a new command row holds besides its name and model.
    struct NewCommandRow {
        uint8_t type;
        Bytes data;
        uint8_t flags;
    };
    // Asks for names and adds a row of `make` for each under the selected
    // model, then shows the brand again.
    void AddNewCommands(const char* title, const std::function<NewCommandRow(const std::string&)>& make);
    void RenameComponent(LibraryTreeItem& sel);
    void RenameModel(LibraryTreeItem& sel);
    void RenameCommand(LibraryTreeItem& sel);
    // Folds model rows of one name under a component into the first.
    void FoldEqualModels(const std::string& brand, const std::string& component);
    // The component row's type, or -1 when it cannot be read.
    int ComponentTypeOf(int32_t componentBcmid);
    // Writes the type into the component's row and every model row under
    // it; false after the library's message.
    bool StoreComponentType(const std::string& brand, const std::string& component, uint8_t type);

    LibraryBrowser& m_b;
    CBCMSet& m_bcm;
    CCmdSet& m_cmd;
    LibraryTree& m_tree;
};

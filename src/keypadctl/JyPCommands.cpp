// The command map of a keypad-controller project: which handler runs for a
// command id, and what decides its state.
#include "keypadctl/CJyPDoc.h"

#include "platform/doc/CView.h"
#include "platform/doc/ListSink.h"
#include "platform/doc/CommandIds.h"

// Ties the project's command ids to this document's handlers. A command lambda forwards to one
// member, and where an update lambda is added, it decides whether the entry is enabled, checked or
// given a text. These rules run each time a state is asked for, so they follow the current zone,
// key and command row without being registered again. The lambdas hold a bare document pointer, so
// the map must not be used once the document is gone. AddKeyCommands is called last.
void CJyPDoc::BuildCommandMap()
{
    // Turns a yes/no rule into an update handler. The rule is moved into the returned lambda
    // because it has to outlive this function.
    auto enableIf = [](std::function<bool()> rule) {
        return [rule = std::move(rule)](CCmdUI& ui) { ui.Enable(rule()); };
    };

    OnCommand(ID_JYP_DOWNLOAD, [this] { OnDownload(); });
    OnCommand(ID_JYP_VERIFY, [this] { OnVerifyProject(); });
    OnCommand(ID_JYP_CHECK_MEMORY, [this] { OnCheckMemoryUsage(); });
    OnCommand(ID_JYP_UPLOAD_BINARY, [this] { OnUploadBinary(); });
    OnCommand(ID_JYP_DOWNLOAD_BINARY, [this] { OnDownloadBinary(); });
    OnCommand(ID_JYP_TEST_MODE, [this] { OnToggleTestMode(); });
    OnUpdate(ID_JYP_TEST_MODE, [this](CCmdUI& ui) { OnUpdateToggleTestMode(ui); });
    // An empty text disables the indicator and is still passed on, so the text of a finished test
    // run does not stay behind.
    OnUpdate(ID_INDICATOR_MESSAGE, [this](CCmdUI& ui) {
        ui.Enable(!m_strTestRunText.empty());
        ui.SetText(m_strTestRunText);
    });

    OnCommand(ID_JYP_DELETE_ALL_COMMANDS, [this] { OnDeleteAllCommands(); });
    OnUpdate(ID_JYP_DELETE_ALL_COMMANDS, enableIf([this] { return OnUpdateHasCurrentZone(); }));
    OnCommand(ID_JYP_GLOBAL_PRIORITY_OFF, [this] { OnForceGlobalPriorityOff(); });
    OnCommand(ID_JYP_GLOBAL_PRIORITY_ON, [this] { OnForceGlobalPriorityOn(); });
    OnCommand(ID_JYP_ZONE_PRIORITY_OFF, [this] { OnForceZonePriorityOff(); });
    OnCommand(ID_JYP_ZONE_PRIORITY_ON, [this] { OnForceZonePriorityOn(); });
    OnCommand(ID_JYP_JYPAD_SETUP, [this] { OnJyPadSetup(); });
    OnUpdate(ID_JYP_JYPAD_SETUP, enableIf([this] { return OnUpdateHasCurrentZone(); }));
    OnCommand(ID_JYP_NEXT_KEY, [this] { OnNextKey(); });
    OnCommand(ID_JYP_PREVIOUS_KEY, [this] { OnPreviousKey(); });

    // The row is looked up when the command runs, not here, so it is the row selected at that
    // moment.
    OnCommand(ID_JYP_COMMON_SOURCE_POWER_OFF, [this] { OnCommonSourcePowerOff(SelectedCommandRow(*this)); });
    OnUpdate(ID_JYP_COMMON_SOURCE_POWER_OFF, [this](CCmdUI& ui) {
        const int row = SelectedCommandRow(*this);
        ui.Enable(OnUpdateCommonSourcePowerOff(row));
        ui.SetCheck(IsCommonSourcePowerOffChecked(row) ? 1 : 0);
    });
    OnCommand(ID_JYP_TOGGLE_POWER_MANAGEMENT, [this] { OnTogglePowerManagement(SelectedCommandRow(*this)); });
    // Needs a current macro and a command at the selected row; the macro is tested first because
    // it may be null.
    OnUpdate(ID_JYP_TOGGLE_POWER_MANAGEMENT, enableIf([this] {
                 CMacro* macro = GetCurrentMacro();
                 return macro && macro->GetAt(SelectedCommandRow(*this)) != nullptr;
             }));

    // The entry is captured by value, so each lambda keeps its own scope and action. One rule
    // serves the whole table: a key must be current.
    for (const MuteRelayEntry& e : kMuteRelayEntries) {
        OnCommand(e.id, [this, e] { OnInsertMuteRelay(e.scope, e.action); });
        OnUpdate(e.id, enableIf([this] { return OnUpdateInsertMuteRelay(); }));
    }
    OnCommand(ID_JYP_EXPORT_SOURCE, [this] { OnExportSourceTemplate(); });
    OnUpdate(ID_JYP_EXPORT_SOURCE, enableIf([this] { return OnUpdateSourceKeyCommand(); }));
    OnCommand(ID_JYP_IMPORT_SOURCE, [this] { OnImportSourceTemplate(); });
    OnUpdate(ID_JYP_IMPORT_SOURCE, enableIf([this] { return OnUpdateSourceKeyCommand(); }));

    // ---- Windows: the tree's zone popups, icon layouts, the report.
    OnCommand(ID_JYP_DELETE_ZONE, [this] { OnDeleteZoneCommand(); });
    OnUpdate(ID_JYP_DELETE_ZONE, enableIf([this] { return OnUpdateDeleteZoneCommand(); }));
    OnCommand(ID_JYP_CLONE_ZONE, [this] { OnCloneZoneCommand(); });
    OnUpdate(ID_JYP_CLONE_ZONE, enableIf([this] { return OnUpdateCloneMoveZone(); }));
    OnCommand(ID_JYP_MOVE_ZONE, [this] { OnMoveZoneCommand(); });
    OnUpdate(ID_JYP_MOVE_ZONE, enableIf([this] { return OnUpdateCloneMoveZone(); }));
    OnCommand(ID_JYP_EXPORT_ICON_LAYOUT, [this] { OnExportIconLayout(); });
    OnUpdate(ID_JYP_EXPORT_ICON_LAYOUT, enableIf([this] { return OnUpdateIconLayout(); }));
    OnCommand(ID_JYP_IMPORT_ICON_LAYOUT, [this] { OnImportIconLayout(); });
    OnUpdate(ID_JYP_IMPORT_ICON_LAYOUT, enableIf([this] { return OnUpdateIconLayout(); }));
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnUpdate(ID_FILE_PRINT, [](CCmdUI& ui) { ui.Enable(true); });

    // The library merge stays off while this project's windows are up.
    OnUpdate(ID_COMMAND_LIBRARY_MERGE, [](CCmdUI& ui) { ui.Enable(false); });

    // The address is the distance from the first id, so the sixteen ids must stay consecutive:
    // 32932 - 32922 gives address 10, shown as A.
    OnCommandRange(ID_JYP_KEYPAD_ADDRESS_0, ID_JYP_KEYPAD_ADDRESS_0 + 15,
                   [this](unsigned id) { SetCurrentKeypadAddress(static_cast<int>(id - ID_JYP_KEYPAD_ADDRESS_0)); });
    // The returned bool is dropped here; only what the handler does to ui can reach the menu
    // entry.
    OnUpdateRange(ID_JYP_KEYPAD_ADDRESS_0, ID_JYP_KEYPAD_ADDRESS_0 + 15,
                  [this](unsigned id, CCmdUI& ui) { OnUpdateSetKeypadAddress(id, ui); });
    AddKeyCommands();
}

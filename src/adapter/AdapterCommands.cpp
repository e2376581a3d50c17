// The command map of an adapter project: which handler runs for a command
// id, and what decides its state.
#include "adapter/CIRRS232Doc.h"

#include "platform/doc/CommandIds.h"

// Ties each command id to a lambda that calls a handler of this document, and gives some ids an
// update rule that sets their state. The lambdas hold a bare this pointer, so the map must not be
// used after the document is gone.
void CIRRS232Doc::BuildCommandMap()
{
    // The rule is moved into the returned lambda because the parameter ends with this call; a
    // reference to it would dangle.
    auto enableIf = [](std::function<bool()> rule) {
        return [rule = std::move(rule)](CCmdUI& ui) { ui.Enable(rule()); };
    };
    // The pointer is tested at each update, not here, so a changed selection needs no new map.
    auto hasGroup = enableIf([this] { return GetCurrentCodeGroup() != nullptr; });
    auto hasButton = enableIf([this] { return m_pCurrentButtonData != nullptr; });

    OnCommand(ID_ADAPTER_DOWNLOAD, [this] { OnDownload(); });
    OnCommand(ID_ADAPTER_VERIFY, [this] { OnVerifyProject(); });
    OnCommand(ID_ADAPTER_CHECK_MEMORY, [this] { OnCheckMemoryUsage(); });
    OnCommand(ID_ADAPTER_TRANSMIT_CODE, [this] { OnTransmitKeyCode(); });
    OnUpdate(ID_ADAPTER_TRANSMIT_CODE, hasButton);
    OnCommand(ID_ADAPTER_EXPORT_PRONTO, [this] { OnExportProntoHex(); });
    OnUpdate(ID_ADAPTER_EXPORT_PRONTO, hasButton);
    OnCommand(ID_ADAPTER_TEST_MODE, [this] { OnToggleTestMode(); });
    // enableIf sets only the enabled state, so the check mark needs its own lambda.
    OnUpdate(ID_ADAPTER_TEST_MODE, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_bTestMode ? 1 : 0);
    });
    OnCommand(ID_ADAPTER_ADD_CODE_GROUP, [this] { OnAddCodeGroup(); });
    OnUpdate(ID_ADAPTER_ADD_CODE_GROUP, [](CCmdUI& ui) { ui.Enable(true); });
    OnCommand(ID_ADAPTER_DELETE_CODE_GROUP, [this] { OnDeleteCodeGroup(); });
    OnUpdate(ID_ADAPTER_DELETE_CODE_GROUP, hasGroup);
    OnCommand(ID_ADAPTER_DELETE_ALL_COMMANDS, [this] { OnDeleteAllCommands(); });
    OnUpdate(ID_ADAPTER_DELETE_ALL_COMMANDS, hasGroup);
    OnCommand(ID_ADAPTER_EDIT_DESCRIPTION, [this] { OnEditDescription(); });
    OnUpdate(ID_ADAPTER_EDIT_DESCRIPTION, hasGroup);
    OnCommand(ID_ADAPTER_DELETE_COMMANDS, [this] { OnDeleteCommands(); });
    // Needs a current button, while deleting all commands needs only a group.
    OnUpdate(ID_ADAPTER_DELETE_COMMANDS, hasButton);
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnUpdate(ID_FILE_PRINT, [](CCmdUI& ui) { ui.Enable(true); });
    OnCommand(ID_PROJECT_INSTALLATION_INFO, [this] { OnInstallationInfo(); });
}

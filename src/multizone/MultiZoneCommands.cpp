// The command map of the multi-zone documents: every menu, toolbar, key and
// popup command of the three models, with its enable, check and text rule.
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/MultiZoneTransfer.h"
#include "platform/doc/ListSink.h"

namespace {

constexpr unsigned kEditClear = 57632;   // "Delete Commands\tDel"

} // namespace

// Gives the commands their handlers and update rules through three local helpers: always for
// commands that are never disabled, when for those with an enable rule, and checked for those that
// also show a check mark. Commands whose menu text changes are registered by hand, because no
// helper sets text.
void CQRV66Doc::BuildCommandMap()
{
    // No condition is tested before a handler registered this way runs, so a handler that needs a
    // zone, key or selection has to check for it itself.
    auto always = [this](unsigned id, std::function<void()> fn) {
        OnCommand(id, std::move(fn));
        OnUpdate(id, OnUpdateAlwaysEnabled);
    };
    // The enable rule is stored, not evaluated, here: it runs at every update request and so
    // follows the current selection. It is captured by value because the parameter is gone once
    // the helper returns.
    auto when = [this](unsigned id, std::function<void()> fn, std::function<bool()> enabled) {
        OnCommand(id, std::move(fn));
        OnUpdate(id, [enabled](CCmdUI& ui) { ui.Enable(enabled()); });
    };
    // Enabling and checking are independent, so an item can be disabled and still show its check
    // mark.
    auto checked = [this](unsigned id, std::function<void()> fn, std::function<bool()> enabled,
                          std::function<bool()> check) {
        OnCommand(id, std::move(fn));
        OnUpdate(id, [enabled, check](CCmdUI& ui) {
            ui.Enable(enabled());
            ui.SetCheck(check() ? 1 : 0);
        });
    };

    // File > Print and its toolbar button: the installation report.
    always(ID_FILE_PRINT, [this] { OnFilePrint(); });

    // Transfer, device tests, memory usage.
    always(ID_MZ_DOWNLOAD, [this] { OnDownload(); });
    always(ID_MZ_VERIFY_PROJECT, [this] { OnVerifyProject(); });
    always(ID_MZ_UPLOAD_BINARY, [this] { OnUploadBinary(); });
    always(ID_MZ_DOWNLOAD_BINARY, [this] { OnDownloadBinary(); });
    always(ID_MZ_TRANSMIT_KEY_CODE, [this] { OnTransmitKeyCode(); });
    always(32776, [this] { OnCheckMemoryUsage(); });

    // Expansion devices.
    always(ID_ADD_EXPANSION_DEVICE, [this] { OnAddExpansionDevice(); });
    when(ID_DELETE_EXPANSION_DEVICE, [this] { OnDeleteExpansionDevice(); },
         [this] { return OnUpdateDeleteExpansionDevice(); });

    // Virtual buttons.
    always(ID_ADD_VIRTUAL_BUTTON, [this] { OnAddVirtualButton(); });
    always(ID_ADD_MULTIPLE_VIRTUAL_BUTTONS, [this] { OnAddMultipleVirtualButtons(); });
    always(ID_RENAME_VIRTUAL_BUTTON, [this] { OnRenameVirtualButton(); });
    always(ID_DELETE_VIRTUAL_BUTTON, [this] { OnDeleteVirtualButton(); });
    always(ID_DELETE_ALL_VIRTUAL_BUTTONS, [this] { OnDeleteAllVirtualButtons(); });

    // Key and source properties.
    checked(ID_COMMON_SOURCE_POWER_OFF, [this] { OnCommonSourcePowerOff(SelectedCommandRow(*this)); },
            [this] { return OnUpdateCommonSourcePowerOff(SelectedCommandRow(*this)); },
            [this] { return IsCommonSourcePowerOffChecked(SelectedCommandRow(*this)); });
    // The selected row is looked up inside each lambda, when the command or its update runs.
    // Looking it up once here would fix the row to the one selected while the map was being built.
    when(ID_TOGGLE_POWER_MANAGEMENT, [this] { OnTogglePowerManagement(SelectedCommandRow(*this)); },
         [this] { return OnUpdateTogglePowerManagement(SelectedCommandRow(*this)); });
    always(ID_FORCE_GLOBAL_PRIORITY_OFF, [this] { OnForceGlobalPriorityOff(); });
    always(ID_FORCE_GLOBAL_PRIORITY_ON, [this] { OnForceGlobalPriorityOn(); });
    always(ID_FORCE_ZONE_PRIORITY_OFF, [this] { OnForceZonePriorityOff(); });
    always(ID_FORCE_ZONE_PRIORITY_ON, [this] { OnForceZonePriorityOn(); });
    // The two source priority commands share their rule with the source template export and import
    // below, so a change to OnUpdateSourceCommand affects all four.
    when(ID_FORCE_SOURCE_PRIORITY_OFF, [this] { OnForceSourcePriorityOff(); }, [this] { return OnUpdateSourceCommand(); });
    when(ID_FORCE_SOURCE_PRIORITY_ON, [this] { OnForceSourcePriorityOn(); }, [this] { return OnUpdateSourceCommand(); });
    when(ID_PUNCH_PRIORITY_SETTING, [this] { OnPunchPrioritySetting(); }, [this] { return OnUpdatePunchPrioritySetting(); });
    // Registered by hand because the menu text changes along with the enabled and checked state.
    OnCommand(ID_MUTE_RELAY_KEY, [this] { OnMuteRelayKey(); });
    OnUpdate(ID_MUTE_RELAY_KEY, [this](CCmdUI& ui) {
        ui.Enable(OnUpdateMuteRelayKey());
        ui.SetCheck(IsMuteRelayKeyChecked() ? 1 : 0);
        ui.SetText(GetMuteRelayKeyText());
    });
    checked(ID_ZONE_POWER_OFF_KEY, [this] { OnZonePowerOffKey(); }, [this] { return OnUpdateZonePowerOffKey(); },
            [this] { return IsZonePowerOffKeyChecked(); });
    checked(ID_PRIORITY_OFF, [this] { OnPriorityOff(); }, [this] { return OnUpdatePriorityOff(); },
            [this] { return IsPriorityOffChecked(); });
    checked(ID_PRIORITY_ON, [this] { OnPriorityOn(); }, [this] { return OnUpdatePriorityOn(); },
            [this] { return IsPriorityOnChecked(); });
    when(ID_DELETE_ICON, [this] { OnDeleteIcon(); }, [this] { return OnUpdateDeleteIcon(); });
    when(ID_PUNCH_KEYS_COMMANDS, [this] { OnPunchKeysCommands(); }, [this] { return OnUpdatePunchKeysCommands(); });
    // Tiers count from 1 here: tier 1 gets 32947 and tier 4 gets 32950. The handler receives the
    // same 1-based number, unlike the edit commands below.
    for (int tier = 1; tier <= 4; ++tier)
        always(ID_SWITCH_TO_TIER_1 + unsigned(tier - 1), [this, tier] { OnInsertTierCommand(tier); });
    // Tiers count from 0 here: tier 0 gets 32951 and tier 2 gets 32953. The tier is captured by
    // value, since a reference to the loop variable would dangle when the command runs.
    for (int tier = 0; tier < 3; ++tier)
        checked(ID_EDIT_TIER_1 + unsigned(tier), [this, tier] { OnEditTier(tier); }, [this] { return OnUpdateEditTier(); },
                [this, tier] { return IsEditTierChecked(tier); });
    // This command and the Del command below share handler and rule, so the menu item and the key
    // cannot drift apart.
    when(ID_DELETE_KEY_COMMANDS, [this] { OnDeleteKeyCommands(); }, [this] { return OnUpdateDeleteKeyCommands(); });
    // Del where no window of its own takes it (the keypad view): the key's commands.
    when(kEditClear, [this] { OnDeleteKeyCommands(); }, [this] { return OnUpdateDeleteKeyCommands(); });

    // Keypad addresses, clipboard, source banks, Pronto export, icon layouts.
    for (int a = 0; a < 16; ++a)
        checked(ID_KEYPAD_ADDRESS_0 + unsigned(a), [this, a] { OnKeypadAddress(a); },
                [this, a] { return OnUpdateKeypadAddress(a); }, [this, a] { return IsKeypadAddressChecked(a); });
    when(ID_EDIT_COPY, [this] { OnEditCopy(); }, [this] { return OnUpdateEditCopy(); });
    when(ID_EDIT_CUT, [this] { OnEditCut(); }, [this] { return OnUpdateEditCut(); });
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    // GetEditPasteText decides both state and wording. An empty text disables the item and leaves
    // its caption as it is, so the menu never shows a blank entry.
    OnUpdate(ID_EDIT_PASTE, [this](CCmdUI& ui) {
        const std::string text = GetEditPasteText();
        ui.Enable(!text.empty());
        if (!text.empty()) ui.SetText(text);
    });
    when(ID_COPY_SOURCE_BANK_COMMANDS, [this] { OnCopySourceBankCommands(); },
         [this] { return OnUpdateCopySourceBankCommands(); });
    always(ID_EXPORT_PRONTO_HEX, [this] { OnExportProntoHex(); });
    when(ID_EXPORT_ICON_LAYOUT, [this] { OnExportIconLayout(); }, [this] { return OnUpdateIconLayout(); });
    when(ID_IMPORT_ICON_LAYOUT, [this] { OnImportIconLayout(); }, [this] { return OnUpdateIconLayout(); });

    // Mute relay inserts.
    static const struct { unsigned id; int scope, action; } kMutes[] = {
        {ID_MUTE_GLOBAL_OFF, 2, 0}, {ID_MUTE_GLOBAL_OFF + 1, 2, 1}, {ID_MUTE_GLOBAL_OFF + 2, 2, 2},
        {ID_MUTE_KEYPAD_OFF, 0, 0}, {ID_MUTE_KEYPAD_OFF + 1, 0, 1}, {ID_MUTE_KEYPAD_OFF + 2, 0, 2},
        {ID_MUTE_ZONE_OFF, 1, 0},   {ID_MUTE_ZONE_OFF + 1, 1, 1},   {ID_MUTE_ZONE_OFF + 2, 1, 2},
    };
    // Scope 0 is the keypad, 1 the zone and 2 global, and the action is the offset from the first
    // id of its block. ID_MUTE_ZONE_OFF + 2, which is 32966, therefore toggles with scope 1 and
    // action 2. Each lambda keeps its own copy of the table row, and all nine share one enable
    // rule.
    for (const auto& m : kMutes)
        when(m.id, [this, m] { OnInsertMuteRelay(m.scope, m.action); }, [this] { return OnUpdateInsertMuteRelay(); });

    // Source templates.
    when(ID_EXPORT_SOURCE_TEMPLATE, [this] { OnExportSourceTemplate(); }, [this] { return OnUpdateSourceCommand(); });
    when(ID_IMPORT_SOURCE_TEMPLATE, [this] { OnImportSourceTemplate(); }, [this] { return OnUpdateSourceCommand(); });

    // Project tree and zones.
    when(ID_DELETE_ZONE, [this] { OnDeleteZone(); }, [this] { return OnUpdateDeleteZone(); });
    // Cloning and moving are available under the same condition, while deleting a zone has a rule
    // of its own.
    when(ID_CLONE_ZONE, [this] { OnCloneZone(); }, [this] { return OnUpdateCloneMoveZone(); });
    when(ID_MOVE_ZONE, [this] { OnMoveZone(); }, [this] { return OnUpdateCloneMoveZone(); });
    when(ID_DELETE_ALL_COMMANDS, [this] { OnDeleteAllCommands(); }, [this] { return OnUpdateHasCurrentZone(); });
    // The sign gives the direction of the step: +1 goes to the next key, -1 to the previous one.
    always(ID_NEXT_KEY, [this] { SelectAdjacentKey(+1); });
    always(ID_PREVIOUS_KEY, [this] { SelectAdjacentKey(-1); });
    // The library merge is the application's; a multi-zone project keeps it off.
    OnUpdate(ID_COMMAND_LIBRARY_MERGE, [](CCmdUI& ui) { ui.Enable(false); });

    // Default routing of the zone's context menu.
    always(ID_PLACE_DEFAULT_AV_ROUTING, [this] { OnPlaceDefaultAVRouting(); });

    // The keypad items' popups of the project tree.
    when(ID_JYPAD_SETUP, [this] { OnJyPadSetup(); }, [this] { return OnUpdateJyPadSetup(); });
    when(ID_DLVP_SETUP, [this] { OnDLVPSetup(); }, [this] { return OnUpdateDLVPSetup(); });
    when(ID_VEXA3_SETUP, [this] { OnVEXA3Setup(); }, [this] { return OnUpdateVEXA3Setup(); });
}

// Registered apart from BuildCommandMap, as the tuner region exists for CQRV88Doc only. The
// helpers of that method are local to it, so both commands are written out in full.
void CQRV88Doc::BuildTunerRegionCommands()
{
    OnCommand(ID_TUNER_REGION_NORTH_AMERICA, [this] { OnTunerRegionNorthAmerica(); });
    OnUpdate(ID_TUNER_REGION_NORTH_AMERICA, [this](CCmdUI& ui) {
        ui.Enable(true);
        // Despite its name, this method's result supplies the check mark; the item itself is
        // enabled unconditionally.
        ui.SetCheck(OnUpdateTunerRegionNorthAmerica() ? 1 : 0);
    });
    OnCommand(ID_TUNER_REGION_EUROPE, [this] { OnTunerRegionEurope(); });
    OnUpdate(ID_TUNER_REGION_EUROPE, [this](CCmdUI& ui) {
        ui.Enable(true);
        // Evaluated at every update, so after a change of region the marks of both items follow
        // the document's current setting.
        ui.SetCheck(OnUpdateTunerRegionEurope() ? 1 : 0);
    });
}

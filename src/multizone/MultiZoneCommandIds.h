#pragma once
// The multi-zone document's own command ids, the product code of the
// adapter on its expansion bus, and the windows of each edit mode.
#include <vector>

// Product code of the KDA-1.0 adapter on the expansion bus.
constexpr int kKda10ProductCode = 7;

// Command ids of the document's own menu commands.
enum : unsigned {
    ID_ADD_EXPANSION_DEVICE = 32770,
    ID_ADD_MULTIPLE_VIRTUAL_BUTTONS = 32771,
    ID_ADD_VIRTUAL_BUTTON = 32772,
    ID_DELETE_VIRTUAL_BUTTON = 32822,
    ID_DELETE_EXPANSION_DEVICE = 32828,
    ID_DELETE_ALL_VIRTUAL_BUTTONS = 32941,
    ID_RENAME_VIRTUAL_BUTTON = 32942,
    ID_INSTALLATION_INFO = 32864,
};

// Command ids of key editing: placement, key properties, clipboard, templates.
enum : unsigned {
    ID_COPY_SOURCE_BANK_COMMANDS = 32785,
    ID_DELETE_KEY_COMMANDS = 32825,
    ID_DELETE_ICON = 32829,
    ID_EXPORT_PRONTO_HEX = 32838,
    ID_EXPORT_ICON_LAYOUT = 32839,
    ID_FORCE_GLOBAL_PRIORITY_OFF = 32858,
    ID_FORCE_GLOBAL_PRIORITY_ON = 32859,
    ID_IMPORT_ICON_LAYOUT = 32862,
    ID_MUTE_RELAY_KEY = 32902,
    ID_ZONE_POWER_OFF_KEY = 32913,
    ID_PRIORITY_OFF = 32915,
    ID_PRIORITY_ON = 32916,
    ID_PUNCH_KEYS_COMMANDS = 32920,
    ID_PUNCH_PRIORITY_SETTING = 32921,
    ID_KEYPAD_ADDRESS_0 = 32922,         // .. 32937 for address F
    ID_COMMON_SOURCE_POWER_OFF = 32938,
    ID_FORCE_SOURCE_PRIORITY_OFF = 32939,
    ID_FORCE_SOURCE_PRIORITY_ON = 32940,
    ID_SWITCH_TO_TIER_1 = 32947,         // .. 32950 for tier 4
    ID_EDIT_TIER_1 = 32951,              // .. 32953 for tier 3
    ID_TOGGLE_POWER_MANAGEMENT = 32955,
    ID_FORCE_ZONE_PRIORITY_OFF = 32967,
    ID_FORCE_ZONE_PRIORITY_ON = 32968,
};

// Command ids of the project tree, the zone operations, key stepping, the
// mute relay inserts, the source templates and the QRV-88's tuner region.
enum : unsigned {
    ID_DELETE_ZONE = 32777,
    ID_DELETE_ALL_COMMANDS = 32832,
    ID_CLONE_ZONE = 32917,
    ID_MOVE_ZONE = 32918,
    ID_NEXT_KEY = 32912,
    ID_PREVIOUS_KEY = 32914,
    ID_EXPORT_SOURCE_TEMPLATE = 32843,
    ID_IMPORT_SOURCE_TEMPLATE = 32863,
    ID_MUTE_GLOBAL_OFF = 32855,          // .. 32857 toggle
    ID_MUTE_KEYPAD_OFF = 32897,          // .. 32899 toggle
    ID_MUTE_ZONE_OFF = 32964,            // .. 32966 toggle
    ID_TUNER_REGION_NORTH_AMERICA = 32969,
    ID_TUNER_REGION_EUROPE = 32970,
    ID_PLACE_DEFAULT_AV_ROUTING = 32971,
};

// The windows an edit mode opens, in the order they open.
enum class EditWindow { baseSetup, zoneSetup, jyPadSetup, dlvpSetup, vexa3Setup, keypadView, buttonProperties,
                        events, virtualButtons };
std::vector<EditWindow> WindowsOfEditMode(int mode);

// Command ids of the keypad items' popups of the project tree.
enum : unsigned {
    ID_JYPAD_SETUP = 32846,
    ID_DLVP_SETUP = 32972,
    ID_VEXA3_SETUP = 32973,
};

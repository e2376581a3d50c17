#pragma once
// No Qt in here: documents outside the window folders use these ids too.
// Command ids of the framework's own commands and of the shell. Device
// subsystems keep their own ids next to their code.
enum : unsigned {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PAGE_SETUP = 57605,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE5 = 57620,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_HELP_FINDER = 57667,
    ID_HELP_USING = 57668,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_DEFAULT_HELP = 57671,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,

    // Status bar panes.
    ID_INDICATOR_STATUS1 = 32944,
    ID_INDICATOR_STATUS2 = 32945,
    ID_INDICATOR_MODIFIED = 32946,
    // The message pane (pane 0): a text a handler answers there stands in for
    // the frame's own message while it lasts.
    ID_INDICATOR_MESSAGE = 59100,

    // Application commands.
    ID_FILE_NEW_PV20 = 32847,
    ID_FILE_NEW_JYC10 = 32849,
    ID_FILE_NEW_KDA10 = 32850,
    ID_FILE_NEW_QRV64 = 32851,
    ID_FILE_NEW_QRV66 = 32852,
    ID_FILE_NEW_QRV88 = 32853,
    ID_GET_PRODUCT_FIRMWARE_VERSION = 32854,
    ID_COMMAND_LIBRARY_MERGE = 32956,
    ID_TOOLS_OPTIONS = 32957,
    ID_UPDATE_FIRMWARE = 32959,
};

// Toolbar and menu resources: the application's own and one per device model.
enum : unsigned {
    IDR_MAINFRAME = 172,
    IDR_PV20 = 76,
    IDR_JYP = 79,
    IDR_IRRS232 = 81,
    IDR_QRV64 = 83,
    IDR_QRV66 = 84,
    IDR_QRV88 = 85,
};

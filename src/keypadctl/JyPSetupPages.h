#pragma once
// The fields a keypad-controller setup page exchanges with its document, by
// control id. Pages 68 and 71 are the windows the multi-zone projects show
// too, so their ids are the same as there.

// Page ids.
enum : unsigned {
    IDD_JYP_MISC = 25,           // "Misc."
    IDD_JYP_WHOLE_HOUSE = 26,    // "Whole House"
    IDD_JYP_SOURCES = 61,        // "Source Assignments"
    IDD_JYP_JYPAD = 68,          // "Setup" of the Jy-Pad
    IDD_JYP_ZONE = 71,           // "Name/Sources"
};

enum : int {
    // 25: the code group combo's index (0x00-0xFF).
    IDC_JYP_CODE_GROUP = 109,
    // 26: "This Zone Can Initiate Whole House".
    IDC_JYP_WHOLE_HOUSE = 139,
    // 61, per slot 0-7 (id + slot): name (text), image id (value, -1 none),
    // description (text); the icon list: items of name and image id.
    IDC_JYP_SOURCE_NAME = 1100,
    IDC_JYP_SOURCE_IMAGE = 1110,
    IDC_JYP_SOURCE_DESCRIPTION = 1120,
    IDC_JYP_SOURCE_ICONS = 1130,
    // 68: address checks 0-F (id + address), plate positions (0-2, -1
    // absent), presence checks, infrared radio (0 with, 1 without), backlight
    // combo entry.
    IDC_JYPAD_BACKLIGHT = 107,
    IDC_JYPAD_ADDRESS = 139,
    IDC_JYPAD_NUMERIC_CHECK = 155,
    IDC_JYPAD_FUNCTION_CHECK = 156,
    IDC_JYPAD_MAIN_POSITION = 1020,
    IDC_JYPAD_FUNCTION_POSITION = 1021,
    IDC_JYPAD_NUMERIC_POSITION = 1022,
    IDC_JYPAD_INFRARED = 1023,
    // 71: zone name; per slot the "available" check and its caption.
    IDC_JYP_ZONE_NAME = 165,
    IDC_JYP_SOURCE_AVAILABLE = 140,
    IDC_JYP_SOURCE_CAPTION = 1010,
};

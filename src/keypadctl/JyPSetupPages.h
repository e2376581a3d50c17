#pragma once
// The fields a keypad-controller setup page exchanges with its document, by
// control id. The page windows use the same ids.

// Page ids.
enum : unsigned {
    IDD_JYC10_SETUP = 25,        // "Misc."
    IDD_JYC10_ZONE_SETUP = 26,   // "Whole House"
    IDD_JYP_SOURCE_SETUP = 61,   // "Source Assignments"
    IDD_JYPAD_SETUP = 68,        // "Setup" of the Jy-Pad
    IDD_ZONE_SETUP = 71,         // "Name/Sources"
};

enum : int {
    // 25: the code group combo's index (0x00-0xFF).
    IDC_JYP_CODE_GROUP = 1000,
    // 26: "This Zone Can Initiate Whole House".
    IDC_JYP_WHOLE_HOUSE = 1001,
    // 61, per slot 0-7 (id + slot): name (text), image id (value, -1 none),
    // description (text); the icon list: items of name and image id.
    IDC_JYP_SOURCE_NAME = 1100,
    IDC_JYP_SOURCE_IMAGE = 1110,
    IDC_JYP_SOURCE_DESCRIPTION = 1120,
    IDC_JYP_SOURCE_ICONS = 1130,
    // 68: address checks 0-F (id + address), plate positions (0-2, -1
    // absent), presence checks, infrared radio (0 with, 1 without), backlight
    // combo entry.
    IDC_JYPAD_ADDRESS = 1200,
    IDC_JYPAD_MAIN_POSITION = 1220,
    IDC_JYPAD_NUMERIC_POSITION = 1221,
    IDC_JYPAD_FUNCTION_POSITION = 1222,
    IDC_JYPAD_FUNCTION_CHECK = 1223,
    IDC_JYPAD_NUMERIC_CHECK = 1224,
    IDC_JYPAD_INFRARED = 1225,
    IDC_JYPAD_BACKLIGHT = 1226,
    // 71: zone name; per slot the "available" check (value) and its caption (text).
    IDC_JYP_ZONE_NAME = 1300,
    IDC_JYP_SOURCE_AVAILABLE = 1310,
};

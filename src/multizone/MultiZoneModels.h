#pragma once
// What sets the QRV-64 and QRV-88 documents apart from the QRV-66 whose
// logic they share: names, counts, product code, source template folder and
// the clipboard kinds of their zones, key banks, keys and events; then what
// their setup windows, source apply and placement rules differ in.
#include <string>

struct MultiZoneModel {
    const char* modelName;
    const char* builtInModel;
    int sourceCount;
    int zonesPerUnit;
    int productCode;
    const std::string* sourceTemplateDir;
    int zoneSlotCount;
    int clipZone, clipJyPadBank, clipDLVPBank, clipVEXABank, clipKey, clipEvent;
};

extern const MultiZoneModel kQRV64Model;
extern const MultiZoneModel kQRV88Model;

// What the setup windows of a model hold: its own "Misc." and "Whole
// House/Mute" pages, their classes, the windows' placement names and the
// frame resource. One row per model.
struct SetupWindowModel {
    unsigned miscPage;
    unsigned wholeHousePage;
    const char* miscClass;
    const char* wholeHouseClass;
    const char* basePlacement;
    const char* zonePlacement;
    unsigned frame;
    bool builtInTuners;
};

// How a model's source apply differs.
struct SourceApplyModel {
    int firstCheckedSlot = 0;       // slots below it are built in: only their custom names change
    bool emptyListOfOtherKinds = true;   // kinds 2 and up also empty their own list
    bool allAddressChecks = true;
};

// What the models' placement and power rules differ in.
struct PlacementModel {
    bool sourceKeysBySlot = false;     // tiers 1-2: only keys that select a slot are source keys
    bool ownSerialPort = false;        // RS-232 without an adapter goes to the controller's port
    bool videoRouting = true;          // false: 'I' commands are not carried
    bool tunerControlInEvents = true;
    // Events: an expansion port command of a model that names no unit is refused.
    bool unitModelsOnly = false;
    int statusInputs = 2;
};

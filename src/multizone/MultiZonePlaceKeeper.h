#pragma once
// Where the user works across an undo or redo step of a multi-zone project:
// taken when the step begins, given back once the project is reloaded.

class CQRV66Doc;

class MultiZonePlaceKeeper {
public:
    explicit MultiZonePlaceKeeper(CQRV66Doc& doc) : m_doc(doc) {}

    void Remember();
    // Once; a second call finds nothing taken.
    void Return();

private:
    struct WorkPlace {
        bool taken = false;
        int unit = -1;
        int zone = -1;
        int source = -1;          // the zone's current source
        int keypad = -1;          // its selected Jy-Pad or DLVP address
        int vexaKeypad = -1;      // its selected VEXA 3.1 address
        bool hasKey = false;
        int keyZone = 0, keySource = 0, keyTier = 0, key = 0;
    };

    CQRV66Doc& m_doc;
    WorkPlace m_place;
};

#pragma once
// Where the user works, kept across an undo or redo step. A step reloads the
// whole project, which knows nothing of the user's place; afterwards he is
// back on his linked unit, his element (a zone, a code group), the zone's
// source and keypads and his key or button, each where the reloaded project
// still has it and the one above it came back: no key comes back where the
// user's unit or element did not, and every key the element still has does,
// whatever made its record.
class CButtonData;
class CJyPZone;

// What a document with places answers; each family knows its own levels.
class WorkPlaceHost {
public:
    struct KeyPlace {
        int zone = 0, source = 0, tier = 0, key = 0;
    };

    virtual ~WorkPlaceHost() = default;
    // The linked unit the user edits; documents without units have one.
    virtual int PlaceUnit() const { return 0; }
    // Makes `unit` the one edited again; false when the project has no such unit.
    virtual bool ReturnToUnit(int unit) { return unit == 0; }
    // The element the user works on (a zone number, a code group), -1 for none.
    virtual int PlaceElement() const = 0;
    // Makes it current again; false when the project has it no more, the
    // element the step left current then staying.
    virtual bool ReturnToElement(int element) = 0;
    // The zone of the current element, for its source and keypads; null when
    // it is none.
    virtual CJyPZone* PlaceZone() = 0;
    virtual const CButtonData* PlaceKey() const = 0;
    // Whether the element the user is back on still has that key: its record
    // is in the step, or a click on the element's keypad, panel or list could
    // choose it now. A record that only a click made is in no step, so the
    // record alone never tells.
    virtual bool HasKey(const KeyPlace& key) = 0;
    // Makes the key current as a click on it does: its record as the project
    // now holds it, made again when only a click had made it (null: no key).
    virtual void ReturnToKey(const KeyPlace* key) = 0;
};

class WorkPlaceKeeper {
public:
    explicit WorkPlaceKeeper(WorkPlaceHost& host) : m_host(host) {}

    // Before the step.
    void Remember();
    // After it; once: a second call finds nothing taken.
    void Return();

private:
    struct WorkPlace {
        bool taken = false;
        int unit = 0;
        int element = -1;
        int source = -1;       // the zone's current source
        int keypad = -1;       // its selected Jy-Pad or DLVP address
        int vexaKeypad = -1;   // its selected VEXA 3.1 address
        bool hasKey = false;
        WorkPlaceHost::KeyPlace key;
    };

    WorkPlaceHost& m_host;
    WorkPlace m_place;
};

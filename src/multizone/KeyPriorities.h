#pragma once
// Priority on or off for the keys of a multi-zone project. A key that
// selects a source, a mute key and a power-off key keep priority on.

class CJyPZone;
class CQRV66Doc;

class KeyPriorities {
public:
    explicit KeyPriorities(CQRV66Doc& doc) : m_doc(doc) {}

    // The keys firstKey..lastKey of one source of the zone (-1: every source).
    void Set(CJyPZone* zone, int source, int firstKey, int lastKey, bool off);
    void SetZone(CJyPZone* zone, bool off);
    void SetSource(CJyPZone* zone, int source, bool off);
    // Each after the user agrees: every zone of every unit, the current
    // zone, the current zone's current source.
    void ForceGlobal(bool off);
    void ForceZone(bool off);
    void ForceSource(bool off);
    // The key on its three tiers; the records are made where missing.
    void SetKeyOnTiers(int zone, int source, int key, bool off);
    // The current key's setting onto the same key of every assigned source.
    bool CanPunch() const;
    void Punch();
    // The current key on its three tiers.
    bool CanSetKeyOff() const;
    void SetKeyOff();
    void SetKeyOn();

private:
    CQRV66Doc& m_doc;
};

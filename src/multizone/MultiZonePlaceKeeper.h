#pragma once
// Where the user works across an undo or redo step of a multi-zone project:
// the shared rule, answered with the project's units and zones.
#include "model/WorkPlaceKeeper.h"

class CQRV66Doc;

class MultiZonePlaceKeeper : private WorkPlaceHost {
public:
    explicit MultiZonePlaceKeeper(CQRV66Doc& doc) : m_doc(doc), m_keeper(*this) {}

    void Remember() { m_keeper.Remember(); }
    // Once; a second call finds nothing taken.
    void Return() { m_keeper.Return(); }

private:
    int PlaceUnit() const override;
    bool ReturnToUnit(int unit) override;
    int PlaceElement() const override;
    bool ReturnToElement(int zone) override;
    CJyPZone* PlaceZone() override;
    const CButtonData* PlaceKey() const override;
    bool HasKey(const KeyPlace& key) override;
    void ReturnToKey(const KeyPlace* key) override;

    CQRV66Doc& m_doc;
    WorkPlaceKeeper m_keeper;
};

#pragma once
// The setup pages of a multi-zone project by dialog id: what they show of
// the project and what an apply stores. An apply that changes the project
// tidies the key records, updates the views and takes one undo step.
#include "model/SourceRecord.h"
#include "multizone/MultiZoneModels.h"

#include <cstdint>
#include <vector>

class CJyPZone;
class CQRV66Doc;
class SetupPage;

class MultiZoneSetupPages {
public:
    explicit MultiZoneSetupPages(CQRV66Doc& doc) : m_doc(doc) {}

    // A null page or an id the model does not know is ignored.
    void Fill(SetupPage* page, unsigned dialogId);
    void Apply(SetupPage* page, unsigned dialogId);
    // The "Source Assignments" rows, on the first unit only; a source still
    // used by a zone keeps its assignment, a changed kind asks first.
    void ApplySourceRecords(std::vector<SourceRecord> rows, const SourceApplyModel& model);

private:
    void Finish(uint32_t hint);
    // The address checks of the keypad models `model` and `otherOwn`; an
    // address another model holds is disabled.
    void FillKeypadAddresses(SetupPage& page, CJyPZone& zone, int model, int otherOwn);
    int ApplyKeypadAddresses(SetupPage& page, CJyPZone& zone, int model);
    void FillMiscPage(SetupPage& page);
    void ApplyMiscPage(SetupPage& page);
    void ApplyKeypadFamily(SetupPage& page, CJyPZone& zone);
    void ApplyZoneName(SetupPage& page, CJyPZone& zone);
    void ApplyJyPadPage(SetupPage& page, CJyPZone& zone);
    void FillSourcePage(SetupPage& page);
    void ApplySourcePage(SetupPage& page);

    CQRV66Doc& m_doc;
};

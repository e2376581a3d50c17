#include "multizone/CQRV64Doc.h"
#include "multizone/MultiZoneFileBody.h"
#include "multizone/MultiZoneModels.h"
#include "multizone/MultiZoneSetupPages.h"

IMPLEMENT_DYNCREATE(CQRV64Doc, CQRV66Doc)

CQRV64Doc::CQRV64Doc()
{
    SetModel(kQRV64Model);
    AppendSourceRecordsUpTo(GetSourceCount());
}

// The sources are system settings, changed on the first unit only: a slave
// shows the names and custom names disabled, the other columns as they are.
void CQRV64Doc::FillSourceAssignments(SourceAssignments& page)
{
    CQRV66Doc::FillSourceAssignments(page);
    for (auto& a : page.access) a.others = true;
}

void CQRV64Doc::ApplySourceAssignments(std::vector<SourceRecord> rows)
{
    SourceApplyModel model;
    model.emptyListOfOtherKinds = false;
    model.allAddressChecks = false;
    SetupPages().ApplySourceRecords(std::move(rows), model);
}

void CQRV64Doc::Serialize(CArchive& ar)
{
    CJyDocument::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint8_t(1);
        MultiZoneFileBody(*this).Store(ar, true);
        ar << m_nQRV64Flag;
        return;
    }
    uint8_t version = ar.ReadByte();
    if (version != 1) {
        ar.NoteOldFormat();
        ar.ThrowFormat("project version");
    }
    for (auto& s : GetSources()) s->Serialize(ar);
    MultiZoneFileBody(*this).LoadWorkingZones(ar);
    MultiZoneFileBody(*this).LoadJacksCodeGroupAndUnits(ar);
    MultiZoneFileBody(*this).LoadExpansionDevices(ar);
    ar >> m_nQRV64Flag;
}

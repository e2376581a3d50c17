/*
 * Fills zone 0, the first source and a few macros with known values for the report to print.
 * Keypads, pad and source go in before the keys that refer to them.
 */
#include "support/ReportProject.h"

#include "commands/Commands.h"
#include "model/CButtonData.h"
#include "model/CJyPad.h"
#include "multizone/CQRV66Doc.h"

namespace {

void AddDelay(CQRV66Doc& doc, int zone, int source, int tier, int key, const char* name)
{
    auto c = std::make_unique<CJyCmd42>(10);
    c->m_strName = name;
    doc.m_buttonBag.FindOrAdd(zone, source, tier, key)->m_macro.Add(std::move(c));
}

} // namespace

void FillReportProject(CQRV66Doc& doc, bool secondUnit)
{
    for (auto& s : doc.GetSources()) s->m_nKind = kSourceNone;
    doc.GetSources()[0]->m_nKind = kSourceNormal;
    doc.GetSources()[0]->m_strSourceName = "CD Player";
    CJyPZone* zone = doc.FindZone(0);
    zone->m_strName = "Kitchen";
    zone->m_nBacklight = 90;
    zone->AddKeypad(3, 1);
    zone->AddKeypad(5, 1);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, false);
    for (int key : {2, 5, 6, 7}) pad->AddKey(key);
    zone->SetJyPad(std::move(pad));
    doc.AssignSourceKey(zone, 0, 2);
    zone->SetMuteKey(keypadTypeJyPad, 5);
    AddDelay(doc, 0, 0, 0, 6, "Lights Down");
    AddDelay(doc, 0, 0, 1, 7, "Tier Two Only");
    // A source number one past the last, together with kEventTier, addresses an event instead of a
    // source's key.
    AddDelay(doc, 0, doc.GetSourceCount(), kEventTier, 2, "Amp On");
    if (!secondUnit) return;
    doc.GetUnits().push_back(std::make_unique<ControllerUnit>());
    // The new unit is the last one, and it takes the working set as filled above, so this step
    // stays at the end.
    doc.SaveWorkingSetToUnit(doc.GetUnitCount() - 1);
}

std::time_t MondayNoon()
{
    // Years count from 1900 and months from 0; -1 lets mktime decide about summer time.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// File > Print of a multi-zone project: the installation report. It reads
// every unit where it lives (the working set for the current unit, the unit
// records for the others), so printing changes nothing of the project: no
// working-set swap, no key record created, no view update.
#include "model/CButtonData.h"
#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "model/Galleries.h"
#include "model/ProjectReport.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/EventKeys.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/PrintDialog.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

constexpr int kSelectKeyBase = 0x30;

// A key without a record and a key with an empty macro count the same: nothing to print.
bool HasCommands(const CMacro* m) { return m && m->GetSize() > 0; }

// One unit as the report reads it.
struct UnitData {
    // Both pointers are borrowed from the document or a unit record. They must be set before a
    // lookup, and the project must not change while the report runs.
    const std::vector<std::unique_ptr<CJyPZone>>* zones = nullptr;
    const CButtonBag* keys = nullptr;
    uint8_t codeGroup = 0;

    // Searches by zone number, not by position in the list, and gives null for a zone the unit
    // does not hold.
    const CJyPZone* FindZone(int id) const
    {
        for (const auto& z : *zones)
            if (z->m_nZoneNumber == id) return z.get();
        return nullptr;
    }
    // Plain lookup that creates nothing; null when the key has no record, which HasCommands
    // accepts.
    const CMacro* Macro(int zone, int source, int tier, int key) const
    {
        const CButtonData* r = keys->Find(zone, source, tier, key);
        return r ? &r->m_macro : nullptr;
    }
    // A key's tier-0 macro in a source's bank: the key that selects that
    // source runs the source's select macro; every other key, another
    // source's key too, its own.
    const CMacro* KeyMacro(const CJyPZone& zone, int source, int key) const
    {
        // In the bank of source 2, the key that selects source 2 reads key 0x32. In the bank of
        // source 1 the same key is read under its own number.
        if (zone.FindSourceOfKey(key) == source) key = kSelectKeyBase + source;
        return Macro(zone.m_nZoneNumber, source, 0, key);
    }
};

// Run goes through the units: Unit prints the properties and calls Events, then Zone prints each
// zone with its pictures and, source by source, its keys. The print helper carries page and
// position from one method to the next, so the order of calls is the order on paper. Document and
// helper are held by reference and must outlive the report.
class Report {
public:
    Report(CQRV66Doc& doc, CPrintHelper& p) : m_doc(doc), m_p(p) {}
    void Run();

private:
    void Header();
    void Unit(int u, const UnitData& unit);
    void Events(const UnitData& unit);
    void EventMacro(const CMacro* macro, const char* heading);
    void Zone(const UnitData& unit, const CJyPZone& zone);
    void Pictures(const CJyPZone& zone);
    void SourceKeys(const UnitData& unit, const CJyPZone& zone, int source);
    void KeyEntry(const CMacro* macro, const std::string& heading, const std::function<void(CPainter&, float)>& drawKey,
                  int keyNumber);
    void FinishEntry(int top, int topPage);

    CQRV66Doc& m_doc;
    CPrintHelper& m_p;
};

void Report::Run()
{
    SetupReportFonts(m_p);
    Header();

    const int units = m_doc.GetUnitCount();
    // Three units of a QRV-64 with 4 zones each make 12 steps. The lower bound of 1 keeps the
    // range from being zero.
    CProgressScope progress(std::max(1, units * m_doc.GetZonesPerUnit()), "Print Project", "Printing...");
    for (int u = 0; u < units; ++u) {
        UnitData unit;
        if (u == m_doc.GetCurrentUnit()) {
            unit.zones = &m_doc.GetZones();
            unit.keys = &m_doc.m_buttonBag;
            unit.codeGroup = m_doc.m_nCodeGroup;
        } else {
            const ControllerUnit* record = m_doc.GetUnit(u);
            if (!record) continue;
            unit.zones = &record->m_zones;
            unit.keys = &record->m_keys;
            unit.codeGroup = record->m_nCodeGroup;
        }
        Unit(u, unit);
        // Zones are printed in number order, however they are stored. The progress moves even for
        // a zone the unit lacks, so the steps match the total.
        for (int z = 0; z < m_doc.GetZonesPerUnit(); ++z) {
            progress.Step();
            if (const CJyPZone* zone = unit.FindZone(z)) Zone(unit, *zone);
        }
    }
}

void Report::Header() { PrintReportHeader(m_p, m_doc, "Date:\t\t\t", m_doc.GetTitle()); }

void Report::Unit(int u, const UnitData& unit)
{
    const char* model = m_doc.m_strModelName.c_str();
    // Unit 0 is the master; unit 1 is therefore printed as "Slave 1" without adding one.
    m_p.PrintText(1, u == 0 ? Format("%s - Master Properties", model) : Format("%s - Slave %d Properties", model, u));
    // The sources belong to the document, so the same list is printed under every unit.
    for (int s = 0; s < m_doc.GetSourceCount(); ++s) {
        const SourceRecord* r = m_doc.FindSourceRecord(s);
        // A missing record and a record without a source are reported alike.
        if (!r || r->m_nKind == kSourceNone) {
            m_p.PrintText(2, Format("Source #%d:\t\tSource Not Assigned", s + 1));
            continue;
        }
        const std::string name = m_doc.GetSourceIdName(s);
        if (r->m_strDescription.empty())
            m_p.PrintText(2, Format("Source #%d:\t\t%s (%s)", s + 1, name.c_str(), r->m_strSourceName.c_str()));
        else
            m_p.PrintText(2, Format("Source #%d:\t\t%s (%s, %s)", s + 1, name.c_str(), r->m_strSourceName.c_str(),
                                    r->m_strDescription.c_str()));
    }
    // Two hex digits with a leading zero: group 10 prints as "0A".
    m_p.PrintText(2, Format("Jy-Code Group:\t%.2X", unsigned(unit.codeGroup)));
    m_p.AdvanceHalfLine(1);
    Events(unit);
}

// A null heading prints the commands alone. Without commands nothing appears, not even the
// heading.
void Report::EventMacro(const CMacro* macro, const char* heading)
{
    if (!HasCommands(macro)) return;
    if (heading) m_p.PrintText(3, heading);
    m_p.AdvanceHalfLine(4);
    PrintCommandLines(m_p, 4, macro);
    m_p.AdvanceHalfLine(4);
}

void Report::Events(const UnitData& unit)
{
    const int n = m_doc.GetSourceCount();
    m_p.PrintText(1, "Events Programming");
    m_p.AdvanceHalfLine(2);
    // The system events keep several macros under one key in zone 0, told apart by source number.
    // The general commands lie one past the last source: with 6 sources, numbers 0 to 5 are the IR
    // outputs and 6 holds the general commands.
    auto system = [&](const char* heading, int key) {
        m_p.PrintText(2, heading);
        m_p.AdvanceHalfLine(3);
        EventMacro(unit.Macro(0, n, kEventTier, key), "General System Commands");
        // The QRV-88's built-in tuners have no IR output.
        for (int s = m_doc.FirstIrOutputSource(); s < n; ++s)
            EventMacro(unit.Macro(0, s, kEventTier, key), Format("Source %d IR Output", s + 1).c_str());
    };
    system("System Turning ON (1st Zone ON)", kEventSystemOn);
    system("System Turning OFF (Last Zone OFF)", kEventSystemOff);
    // The heading is printed even when the event has no commands, so the reader sees that it
    // exists and is empty.
    auto plain = [&](const std::string& heading, int zone, int key) {
        m_p.PrintText(2, heading);
        m_p.AdvanceHalfLine(3);
        EventMacro(unit.Macro(zone, 0, kEventTier, key), nullptr);
    };
    // Zone events are filed under their own zone, while the doorbell and party mode events below
    // are filed under zone 0.
    for (int z = 0; z < m_doc.GetZonesPerUnit(); ++z) plain(Format("Zone %d Turning ON", z + 1), z, kEventZoneOn);
    for (int z = 0; z < m_doc.GetZonesPerUnit(); ++z) plain(Format("Zone %d Turning OFF", z + 1), z, kEventZoneOff);
    // A jack not used as a doorbell leaves out its trigger altogether, including any commands
    // still stored for it.
    if (m_doc.IsJackDoorbell(1)) plain("Doorbell Trigger #1", 0, kEventDoorbell1);
    if (m_doc.IsJackDoorbell(2)) plain("Doorbell Trigger #2", 0, kEventDoorbell2);
    plain("Party Mode Start-Up", 0, kEventPartyMode);
    m_p.AdvanceHalfLine(1);
}

void Report::Zone(const UnitData& unit, const CJyPZone& zone)
{
    const int number = zone.m_nZoneNumber + 1;
    // A zone that is not set up gets its title line only; its keys are not printed, even if
    // records for them exist.
    if (!zone.IsSetUp()) {
        m_p.PrintText(1, Format("Zone %d (NOT SETUP)", number));
        m_p.AdvanceHalfLine(2);
        return;
    }
    m_p.PrintText(1, zone.m_strName.empty() ? Format("Zone %d", number)
                                            : Format("Zone %d (%s)", number, zone.m_strName.c_str()));
    m_p.AdvanceHalfLine(2);
    m_p.PrintText(2, "Zone Properties");
    m_p.PrintText(3, Format("Whole House: %s", zone.m_bInitiatesWholeHouse ? "Enabled" : "Disabled"));
    const std::string backlight = BacklightText(zone.m_nBacklight);
    // In the order of the model numbers 1 to 4, so a model's name is at its number less one.
    static const char* const kModels[] = {"NVP", "DLVP 1.1", "DLVP 2.1", "VEXA 3.1/Free"};
    for (int model = 1; model <= 4; ++model) {
        const int count = zone.CountKeypadsOfModel(model);
        if (count <= 0) continue;
        const std::string list = zone.GetKeypadAddressList(model);
        // Both formats take name, count and address list in the same order; only the singular or
        // plural wording differs.
        m_p.PrintText(3, Format(count == 1 ? "%s Keypad Count: %d [Address: %s]" : "%s Keypad Count: %d [Addresses: %s]",
                                kModels[model - 1], count, list.c_str()));
        // The timeout is one value for the zone, repeated under each keypad model except the VEXA.
        if (model != 4) m_p.PrintText(3, Format("     Backlight Timeout: %s", backlight.c_str()));
    }
    Pictures(zone);

    const int sources = zone.CountSources();
    CProgressScope progress(std::max(1, sources), "Print Source", "Processing...");
    for (int i = 0; i < sources; ++i) {
        // Stepped before the checks, so a skipped source still counts towards the total.
        progress.Step();
        const int id = zone.GetSourceIdAt(i);
        // Ids from this bound upwards are not printed as sources.
        if (id >= CJyPZone::kSourceIds) continue;
        const SourceRecord* r = m_doc.FindSourceRecord(id);
        const std::string name = m_doc.GetSourceIdName(id);
        // Without a record the text between the brackets stays empty, and the source's keys are
        // still printed.
        const std::string sourceName = r ? r->m_strSourceName : std::string();
        if (!r || r->m_strDescription.empty())
            m_p.PrintText(2, Format("%s (%s)", name.c_str(), sourceName.c_str()));
        else
            m_p.PrintText(2, Format("%s (%s, %s)", name.c_str(), sourceName.c_str(), r->m_strDescription.c_str()));
        SourceKeys(unit, zone, id);
    }
    if (sources > 0) m_p.AdvanceHalfLine(1);
}

void Report::Pictures(const CJyPZone& zone)
{
    if (const CJyPad* pad = zone.GetJyPad()) {
        // The plates stand at their positions: the picture reaches the highest.
        int highest = 0;
        for (int plate = 0; plate < 3; ++plate) highest = std::max(highest, pad->GetPlatePosition(plate));
        // Plates at positions 0, 1 and 2 give three column pitches less 5. Plates at 0 alone give
        // one pitch less 5.
        const int w = CJyPad::kColumnPitch * (highest + 1) - 5;
        PrintKeypadPictures(m_p, "Jy-Pad Layout / Key Number Positions", "Jy-Pad", 2, w, CJyPad::kPlateHeight,
                [pad](CPainter& g) { pad->Draw(g); }, [pad](CPainter& g) { pad->DrawKeyNumbers(g); });
    }
    if (const CDLVP* dlvp = zone.GetDLVP()) {
        // Variant 3 needs the wider picture; the same test picks the "DLVP 2.1" heading in
        // SourceKeys.
        const int w = dlvp->GetVariant() == 3 ? 440 : 300;
        PrintKeypadPictures(m_p, "DLVP Layout / Key Number Positions", "DLVP", 2, w, 260, [dlvp](CPainter& g) { dlvp->Draw(g); },
                [dlvp](CPainter& g) { dlvp->DrawKeyNumbers(g); });
    }
    if (const CVEXA3* vexa = zone.GetVEXA3())
        PrintKeypadPictures(m_p, "VEXA 3.1/Free Layout / Key Number Positions", "VEXA 3.1", 2, 360, 270,
                [vexa](CPainter& g) { vexa->Draw(g); }, [vexa](CPainter& g) { vexa->DrawKeyNumbers(g); });
}

// The next entry starts below the icon or the text, whichever is lower; after
// a break inside the entry the top of the new page counts as its top.
void Report::FinishEntry(int top, int topPage)
{
    // The old top is a height on the previous page and would push the next entry too far down the
    // new one.
    if (m_p.GetPageIndex() != topPage) top = 0;
    // An entry takes at least 0.385 inch, so the icon of a key with few or no command lines is not
    // overprinted.
    m_p.SetCurrentY(std::max(top + m_p.InchesToPixelsY(0.385f), m_p.GetCurrentY() + m_p.GetHalfLineHeight(3)));
}

void Report::KeyEntry(const CMacro* macro, const std::string& heading, const std::function<void(CPainter&, float)>& drawKey,
                      int keyNumber)
{
    // The entry's start and page come back from the printing call, because a page break may happen
    // before or within the entry.
    const ReportEntryTop top = PrintKeyEntry(m_p, heading, macro, keyNumber, drawKey);
    FinishEntry(top.y, top.page);
}

// Prints one source's bank for each keypad family the zone has, so a zone with two families lists
// the source's keys twice. KeyEntryHeading decides for each key whether it is printed and fills
// the heading text.
void Report::SourceKeys(const UnitData& unit, const CJyPZone& zone, int source)
{
    auto family = [&](const char* heading) {
        m_p.PrintTextAt(heading, m_p.GetColumn(3), "Arial", 9, FontStyleBold);
    };
    std::string heading;
    if (const CJyPad* pad = zone.GetJyPad()) {
        family("Jy-Pad Keys");
        // Walks the key codes rather than the plates, so the keys come out in number order
        // wherever they stand.
        for (int key = 0; key < 128; ++key) {
            const CJyButton* button = pad->FindKey(key);
            if (!button) continue;
            const CMacro* macro = unit.KeyMacro(zone, source, key);
            if (!KeyEntryHeading(zone, key, macro, heading)) continue;
            KeyEntry(macro, heading, [button](CPainter& g, float side) {
                button->DrawInRect(g_keypadGallery, g, 0, 0, side, side);
            }, key + 1);
        }
        m_p.AdvanceHalfLine(3);
    }
    if (const CDLVP* dlvp = zone.GetDLVP()) {
        family(dlvp->GetVariant() == 3 ? "DLVP 2.1 Keys" : "DLVP 1.1 Keys");
        for (int i = 0; i < dlvp->GetKeyCount(); ++i) {
            const int key = dlvp->GetKeyCodeAt(i);
            // A negative code is a position without a key.
            if (key < 0) continue;
            const CMacro* macro = unit.KeyMacro(zone, source, key);
            if (!KeyEntryHeading(zone, key, macro, heading)) continue;
            KeyEntry(macro, heading, [dlvp, key](CPainter& g, float side) {
                dlvp->DrawKeyInRect(key, g_keypadGallery, g, 0, 0, side, side);
            }, key + 1);
        }
        m_p.AdvanceHalfLine(3);
    }
    if (const CVEXA3* vexa = zone.GetVEXA3()) {
        family("VEXA 3.1/Free Keys");
        // Null when the source has no virtual buttons in this zone; then neither its source button
        // nor its function buttons are printed.
        const VirtualButtonList* list = zone.FindVirtualButtonList(source);
        if (list) {
            // The source button has no key of its own on the keypad, so its select macro is read
            // directly by number.
            const CMacro* macro = unit.Macro(zone.m_nZoneNumber, source, 0, kSelectKeyBase + source);
            if (HasCommands(macro)) {
                // This entry has no icon and bypasses KeyEntry, so it must note its own start for
                // FinishEntry.
                const int top = m_p.GetCurrentY();
                const int topPage = m_p.GetPageIndex();
                // The select key's code plus one: source 2 has code 0x32 and prints as key 51.
                m_p.PrintTextAt(Format("Key %d ('%s' Source Button)", 0x31 + source, m_doc.GetSourceIdName(source).c_str()),
                                m_p.GetColumn(6), "Arial", 8, FontStyleBold);
                PrintCommandLines(m_p, 8, macro);
                FinishEntry(top, topPage);
            }
        }
        for (int i = 0; i < vexa->GetKeyCount(); ++i) {
            const int key = vexa->GetKeyCodeAt(i);
            if (key < 0) continue;
            const CMacro* macro = unit.KeyMacro(zone, source, key);
            if (!KeyEntryHeading(zone, key, macro, heading)) continue;
            KeyEntry(macro, heading, [vexa, key](CPainter& g, float side) {
                vexa->DrawKeyInRect(key, g_keypadGallery, g, 0, 0, side, side);
            }, key + 1);
        }
        m_p.AdvanceHalfLine(3);
        if (list) {
            bool first = true;
            // Ids and names are read by the same index, so the shorter length limits the loop.
            const int items = std::min<int>(list->GetCount(), int(list->m_names.size()));
            for (int i = 0; i < items; ++i) {
                const int id = list->m_commandIds[i];
                // The button's id is used as it stands, without the select key mapping of
                // KeyMacro.
                const CMacro* macro = unit.Macro(zone.m_nZoneNumber, source, 0, id);
                if (!HasCommands(macro)) continue;
                // The family heading waits for the first button with commands, so a list without
                // commands leaves no lone heading.
                if (first)
                    m_p.PrintTextAt("VEXA 3.1/Free Virtual Function Buttons", m_p.GetColumn(3), "Arial", 9,
                                    FontStyleBold);
                first = false;
                m_p.PrintTextAt(Format("Key %d \"%s\"", id + 1, list->m_names[i].c_str()), m_p.GetColumn(6),
                                "Arial", 8, FontStyleBold);
                PrintCommandLines(m_p, 8, macro);
            }
        }
    }
    m_p.AdvanceHalfLine(3);
}

} // namespace

int CQRV66Doc::PrintProject(PrintDevice* device, std::vector<PrintRecord>* recorder)
{
    // The report draws through this helper alone, so the same code serves the device and the
    // recorder.
    CPrintHelper helper(device, recorder);
    Report(*this, helper).Run();
    return 1;
}

void CQRV66Doc::OnFilePrint()
{
    std::unique_ptr<PrintJob> job = Services::PrintDialog().Run(GetTitle());
    // A cancelled dialog or unusable pages end here, before the wait cursor appears or anything is
    // drawn.
    if (!job || !job->pages || !job->pages->IsValid()) return;
    // The device draws on pages owned by the job, so the job has to live until the end of this
    // method.
    CPrintPagesDevice device(*job->pages);
    CWaitCursor wait;
    PrintProject(&device, job->recorder);
    // Closes the pages once the whole report is on them; nothing may be printed after this.
    job->pages->End();
}

// File > Print of a keypad-controller project: the installation report. It
// reads the project only (key records are looked up, never made), so
// printing changes nothing of it.
#include "keypadctl/CJyPDoc.h"

#include "model/CButtonData.h"
#include "model/CJyPad.h"
#include "model/Galleries.h"
#include "model/ProjectReport.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/PrintDialog.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace {

// The report walks zone numbers 0 to 5 whether or not they are set up, and one without a keypad
// gets a "NOT SETUP" line.
constexpr int kZones = 6;
constexpr int kReportKeys = 128;

// Holds references only, so document and print helper must outlive it. Run sets the fonts, prints
// the header and then goes zone by zone: Zone prints the properties, the pictures and, for each
// source in use, the keys through SourceKeys and KeyEntry.
class Report {
public:
    Report(CJyPDoc& doc, CPrintHelper& p) : m_doc(doc), m_p(p) {}
    void Run();

private:
    void Header();
    void Zone(int index);
    void Pictures(const CJyPad& pad);
    void SourceKeys(const CJyPZone& zone, int slot);
    void KeyEntry(const CJyButton& button, const std::string& label, const CMacro* macro);

    CJyPDoc& m_doc;
    CPrintHelper& m_p;
};

void Report::Run()
{
    SetupReportFonts(m_p);
    Header();
    CProgressScope progress(kZones, "Print Project", "Processing...");
    for (int i = 0; i < kZones; ++i) {
        progress.Step();
        Zone(i);
    }
}

void Report::Header()
{
    const char* model = m_doc.m_strModelName.c_str();
    PrintReportHeader(m_p, m_doc, "Date:\t\t", m_doc.GetPathName());

    m_p.PrintText(1, Format("%s Properties", model));
    for (int s = 0; s < CJyPDoc::kSourceCount; ++s) {
        const SourceRecord& r = m_doc.m_sources[s];
        // The name decides whether a slot counts as assigned here, not the icon id that the setup
        // pages test.
        if (r.m_strSourceName.empty())
            m_p.PrintText(2, Format("Source #%d:\t\tSource Not Assigned", s + 1));
        else
            m_p.PrintText(2, Format("Source #%d:\t\t%s (%s, %s)", s + 1, r.m_strSourceName.c_str(),
                                    r.m_strExtra1.c_str(), r.m_strDescription.c_str()));
    }
    // Two hex digits, so code group 10 prints as 0A.
    m_p.PrintText(2, Format("Jy-Code Group:\t%.2X", unsigned(m_doc.m_nCodeGroup)));
    m_p.AdvanceHalfLine(1);
}

void Report::Zone(int index)
{
    const CJyPZone* zone = m_doc.FindZone(index);
    // A missing zone and a zone without a Jy-Pad print alike. Past the return below, a non-null
    // pad also proves that zone is non-null.
    const CJyPad* pad = zone ? zone->GetJyPad() : nullptr;
    if (!pad) {
        m_p.PrintText(1, Format("Zone %d (NOT SETUP)", index + 1));
        m_p.AdvanceHalfLine(2);
        return;
    }
    m_p.PrintText(1, Format("Zone %d (%s)", index + 1, zone->m_strName.c_str()));
    m_p.AdvanceHalfLine(2);
    m_p.PrintText(2, "Zone Properties");
    m_p.PrintText(3, Format("Whole House:\t\t%s", zone->m_bInitiatesWholeHouse ? "Enabled" : "Disabled"));
    const int keypads = static_cast<int>(zone->GetKeypads().size());
    const std::string list = zone->GetKeypadAddressList(keypadModelJyPad);
    // Only the empty case needs its own text. The other two formats take the same two arguments
    // and differ in "Address" for one keypad and "Addresses" for more.
    if (keypads == 0)
        m_p.PrintText(3, "Jy-Pad Count:\t0");
    else
        m_p.PrintText(3, Format(keypads == 1 ? "Jy-Pad Count:\t%d [Address: %s]" : "Jy-Pad Count:\t%d [Addresses: %s]",
                                keypads, list.c_str()));
    m_p.PrintText(3, Format("Jy-Pad Backlight Timeout:\t%s", BacklightText(zone->m_nBacklight).c_str()));
    Pictures(*pad);

    CProgressScope progress(CJyPZone::kSourceSlots, "Print Source", "Processing...");
    for (int s = 0; s < CJyPZone::kSourceSlots; ++s) {
        // Stepped for empty slots too, so the bar covers all kSourceSlots steps.
        progress.Step();
        if (zone->GetSourceKey(s) != -1) SourceKeys(*zone, s);
    }
    m_p.AdvanceHalfLine(1);
}

void Report::Pictures(const CJyPad& pad)
{
    // The plates stand side by side; a pad without plates (possible in a
    // damaged file) has no picture.
    int plates = pad.GetPlateCount();
    // The picture must reach the highest position in use, not just the number of plates. Two
    // plates at positions 0 and 2 give max(2, 3) = 3 columns, which leaves room for the gap; an
    // absent plate at -1 adds 0.
    for (int which : {CJyPad::plateMaster, CJyPad::plateFunction, CJyPad::plateNumeric})
        plates = std::max(plates, pad.GetPlatePosition(which) + 1);
    const int w = CJyPad::kColumnPitch * plates - 5;
    // With no plates the width comes out as -5, which cannot be drawn.
    if (plates <= 0 || w <= 0) return;
    PrintKeypadPictures(m_p, "Jy-Pad Layout / Key Number Positions", "Jy-Pad", 3, w, CJyPad::kPlateHeight,
                        [&pad](CPainter& g) { pad.Draw(g); }, [&pad](CPainter& g) { pad.DrawKeyNumbers(g); });
}

void Report::SourceKeys(const CJyPZone& zone, int slot)
{
    const SourceRecord& r = m_doc.m_sources[slot];
    m_p.PrintText(2, Format("%s (%s, %s)", r.m_strSourceName.c_str(), r.m_strExtra1.c_str(),
                            r.m_strDescription.c_str()));
    m_p.PrintTextAt("Jy-Pad Keys", m_p.GetColumn(3), "Arial", 9, FontStyleBold);
    const CJyPad* pad = zone.GetJyPad();
    for (int k = 0; k < kReportKeys; ++k) {
        const CJyButton* button = pad->FindKey(k);
        if (!button) continue;
        // Find may return null for a key that was never programmed; macro is then null as well,
        // and KeyEntryHeading still decides whether the key gets an entry. Only records of tier 0
        // are looked up.
        const CButtonData* record = m_doc.m_buttonBag.Find(zone.m_nZoneNumber, slot, 0, k);
        const CMacro* macro = record ? &record->m_macro : nullptr;
        std::string label;
        if (!KeyEntryHeading(zone, k, macro, label)) continue;
        KeyEntry(*button, label, macro);
    }
    m_p.AdvanceHalfLine(3);
    m_p.AdvanceHalfLine(3);
}

// Prints one key and leaves the current position where the next entry starts. top.y only means
// something on top.page, so it is compared only if no page break came in between. At 200 pixels an
// inch, an icon at y 400 reaches to 477; text ending at 440 plus a half line of 15 gives 455, so
// the next entry starts at 477.
void Report::KeyEntry(const CJyButton& button, const std::string& label, const CMacro* macro)
{
    const ReportEntryTop top = PrintKeyEntry(m_p, label, macro, button.m_nKeyNumber + 1, [&button](CPainter& g, float side) {
        button.DrawInRect(g_keypadGallery, g, 0, 0, side, side);
    });
    // The next entry starts below the icon or the text, whichever is lower;
    // after a break inside the entry, below the text.
    if (m_p.GetPageIndex() != top.page)
        m_p.SetCurrentY(m_p.GetCurrentY() + m_p.GetHalfLineHeight(3));
    else
        m_p.SetCurrentY(std::max(top.y + m_p.InchesToPixelsY(0.385f), m_p.GetCurrentY() + m_p.GetHalfLineHeight(3)));
}

} // namespace

// Prints to whatever device the caller supplies and hands the recorder on to the helper. The
// result is 1 in every case and tells nothing about success.
int CJyPDoc::PrintProject(PrintDevice* device, std::vector<PrintRecord>* recorder)
{
    CPrintHelper helper(device, recorder);
    Report(*this, helper).Run();
    return 1;
}

void CJyPDoc::OnFilePrint()
{
    std::unique_ptr<PrintJob> job = Services::PrintDialog().Run("Test Print");
    // Without a job, or with pages that are not valid, nothing is printed and End is not called.
    if (!job || !job->pages || !job->pages->IsValid()) return;
    CPrintPagesDevice device(*job->pages);
    PrintProject(&device, job->recorder);
    // The pages are closed only after the whole report has gone through the device.
    job->pages->End();
}

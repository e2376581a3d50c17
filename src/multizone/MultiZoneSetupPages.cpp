// What the setup pages of a multi-zone project show and store.
#include "multizone/MultiZoneSetupPages.h"

#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CSnapshotUndo.h"
#include "model/CUpdateHint.h"
#include "model/CVEXA3.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "platform/text/Text.h"

using namespace SetupCtl;

namespace {
// The pages the three models do not share, and where their windows keep
// their placement.
const SetupWindowModel kSetupModels[] = {
    {IDD_QRV66_MISC, IDD_QRV66_WHOLE_HOUSE, "CQRV66SetupDlg", "CQRV66ZoneSetupDlg", "QRV66BaseSetupDlg",
     "QRV66ZoneSetupDlg", IDR_QRV66, false},
    {IDD_QRV64_MISC, IDD_QRV64_WHOLE_HOUSE, "CQRV64SetupDlg", "CQRV64ZoneSetupDlg", "QRV64BaseSetupDlg",
     "QRV64ZoneSetupDlg", IDR_QRV64, false},
    {IDD_QRV88_MISC, IDD_QRV88_WHOLE_HOUSE, "CQRV88SetupDlg", "CQRV88ZoneSetupDlg", "QRV88BaseSetupDlg",
     "QRV88ZoneSetupDlg", IDR_QRV88, true},
};

// Model-independent name for a page. Several dialog ids can lead to the same kind, so Fill and
// Apply need no branch per model.
enum class PageKind { none, misc, wholeHouse, keypad, sources, jyPad, dlvp, vexa, zoneName };

// The misc and whole-house ids come from the model table at run time and cannot be case labels, so
// they are compared before the switch. An id that matches nothing gives none, for which Fill and
// Apply do nothing.
PageKind KindOfPage(const SetupWindowModel& model, unsigned id)
{
    if (id == model.miscPage) return PageKind::misc;
    if (id == model.wholeHousePage) return PageKind::wholeHouse;
    switch (id) {
    case IDD_ZONE_KEYPAD: return PageKind::keypad;
    case IDD_SOURCE_SETUP: return PageKind::sources;
    case IDD_JYPAD_SETUP: return PageKind::jyPad;
    case IDD_DLVP_SETUP: return PageKind::dlvp;
    case IDD_VEXA3_SETUP: return PageKind::vexa;
    case IDD_ZONE_SETUP: return PageKind::zoneName;
    default: return PageKind::none;
    }
}

// Limit for the second and custom names of a source; ApplySourceRecords cuts both to it before it
// compares or stores anything.
constexpr size_t kMaxItemName = 10;

// Keeps the first n chars of a longer string and returns a shorter one as it is: with n = 10, a
// 12-char name loses its last two.
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Puts the icon of each source on the key that source has in the zone, for one keypad type. A
// source without an icon or without a key, both marked by -1, is skipped, so no key is overwritten
// with -1.
void SetSourceKeyIcons(CQRV66Doc& doc, CJyPZone& zone, int keypadType)
{
    for (int s = 0; s < doc.GetSourceCount(); ++s) {
        const int icon = doc.GetSourceImageId(s);
        const int key = zone.GetSourceKey(s);
        if (icon != -1 && key != -1) zone.SetKeyValue(key, icon, keypadType);
    }
}
} // namespace

// These indexes must follow the row order of kSetupModels. A row inserted in the middle would hand
// a document the pages and window placement names of another model.
const SetupWindowModel& CQRV66Doc::GetSetupWindowModel() const { return kSetupModels[0]; }
const SetupWindowModel& CQRV64Doc::GetSetupWindowModel() const { return kSetupModels[1]; }
const SetupWindowModel& CQRV88Doc::GetSetupWindowModel() const { return kSetupModels[2]; }

void CQRV66Doc::FillSetupPage(SetupPage* page, unsigned dialogId) { m_setupPages->Fill(page, dialogId); }
void CQRV66Doc::ApplySetupPage(SetupPage* page, unsigned dialogId) { m_setupPages->Apply(page, dialogId); }

// Common end of a successful Apply. Orphan buttons go first, so that the views redrawn by the hint
// no longer find them; the project is then marked as modified.
void MultiZoneSetupPages::Finish(uint32_t hint)
{
    m_doc.RemoveOrphanButtons();
    m_doc.UpdateViews(hint);
    m_doc.SetModifiedFlag(true);
}

// ---- Fill ---------------------------------------------------------------------------------

void MultiZoneSetupPages::Fill(SetupPage* page, unsigned dialogId)
{
    if (!page) return;
    const PageKind kind = KindOfPage(m_doc.GetSetupWindowModel(), dialogId);
    // The misc and source pages belong to the project rather than to a zone. They are handled
    // before the zone lookup, so they also work when no zone is current.
    if (kind == PageKind::misc) return FillMiscPage(*page);
    if (kind == PageKind::sources) return FillSourcePage(*page);
    CJyPZone* zone = m_doc.GetCurrentZone();
    if (!zone) return;
    SetupPage& p = *page;
    switch (kind) {
    case PageKind::wholeHouse:
        p.SetValue(kInitiates, zone->m_bInitiatesWholeHouse ? 1 : 0);
        p.SetValue(kIgnores, zone->m_bIgnoresWholeHouse ? 1 : 0);
        // Choice 0 stands for preamp muting and 1 for the alternative, the reverse of the stored
        // flag. Apply turns it back by testing for 0.
        p.SetValue(kMuteChoice, zone->m_bPreampMuting ? 0 : 1);
        break;
    case PageKind::keypad: {
        // Family 0 means no graphic keypad, 1 the Jy-Pad, 2 and 3 the two DLVP variants. A zone
        // without sources shows 0 with the choices disabled, and ApplyKeypadFamily ignores the
        // page in that state.
        int family = 0;
        const bool sources = zone->CountAssignedSources() > 0;
        for (int id : {kVexa, kFamilyJyPad, kFamilyDLVP11, kFamilyDLVP21}) p.Enable(id, sources);
        if (sources) {
            family = zone->GetGraphicKeypadModel();
            p.SetValue(kVexa, zone->GetVEXA3() ? 1 : 0);
        }
        p.SetValue(kKeypadFamily, family);
        break;
    }
    case PageKind::zoneName:
        p.SetText(kZoneName, zone->m_strName);
        // Runs over the whole set of slots, not just the existing sources, so that labels and
        // checks beyond the source count are blanked. The test of slot also keeps such an index
        // away from GetSources().
        for (int s = 0; s < CJyPZone::kSourceSlots; ++s) {
            const bool slot = s < m_doc.GetSourceCount();
            p.SetText(kSourceLabel + s, slot ? m_doc.GetSources()[s]->m_strSourceName : std::string());
            p.SetValue(kSourceCheck + s, slot && zone->GetSourceKey(s) != -1 ? 1 : 0);
        }
        break;
    case PageKind::jyPad: {
        // Value used when the zone has no pad. Below, 0 means the infrared window is present and 1
        // that it is not.
        p.SetValue(kInfrared, 0);
        if (const CJyPad* pad = zone->GetJyPad()) {
            p.SetValue(kMainPosition, pad->GetPlatePosition(0));
            p.SetValue(kFunctionPosition, pad->GetPlatePosition(1));
            p.SetValue(kNumericPosition, pad->GetPlatePosition(2));
            p.SetValue(kInfrared, pad->HasInfraredWindow() ? 0 : 1);
        }
        // A position of -1 means that the plate is absent, so the two check boxes are derived from
        // the positions the page now holds.
        p.SetValue(kFunctionCheck, p.GetValue(kFunctionPosition) != -1 ? 1 : 0);
        p.SetValue(kNumericCheck, p.GetValue(kNumericPosition) != -1 ? 1 : 0);
        p.SetValue(kBacklight, BacklightToIndex(zone->m_nBacklight));
        // The Jy-Pad has a single model number, so it is passed for both the model and its
        // alternative.
        FillKeypadAddresses(p, *zone, keypadModelJyPad, keypadModelJyPad);
        break;
    }
    case PageKind::dlvp:
        if (const CDLVP* dlvp = zone->GetDLVP()) {
            p.SetValue(kBacklight, BacklightToIndex(zone->m_nBacklight));
            p.SetValue(kLedIntensity, LedToIndex(dlvp->GetLedIntensity()));
            // Both DLVP variants count as own here: a record of either one shows as checked and
            // can be edited.
            FillKeypadAddresses(p, *zone, keypadModelDLVP11, keypadModelDLVP21);
        }
        break;
    case PageKind::vexa:
        if (zone->GetVEXA3()) FillKeypadAddresses(p, *zone, keypadModelVEXA3, keypadModelVEXA3);
        break;
    default: break;
    }
}

// Shows the 16 keypad addresses of a zone. An address held by one of the two given models is
// checked and enabled, a free one is unchecked and enabled, and one held by another model is
// unchecked and disabled. With a Jy-Pad at 3 and a VEXA at 5, the Jy-Pad page checks 3, greys out
// 5 and leaves the rest open.
void MultiZoneSetupPages::FillKeypadAddresses(SetupPage& page, CJyPZone& zone, int model, int otherOwn)
{
    for (int a = 0; a < 16; ++a) {
        const KeypadRecord* kp = zone.FindKeypad(a);
        const bool own = kp && (kp->m_nModel == model || kp->m_nModel == otherOwn);
        page.SetValue(kAddressCheck + a, own ? 1 : 0);
        page.Enable(kAddressCheck + a, !kp || own);
    }
}

void MultiZoneSetupPages::FillMiscPage(SetupPage& page)
{
    // Unit 0 is the master. Jack settings and the unit count can be edited there only, while the
    // code group stays open on every unit.
    const bool master = m_doc.GetCurrentUnit() == 0;
    for (int id : {kJack1Timeout, kJack2Timeout, kUnitCount, kJack1Mode, kJack2Mode}) page.Enable(id, master);
    page.Enable(kCodeGroup, true);
    page.SetValue(kMaster, master ? 1 : 0);
    page.SetValue(kCodeGroup, m_doc.m_nCodeGroup);
    const int units = m_doc.GetUnitCount();
    // The list index is the count less one: 3 units select index 2. A count outside 2 to 4 falls
    // back to index 0, which ApplyMiscPage reads as one unit.
    page.SetValue(kUnitCount, units >= 2 && units <= 4 ? units - 1 : 0);
    // Mode 0 is the doorbell and 1 the other use of the jack; ApplyMiscPage tests for 0
    // accordingly.
    page.SetValue(kJack1Mode, m_doc.IsJackDoorbell(1) ? 0 : 1);
    page.SetValue(kJack2Mode, m_doc.IsJackDoorbell(2) ? 0 : 1);
    page.SetValue(kJack1Timeout, m_doc.GetJackTimeout(1));
    page.SetValue(kJack2Timeout, m_doc.GetJackTimeout(2));
}

void MultiZoneSetupPages::FillSourcePage(SetupPage& page)
{
    SourceAssignments a;
    m_doc.FillSourceAssignments(a);
    // The page has eight rows, so further records are not shown.
    for (size_t i = 0; i < a.rows.size() && i < 8; ++i) {
        const int r = static_cast<int>(i);
        const SourceRecord& row = a.rows[i];
        // The access list may be shorter than the rows; a row without an entry gets a default
        // Access instead of a read past the end.
        const SourceAssignments::Access access = i < a.access.size() ? a.access[i] : SourceAssignments::Access{};
        for (int id : {kRowLabel + r, Description(r), kAddress + r, kOption + r, kSecondName + r})
            page.Enable(id, access.others);
        page.Enable(kSourceName + r, access.name);
        page.Enable(kCustomName + r, access.custom);
        // Keeps the access decision on the page as a value, next to the enabled state of the
        // controls.
        page.SetValue(kRowEditable + r, access.others ? 1 : 0);
        FillNameList(page, r, a.icons, row.m_strSourceName);
        page.SetText(kCustomName + r, row.m_strCustomName);
        page.SetText(Description(r), row.m_strDescription);
        page.SetText(kSecondName + r, row.m_strSecondName);
        page.SetValue(kRowOption + r, row.m_nOption);
        // Only the low four bits select the address, which gives 0 to 15: a stored 0x13 shows as
        // 3.
        page.SetValue(kRowAddress + r, row.m_nAddress & 0x0F);
    }
    // Comes last, when the rows already hold their values.
    UpdateSourceRows(page);
}

// ---- Apply ---------------------------------------------------------------------------------

void MultiZoneSetupPages::Apply(SetupPage* page, unsigned dialogId)
{
    if (!page) return;
    const PageKind kind = KindOfPage(m_doc.GetSetupWindowModel(), dialogId);
    // Same order as in Fill: these two pages need no current zone. Each of their methods checks
    // for itself whether the current unit may change the data.
    if (kind == PageKind::misc) return ApplyMiscPage(*page);
    if (kind == PageKind::sources) return ApplySourcePage(*page);
    CJyPZone* zone = m_doc.GetCurrentZone();
    if (!zone) return;
    SetupPage& p = *page;
    switch (kind) {
    case PageKind::wholeHouse:
        zone->m_bPreampMuting = p.GetValue(kMuteChoice) == 0;
        zone->m_bInitiatesWholeHouse = p.GetValue(kInitiates) == 1;
        zone->m_bIgnoresWholeHouse = p.GetValue(kIgnores) == 1;
        Finish(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
        break;
    case PageKind::keypad: ApplyKeypadFamily(p, *zone); break;
    case PageKind::zoneName: ApplyZoneName(p, *zone); break;
    case PageKind::jyPad: ApplyJyPadPage(p, *zone); break;
    case PageKind::dlvp:
        if (CDLVP* dlvp = zone->GetDLVP()) {
            // A negative value means that nothing is selected in the list; the stored backlight
            // then stays, and the LED intensity is treated the same way.
            if (p.GetValue(kBacklight) >= 0) zone->m_nBacklight = IndexToBacklight(p.GetValue(kBacklight));
            if (p.GetValue(kLedIntensity) >= 0) dlvp->SetLedIntensity(IndexToLed(p.GetValue(kLedIntensity)));
            // One page serves both DLVP variants, so newly checked addresses take the model the
            // zone has at this moment.
            ApplyKeypadAddresses(p, *zone, zone->GetGraphicKeypadModel());
            SetSourceKeyIcons(m_doc, *zone, keypadTypeDLVP);
            zone->SelectFirstSource();
            Finish(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
        }
        break;
    case PageKind::vexa:
        if (zone->GetVEXA3()) {
            ApplyKeypadAddresses(p, *zone, keypadModelVEXA3);
            zone->SelectFirstSource();
            Finish(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
        }
        break;
    default: break;
    }
}

// Brings the zone's keypad records in line with the check boxes and returns how many addresses are
// checked. With records of this model at 2 and 6 and checks at 2 and 4, it adds 4, removes 6 and
// returns 2. An unchecked address held by another model is left alone.
int MultiZoneSetupPages::ApplyKeypadAddresses(SetupPage& page, CJyPZone& zone, int model)
{
    int checked = 0;
    for (int a = 0; a < 16; ++a) {
        const KeypadRecord* kp = zone.FindKeypad(a);
        if (page.GetValue(kAddressCheck + a) == 1) {
            // An address that already has a record is counted but not added again, so the existing
            // record is kept.
            if (!kp) zone.AddKeypad(a, model);
            ++checked;
        } else if (kp && kp->m_nModel == model) {
            zone.RemoveKeypad(a);
        }
    }
    return checked;
}

void MultiZoneSetupPages::ApplyMiscPage(SetupPage& page)
{
    const int group = page.GetValue(kCodeGroup);
    // The group is stored in one byte. A value outside 0 to 255, such as a negative one for no
    // selection, leaves the old group in place instead of wrapping.
    if (group >= 0 && group <= 0xFF) m_doc.m_nCodeGroup = static_cast<uint8_t>(group);
    if (m_doc.GetCurrentUnit() != 0) {
        // A slave has only its own code group.
        m_doc.SetModifiedFlag(true);
        return;
    }
    m_doc.SetJackDoorbell(1, page.GetValue(kJack1Mode) == 0);
    m_doc.SetJackDoorbell(2, page.GetValue(kJack2Mode) == 0);
    // An entry typed into a timeout list selects nothing: the stored value stays.
    const int t1 = page.GetValue(kJack1Timeout), t2 = page.GetValue(kJack2Timeout);
    if (t1 >= 0 && t1 <= 60) m_doc.SetJackTimeout(1, static_cast<uint8_t>(t1));
    if (t2 >= 0 && t2 <= 60) m_doc.SetJackTimeout(2, static_cast<uint8_t>(t2));
    // Reverses the index used in FillMiscPage: 0 to 3 become 1 to 4 units. Any other index keeps
    // the present count, so the resizing below is skipped.
    const int index = page.GetValue(kUnitCount);
    const int count = index >= 0 && index <= 3 ? index + 1 : m_doc.GetUnitCount();
    if (count != m_doc.GetUnitCount()) {
        // Only the master gets here, and unit 0 stays below any new count.
        m_doc.SaveWorkingSetToUnit(m_doc.GetCurrentUnit());
        // Shrinking destroys the units at the end with their contents: going from 4 to 2 drops
        // units 2 and 3.
        if (static_cast<int>(m_doc.GetUnits().size()) > count) m_doc.GetUnits().resize(static_cast<size_t>(count));
        // Each new unit is appended before the save, because the save addresses it as the last
        // one. It thus starts out from the current working set.
        while (static_cast<int>(m_doc.GetUnits().size()) < count) {
            m_doc.GetUnits().push_back(std::make_unique<ControllerUnit>());
            m_doc.SaveWorkingSetToUnit(m_doc.GetUnitCount() - 1);
        }
    }
    Finish(HINT_CURRENT | HINT_PANEL | HINT_STRUCTURE);
}

void MultiZoneSetupPages::ApplyKeypadFamily(SetupPage& page, CJyPZone& zone)
{
    // The family choices are disabled while the zone has no source: what the
    // page holds then is nothing the user chose.
    if (zone.CountAssignedSources() == 0) return;
    const int family = page.GetValue(kKeypadFamily);
    // No valid selection abandons the whole page, including the VEXA choice.
    if (family < 0 || family > 3) return;
    const bool vexa = page.GetValue(kVexa) == 1;
    bool changed = false;
    // The display is rebuilt only when the family differs. Applying the same family again keeps
    // the present display, its key layout and its addresses.
    if (family != zone.GetGraphicKeypadModel()) {
        zone.SetDLVP(nullptr);
        zone.SetJyPad(nullptr);
        // Addresses of any graphic model are released, since a zone has at most one family. Those
        // of the VEXA stay, because it is chosen separately below.
        for (int m : {keypadModelJyPad, keypadModelDLVP11, keypadModelDLVP21}) zone.RemoveKeypadsOfModel(m);
        // Finish does this too, but here it clears what the old display left behind before a new
        // layout is imported.
        m_doc.RemoveOrphanButtons();
        if (family == 1) {
            auto pad = std::make_unique<CJyPad>();
            // A new pad starts with the main plate at position 0, no function or numeric plate
            // (-1) and the infrared window present.
            pad->SetPlates(0, -1, -1, true);
            zone.SetJyPad(std::move(pad));
            m_doc.ImportDefaultIconLayout(&zone, g_strJyPadIconDir + "QRV-66 Jy-Pad Default Layout.tem", keypadTypeJyPad);
            zone.SetMuteKey(keypadTypeJyPad, 9);
            zone.SetPowerOffKey(keypadTypeJyPad, 11);
        } else if (family == 2 || family == 3) {
            auto dlvp = std::make_unique<CDLVP>();
            // The family number doubles as the variant, 2 or 3.
            dlvp->SetVariant(family);
            zone.SetDLVP(std::move(dlvp));
            m_doc.ImportDefaultIconLayout(&zone,
                                    g_strDLVPIconDir + (family == 2 ? "DLVP-1.1 Default Layout.tem"
                                                                    : "DLVP-2.1 Default Layout.tem"),
                                    keypadTypeDLVP);
            zone.SetMuteKey(keypadTypeDLVP, 0x15);
            zone.SetPowerOffKey(keypadTypeDLVP, 0x17);
        }
        // Also runs for family 0, where the old display is gone and no new one takes its place.
        m_doc.ReassignSourceKeys(&zone);
        changed = true;
    }
    // Compares the wanted state with the present one, so a VEXA that stays keeps its layout. It is
    // independent of the graphic family, and a zone can have both.
    if (vexa != (zone.GetVEXA3() != nullptr)) {
        if (vexa) {
            zone.SetVEXA3(std::make_unique<CVEXA3>());
            m_doc.ImportDefaultIconLayout(&zone, g_strVEXA31IconDir + "VEXA-3.1 Default Layout.tem", keypadTypeVEXA3);
            zone.SetMuteKey(keypadTypeVEXA3, 0x49);
            zone.SetPowerOffKey(keypadTypeVEXA3, 0x4B);
        } else {
            zone.SetVEXA3(nullptr);
            // Without this the addresses would stay taken, and FillKeypadAddresses would grey them
            // out on the pages of the other keypads.
            zone.RemoveKeypadsOfModel(keypadModelVEXA3);
        }
        changed = true;
    }
    // An unchanged page does not mark the project as modified.
    if (changed) Finish(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
}

void MultiZoneSetupPages::ApplyZoneName(SetupPage& page, CJyPZone& zone)
{
    // Bounds the loops by both the sources of the project and the slots of a zone, so checks for
    // sources that do not exist are not read.
    const int count = std::min(m_doc.GetSourceCount(), static_cast<int>(CJyPZone::kSourceSlots));
    bool any = false;
    for (int s = 0; s < count; ++s) any |= page.GetValue(kSourceCheck + s) == 1;
    // With no source checked the zone is reset as a whole instead of losing its sources one by
    // one.
    if (!any) {
        zone.Reset();
    } else {
        // Removal comes before assignment, so that the keys it frees can be found again. If every
        // key is taken and one source is swapped for another, the new one can only get the key of
        // the old.
        for (int s = 0; s < count; ++s)
            if (page.GetValue(kSourceCheck + s) != 1 && zone.GetSourceKey(s) != -1) zone.RemoveSource(s);
        for (int s = 0; s < count; ++s) {
            // Skips sources that are unchecked or already have a key; a source that stays checked
            // therefore keeps its key.
            if (page.GetValue(kSourceCheck + s) != 1 || zone.GetSourceKey(s) != -1) continue;
            // 0xFF means that no key is free; the source then stays without one.
            const uint8_t key = zone.FindUnusedSourceKey();
            if (key != 0xFF) m_doc.AssignSourceKey(&zone, s, key);
        }
    }
    // Set after the branches above, so that the name typed on the page also stands after a Reset.
    zone.m_strName = Cut(page.GetText(kZoneName), kMaxZoneName);
    zone.SelectFirstSource();
    Finish(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
}

void MultiZoneSetupPages::ApplyJyPadPage(SetupPage& page, CJyPZone& zone)
{
    const bool function = page.GetValue(kFunctionCheck) == 1;
    const bool numeric = page.GetValue(kNumericCheck) == 1;
    const int main = page.GetValue(kMainPosition);
    // An unchecked plate counts as absent, whatever position its list still shows.
    const int functionPos = function ? page.GetValue(kFunctionPosition) : -1;
    const int numericPos = numeric ? page.GetValue(kNumericPosition) : -1;
    // Checked before anything is written, so a rejected layout leaves the zone as it was.
    if (!IsPlateLayoutValid(main, function, functionPos, numeric, numericPos)) {
        AfxMessageBox(kPlateLayoutMessage, MB_OK);
        return;
    }
    const int checked = ApplyKeypadAddresses(page, zone, keypadModelJyPad);
    // With no address checked, the plates, backlight and key icons stay as stored. The address
    // changes just made still count, which is why the steps after this block run in either case.
    if (CJyPad* pad = zone.GetJyPad(); pad && checked > 0) {
        pad->SetPlates(main, functionPos, numericPos, page.GetValue(kInfrared) == 0);
        if (page.GetValue(kBacklight) >= 0) zone.m_nBacklight = IndexToBacklight(page.GetValue(kBacklight));
        SetSourceKeyIcons(m_doc, zone, keypadTypeJyPad);
    }
    zone.SelectFirstSource();
    Finish(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
}

void MultiZoneSetupPages::ApplySourcePage(SetupPage& page)
{
    // Source assignments can be changed from the master only; on another unit Apply ends here
    // without a message.
    if (m_doc.GetCurrentUnit() != 0) return;
    // The row is zero-based and negative when each row is complete. The message adds one, so row 0
    // is reported as source 1.
    const int missing = FindRowWithoutAddress(page);
    if (missing >= 0) {
        AfxMessageBox(Format("Source %d has no address selected. Please choose its address and apply again.",
                             missing + 1));
        return;
    }
    std::vector<SourceRecord> rows;
    // Builds one record per project source, in slot order, so that the position in the list
    // identifies the source.
    for (int s = 0; s < m_doc.GetSourceCount(); ++s) {
        SourceRecord r = GetSourceRecord(page, s);
        // What the page does not show is carried over.
        r.m_strExtra1 = m_doc.GetSources()[s]->m_strExtra1;
        r.m_strExtra2 = m_doc.GetSources()[s]->m_strExtra2;
        rows.push_back(std::move(r));
    }
    m_doc.ApplySourceAssignments(std::move(rows));
}

// ---- Source records -----------------------------------------------------------------------

void MultiZoneSetupPages::ApplySourceRecords(std::vector<SourceRecord> rows, const SourceApplyModel& model)
{
    if (m_doc.GetCurrentUnit() != 0) return;
    // The loops below index rows by source slot; a shorter list would be read past its end.
    if (static_cast<int>(rows.size()) < m_doc.GetSourceCount()) return;
    for (SourceRecord& r : rows) {
        r.m_strSecondName = Cut(r.m_strSecondName, kMaxItemName);
        r.m_strCustomName = Cut(r.m_strCustomName, kMaxItemName);
    }
    // Questions are asked in this pass, before any record is written, so that an answer of No
    // leaves the project untouched. Slots below firstCheckedSlot are not checked, since only their
    // custom name is stored later.
    for (int i = model.firstCheckedSlot; i < m_doc.GetSourceCount(); ++i) {
        const SourceRecord& stored = *m_doc.GetSources()[i];
        // The slot had no source so far, so no zone can lose one by the change.
        if (stored.m_nIconImageId == -1) continue;
        SourceRecord& now = rows[i];
        // Removing a source that a zone still uses is refused for this row only.
        if (now.m_nIconImageId == -1 && m_doc.IsSourceUsedInAnyZone(i)) {
            AfxMessageBox(Format("The '%s' source is no longer assigned, but it is currently being used by at least 1 "
                                 "zone!\n\nThis source must be deleted from every zone, before deleting the source "
                                 "assignment!",
                                 stored.m_strSourceName.c_str()),
                          MB_OK | MB_ICONSTOP);
            // Restores the whole stored record, including other edits made on that row; the
            // remaining rows are still applied.
            now = stored;
        } else if (now.m_nIconImageId != stored.m_nIconImageId) {
            std::string q = Format("The '%s' source has been changed to a '%s' source.\nThis change may not be "
                                   "sychronized with existing commands in existing zones.\t\t\t\t\n\nDo you still "
                                   "want to continue?",
                                   stored.m_strSourceName.c_str(), now.m_strSourceName.c_str());
            // No is the default button, and anything but Yes cancels every row, not just this one.
            if (AfxMessageBox(q, MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
        }
    }
    // A row without a source names nothing (what was typed on it is not
    // kept), and a slot that stays without one keeps its record as it is; an
    // Apply that changes nothing takes no undo step and leaves the project
    // unmodified.
    const Snapshot before = m_doc.TakeSnapshot();
    for (int i = 0; i < m_doc.GetSourceCount(); ++i) {
        SourceRecord& stored = *m_doc.GetSources()[i];
        // For the slots before firstCheckedSlot the custom name is the only field taken over.
        if (i < model.firstCheckedSlot) stored.m_strCustomName = rows[i].m_strCustomName;
        else if (stored.m_nIconImageId != -1 || rows[i].m_nIconImageId != -1) stored.CopyFrom(rows[i]);
    }

    // Zones in every unit are brought in line with the new records, not just those of the current
    // unit, as the sources are shared by the project.
    for (int n = 0; n < m_doc.GetZoneSlotCount(); ++n) {
        CJyPZone* z = m_doc.FindZoneInAllUnits(n);
        if (!z) continue;
        for (int s = 0; s < m_doc.GetSourceCount(); ++s) {
            const SourceRecord& r = *m_doc.GetSources()[s];
            int key = z->GetSourceKey(s);
            // A source without a key in this zone must not keep button lists, neither its own nor
            // those of its second and third outputs.
            if (key == -1) {
                z->RemoveVirtualButtonList(s);
                z->RemoveVirtualButtonList(OutputSourceId(s, 1));
                z->RemoveVirtualButtonList(OutputSourceId(s, 2));
                continue;
            }
            z->AddVirtualButtonList(s);
            // Only an auxiliary input has second and third outputs; lists of
            // any other kind would reach the compiled zone.
            const bool second = r.m_nKind == kSourceAuxInput && r.m_nOption == 1;
            // The option selects at most one extra output. An auxiliary input with option 1 has
            // the second list and loses the third; with option 2 it is the other way round.
            const bool third = r.m_nKind == kSourceAuxInput && r.m_nOption == 2;
            if (second) z->AddVirtualButtonList(OutputSourceId(s, 1));
            else z->RemoveVirtualButtonList(OutputSourceId(s, 1));
            if (third) z->AddVirtualButtonList(OutputSourceId(s, 2));
            else z->RemoveVirtualButtonList(OutputSourceId(s, 2));
            // Empties the source's own list but keeps the list itself, which was ensured above.
            // Auxiliary inputs are always treated so, other kinds only if the model asks for it,
            // and normal sources not at all.
            if (r.m_nKind == kSourceAuxInput || (model.emptyListOfOtherKinds && r.m_nKind != kSourceNormal))
                z->ClearVirtualButtons(s);
            z->SetKeyValue(key, r.m_nIconImageId, keypadTypeJyPad);
        }
    }
    // The address checks run before the second snapshot is taken, so whatever they change counts
    // as a change too.
    if (model.allAddressChecks) {
        m_doc.ValidateArcamAddresses();
        m_doc.ValidateMusicServerAddresses();
    }
    m_doc.ValidateJukeboxAddresses();
    m_doc.ValidateTunerAddresses();
    // Compares the state after the record, zone and address steps with the one before them. If
    // they match, the early return skips Finish and with it the modified flag.
    if (SameSnapshot(before, m_doc.TakeSnapshot())) {
        m_doc.UpdateViews(0);   // the page shows what is stored again
        return;
    }
    Finish(HINT_CURRENT | HINT_PANEL | HINT_STRUCTURE);
}

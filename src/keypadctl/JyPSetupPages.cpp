// Filling and applying the setup pages of a keypad-controller project.
#include "keypadctl/JyPSetupPages.h"

#include "keypadctl/CJyPDoc.h"
#include "model/CSnapshotUndo.h"
#include "model/Galleries.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/ShellGlobals.h"

namespace {
// Source icons are the gallery images of group 1 from index 16 up; IsSourceIcon keeps all others
// out of the icon list.
constexpr uint16_t kSourceIconGroup = 1;
constexpr int kFirstIconIndex = 16;
// The default mute and power-off keys lie above keys 0-7, the range from which the "Name/Sources"
// page hands out source keys, so they take none of those.
constexpr int kDefaultMuteKey = 9;
constexpr int kDefaultPowerOffKey = 11;
constexpr const char* kDefaultLayoutFile = "JYC-10 Jy-Pad Default Layout.tem";

// Backlight value to combo entry: 0 stays 0, 255 becomes entry 1, and the values between move up
// by one, so 1 is entry 2 and 254 is entry 255. BacklightValue must remain the exact inverse.
int BacklightEntry(uint8_t value) { return value == 0 ? 0 : value == 255 ? 1 : value + 1; }
// Combo entry back to value: entry 2 gives 1 and entry 255 gives 254. A negative entry, as from a
// combo without a selection, counts as 0.
uint8_t BacklightValue(int entry)
{
    if (entry <= 0) return 0;
    if (entry == 1) return 255;
    return static_cast<uint8_t>(entry - 1);
}

bool IsSourceIcon(const CBtnGalleryImage& image)
{
    return image.GetGroup() == kSourceIconGroup && image.GetIndex() >= kFirstIconIndex;
}
} // namespace

// Copies document values into the page's controls and changes nothing in the document. Pages about
// a zone are left as they are when no zone is current, and an unknown page id is ignored.
void CJyPDoc::FillSetupPage(SetupPage* page, unsigned dialogId)
{
    if (!page) return;
    CJyPZone* zone = GetCurrentZone();
    switch (dialogId) {
    case IDD_JYP_SOURCES:
        page->ResetItems(IDC_JYP_SOURCE_ICONS);
        for (int i = 0; i < g_keypadGallery.GetImageCount(); ++i) {
            const CBtnGalleryImage* image = g_keypadGallery.GetImageAt(i);
            if (image && IsSourceIcon(*image)) page->AddItem(IDC_JYP_SOURCE_ICONS, image->GetName(), image->GetId());
        }
        for (int s = 0; s < kSourceCount; ++s) {
            page->SetText(IDC_JYP_SOURCE_NAME + s, m_sources[s].m_strSourceName);
            page->SetValue(IDC_JYP_SOURCE_IMAGE + s, m_sources[s].m_nIconImageId);
            page->SetText(IDC_JYP_SOURCE_DESCRIPTION + s, m_sources[s].m_strDescription);
        }
        break;
    case IDD_JYP_MISC:
        page->SetValue(IDC_JYP_CODE_GROUP, m_nCodeGroup);
        break;
    case IDD_JYP_JYPAD:
        if (!zone) return;
        if (const CJyPad* pad = zone->GetJyPad()) {
            page->SetValue(IDC_JYPAD_MAIN_POSITION, pad->GetPlatePosition(CJyPad::plateMaster));
            page->SetValue(IDC_JYPAD_NUMERIC_POSITION, pad->GetPlatePosition(CJyPad::plateNumeric));
            page->SetValue(IDC_JYPAD_FUNCTION_POSITION, pad->GetPlatePosition(CJyPad::plateFunction));
            page->SetValue(IDC_JYPAD_INFRARED, pad->HasInfraredWindow() ? 0 : 1);
        }
        // Both checks are derived from the positions now on the page, not from the pad, so they
        // also agree with the controls when the zone has no pad and the block above set nothing.
        page->SetValue(IDC_JYPAD_FUNCTION_CHECK, page->GetValue(IDC_JYPAD_FUNCTION_POSITION) != -1);
        page->SetValue(IDC_JYPAD_NUMERIC_CHECK, page->GetValue(IDC_JYPAD_NUMERIC_POSITION) != -1);
        page->SetValue(IDC_JYPAD_BACKLIGHT, BacklightEntry(zone->m_nBacklight));
        for (int a = 0; a < 16; ++a) page->SetValue(IDC_JYPAD_ADDRESS + a, zone->FindKeypad(a) ? 1 : 0);
        break;
    case IDD_JYP_ZONE:
        if (!zone) return;
        page->SetText(IDC_JYP_ZONE_NAME, zone->m_strName);
        for (int s = 0; s < kSourceCount; ++s) {
            page->SetText(IDC_JYP_SOURCE_CAPTION + s, m_sources[s].m_strSourceName);
            page->SetValue(IDC_JYP_SOURCE_AVAILABLE + s, zone->GetSourceKey(s) != -1 ? 1 : 0);
        }
        break;
    case IDD_JYP_WHOLE_HOUSE:
        if (!zone) return;
        page->SetValue(IDC_JYP_WHOLE_HOUSE, zone->m_bInitiatesWholeHouse ? 1 : 0);
        break;
    default:
        break;
    }
}

// Takes the page's values into the document. Each page that is applied ends in the same order:
// RemoveOrphanButtons, UpdateViews and then SetModifiedFlag, so the views and the modified mark
// see the finished state. An early return skips all three.
void CJyPDoc::ApplySetupPage(SetupPage* page, unsigned dialogId)
{
    if (!page) return;
    CJyPZone* zone = GetCurrentZone();
    switch (dialogId) {
    case IDD_JYP_SOURCES: {
        // The first pass only checks and asks. The document is not touched until every slot has
        // passed, so an answer of No leaves it as it was.
        for (int s = 0; s < kSourceCount; ++s) {
            SourceRecord& rec = m_sources[s];
            // A slot that had no source can take one without a question, since no existing key
            // commands depend on it.
            if (rec.m_nIconImageId == -1) continue;
            const int image = page->GetValue(IDC_JYP_SOURCE_IMAGE + s);
            if (image == -1 && IsSourceUsed(s)) {
                AfxMessageBox(Format("The '%s' source is no longer assigned, but it is currently being used by at "
                                     "least 1 keypad!\n\nThis source must be deleted from every keypad, before "
                                     "deleting the source assignment!",
                                     rec.m_strSourceName.c_str()),
                              MB_OK | MB_ICONSTOP);
                // The old values go back onto the page, so the second pass stores them again for
                // this slot while the changes to the other slots still go through.
                page->SetValue(IDC_JYP_SOURCE_IMAGE + s, rec.m_nIconImageId);
                page->SetText(IDC_JYP_SOURCE_DESCRIPTION + s, rec.m_strDescription);
                page->SetText(IDC_JYP_SOURCE_NAME + s, rec.m_strSourceName);
            } else if (image != -1 && image != rec.m_nIconImageId) {
                const std::string name = page->GetText(IDC_JYP_SOURCE_NAME + s);
                // The question comes for a changed icon id, not for a changed name alone. Any
                // answer but Yes drops the whole apply, including changes to other slots, and No
                // is the default button.
                if (AfxMessageBox(Format("The '%s' source has been changed to a '%s' source.\nThis change may not "
                                         "be sychronized with existing commands on existing keypads.\t\t\t\t\t\n\nDo "
                                         "you still want to continue?",
                                         rec.m_strSourceName.c_str(), name.c_str()),
                                  MB_YESNO | MB_DEFBUTTON2) != IDYES)
                    return;
            }
        }
        for (int s = 0; s < kSourceCount; ++s) {
            SourceRecord& rec = m_sources[s];
            const std::string name = page->GetText(IDC_JYP_SOURCE_NAME + s);
            const int image = page->GetValue(IDC_JYP_SOURCE_IMAGE + s);
            // Must run before m_nIconImageId is overwritten below, or the change could not be
            // seen. m_strExtra1 takes the new name only together with a new image, so renaming a
            // source that keeps its icon leaves the old m_strExtra1.
            if (image != rec.m_nIconImageId) rec.m_strExtra1 = name;
            rec.m_strSourceName = name;
            rec.m_nIconImageId = image;
            rec.m_strDescription = page->GetText(IDC_JYP_SOURCE_DESCRIPTION + s);
        }
        // A source key shows the icon of its source, so the keys of all zones are brought up to
        // date, not just those of the current one.
        for (auto& z : m_zones)
            if (CJyPad* pad = z->GetJyPad())
                for (int s = 0; s < kSourceCount; ++s)
                    if (z->GetSourceKey(s) != -1) pad->SetKeyValue(z->GetSourceKey(s), m_sources[s].m_nIconImageId);
        RemoveOrphanButtons();
        UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_STRUCTURE);
        SetModifiedFlag(true);
        break;
    }
    case IDD_JYP_MISC:
        m_nCodeGroup = static_cast<uint8_t>(page->GetValue(IDC_JYP_CODE_GROUP));
        RemoveOrphanButtons();
        UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_STRUCTURE);
        SetModifiedFlag(true);
        break;
    case IDD_JYP_JYPAD: {
        if (!zone) return;
        int checked = 0;
        for (int a = 0; a < 16; ++a) {
            if (page->GetValue(IDC_JYPAD_ADDRESS + a) == 1) {
                // An address that already has a keypad keeps it; a checked address only adds what
                // is missing.
                if (!zone->FindKeypad(a)) zone->AddKeypad(a, keypadModelJyPad);
                ++checked;
            } else {
                zone->RemoveKeypad(a);
            }
        }
        if (checked == 0) {
            // With no address checked the zone gives up its pad, and with it the layout. Checking
            // an address later starts a new pad with the default icons.
            zone->SetJyPad(nullptr);
        } else {
            // The presence check outranks the position: a function position of 2 with its check
            // off is stored as -1, absent.
            const int master = page->GetValue(IDC_JYPAD_MAIN_POSITION);
            const int function =
                page->GetValue(IDC_JYPAD_FUNCTION_CHECK) == 1 ? page->GetValue(IDC_JYPAD_FUNCTION_POSITION) : -1;
            const int numeric =
                page->GetValue(IDC_JYPAD_NUMERIC_CHECK) == 1 ? page->GetValue(IDC_JYPAD_NUMERIC_POSITION) : -1;
            const bool infrared = page->GetValue(IDC_JYPAD_INFRARED) == 0;
            if (!zone->GetJyPad()) {
                auto pad = std::make_unique<CJyPad>();
                pad->SetPlates(master, function, numeric, infrared);
                // The pad moves into the zone before the import, which works on the zone. The
                // local pointer is empty from here on, so later steps go through GetJyPad().
                zone->SetJyPad(std::move(pad));
                // The default icons through the icon-layout import, which
                // reports a missing or damaged file; the keypad is made all
                // the same. The import's own modified mark is no undo step:
                // the apply's is.
                {
                    // The braces end this guard before SetModifiedFlag at the end of the case,
                    // which needs check points working again to record the apply as one undo step.
                    CSuppressCheckPoints oneStep(*this);
                    ImportIconLayout(zone, Paths::Join(g_strJyPadIconDir, kDefaultLayoutFile));
                }
                // Only a new pad gets the default mute and power-off keys; changing the plates of
                // an existing one leaves the chosen keys alone.
                zone->SetMuteKey(keypadTypeJyPad, kDefaultMuteKey);
                zone->SetPowerOffKey(keypadTypeJyPad, kDefaultPowerOffKey);
            } else {
                zone->GetJyPad()->SetPlates(master, function, numeric, infrared);
            }
            zone->m_nBacklight = BacklightValue(page->GetValue(IDC_JYPAD_BACKLIGHT));
            // Comes after the import, because the default layout may have put other icons on the
            // source keys. Slots without an assigned source are skipped, so no key is given the
            // icon id -1.
            for (int s = 0; s < kSourceCount; ++s)
                if (m_sources[s].m_nIconImageId != -1 && zone->GetSourceKey(s) != -1)
                    zone->GetJyPad()->SetKeyValue(zone->GetSourceKey(s), m_sources[s].m_nIconImageId);
        }
        zone->SelectFirstSource();
        RemoveOrphanButtons();
        UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
        SetModifiedFlag(true);
        break;
    }
    case IDD_JYP_ZONE: {
        if (!zone) return;
        bool any = false;
        for (int s = 0; s < kSourceCount; ++s) any |= page->GetValue(IDC_JYP_SOURCE_AVAILABLE + s) == 1;
        if (!any) {
            // With no source checked the zone is reset as a whole. The name is written after this,
            // so what was typed on the page ends up in the zone either way.
            zone->Reset();
        } else {
            // Removal runs before assignment so that keys given up here are free for new sources:
            // with slot 0 on key 0 unchecked and slot 3 newly checked, slot 3 can take key 0.
            for (int s = 0; s < kSourceCount; ++s)
                if (page->GetValue(IDC_JYP_SOURCE_AVAILABLE + s) != 1 && zone->GetSourceKey(s) != -1)
                    zone->RemoveSource(s);
            for (int s = 0; s < kSourceCount; ++s) {
                // A source that already has a key keeps it, so applying the page again does not
                // move sources about.
                if (page->GetValue(IDC_JYP_SOURCE_AVAILABLE + s) != 1 || zone->GetSourceKey(s) != -1) continue;
                // The first key 0-7 that selects no source and is neither the
                // mute nor the power-off key; with none left the slot stays off.
                int key = -1;
                // With sources on keys 0 and 1 and mute on key 2, the search ends at 3. Assigning
                // inside the outer loop lets the next slot's search see that key as taken.
                for (int k = 0; k < 8 && key < 0; ++k)
                    if (zone->FindSourceOfKey(k) < 0 && !zone->IsMuteKey(k) && !zone->IsPowerOffKey(k)) key = k;
                if (key < 0) continue;
                AssignSourceKey(zone, s, key, m_sources[s].m_nIconImageId);
            }
            zone->SelectFirstSource();
        }
        zone->m_strName = page->GetText(IDC_JYP_ZONE_NAME);
        RemoveOrphanButtons();
        UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
        SetModifiedFlag(true);
        break;
    }
    case IDD_JYP_WHOLE_HOUSE:
        if (!zone) return;
        zone->m_bInitiatesWholeHouse = page->GetValue(IDC_JYP_WHOLE_HOUSE) == 1;
        RemoveOrphanButtons();
        UpdateViews(HINT_CURRENT | HINT_PANEL | HINT_KEYPAD_A | HINT_STRUCTURE);
        SetModifiedFlag(true);
        break;
    default:
        break;
    }
}

/*
 * Carries the rules of the setup pages, working on control values through SetupPage and so without
 * a real window. A source row starts from the icon behind its chosen name: the icon gives a group,
 * and the group gives the options and addresses on offer. The row's option and address are also
 * held apart from the visible lists, because those lists are emptied and refilled on each update.
 * A change is first read from the lists into these held values, then the rows are rebuilt from
 * them, and the source record is finally made from them. The other pages have short rules of their
 * own for jack timeouts, keypad families and plate positions.
 */
#include "multizone/SetupPageRules.h"

#include "model/CJyDocument.h"
#include "platform/text/Text.h"

#include <algorithm>

using namespace SetupCtl;

namespace {
constexpr int kRows = 8;
const char* const kNoSource = "- - -";

int RowCount(const SetupPage& page)
{
    // With nothing chosen the value is negative and all eight rows count as used; a larger number
    // is cut to the eight rows that the page has.
    int n = page.GetValue(kSourceCount);
    return n < 0 ? kRows : std::min(n, kRows);
}

int FindEntry(const SetupPage& page, int id, const std::string& text)
{
    for (int i = 0; i < page.GetItemCount(id); ++i)
        if (page.GetItemText(id, i) == text) return i;
    return -1;
}

bool HasAddressFor(SourceGroup group, int option)
{
    // True in just the cases where AddressEntries offers a list. The two must change together, or
    // a row could be refused for lacking an address that it has no way to choose.
    switch (group) {
    case SourceGroup::tuner: return option == 1;
    case SourceGroup::auxInput:
    case SourceGroup::jukebox: return true;
    case SourceGroup::musicServer: return option >= 1 && option <= 9;
    case SourceGroup::externalTuner: return option >= 1 && option <= 3;
    default: return false;
    }
}
} // namespace

// ---- List contents -------------------------------------------------------------------------

std::vector<std::string> TimeoutEntries()
{
    std::vector<std::string> v;
    for (int i = 0; i <= 60; ++i) v.push_back(Format("%d", i));
    return v;
}

std::vector<std::string> CodeGroupEntries(int count)
{
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) v.push_back(Format("%.2X", i));
    return v;
}

std::vector<std::string> UnitCountEntries(const std::string& model)
{
    return {"1 " + model + " (Standalone)", "2 " + model + "s (M,S1)", "3 " + model + "s (M,S1,S2)",
            "4 " + model + "s (M,S1,S2,S3)"};
}

std::vector<std::string> BacklightEntries()
{
    // Seconds start at index 2, after the two fixed entries, and BacklightToIndex counts on that.
    // 90 seconds reads " 1 : 30" and stands at index 91.
    std::vector<std::string> v{" Never On", " Never Off"};
    for (int s = 1; s <= 254; ++s) v.push_back(Format(" %.1d : %.2d", s / 60, s % 60));
    return v;
}

std::vector<std::string> LedEntries()
{
    std::vector<std::string> v;
    for (int i = 1; i <= 100; ++i) v.push_back(Format(" %d", i));
    return v;
}

std::vector<std::string> HexDigitEntries(int count)
{
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) v.push_back(Format("%X", i));
    return v;
}

void FillList(SetupPage& page, int id, const std::vector<std::string>& entries)
{
    page.ResetItems(id);
    for (const std::string& e : entries) page.AddItem(id, e);
}

// ---- Conversions ------------------------------------------------------------------------------

int BacklightToIndex(uint8_t seconds) { return seconds == 0 ? 0 : seconds == 255 ? 1 : seconds + 1; }

uint8_t IndexToBacklight(int index)
{
    // The reverse of BacklightToIndex: index 91 gives 90 seconds. No choice counts as never on,
    // and an index past the end stops at 254, because 255 means never off.
    if (index <= 0) return 0;
    if (index == 1) return 255;
    return static_cast<uint8_t>(std::min(index - 1, 254));
}

// The list starts at 1 percent, so 50 percent is index 49. A stored value outside 1 to 100 is
// shown as 100 percent.
int LedToIndex(int percent) { return percent >= 1 && percent <= 100 ? percent - 1 : 99; }

// No choice, -1, is raised to index 0 and gives 1 percent; the result stays within 1 to 100.
uint8_t IndexToLed(int index) { return static_cast<uint8_t>(std::clamp(index, 0, 99) + 1); }

// ---- Source rows -------------------------------------------------------------------------------

SourceGroup GroupOfIcon(int32_t iconId)
{
    if (iconId == -1) return SourceGroup::none;
    // Only the low 16 bits are the image index, and the upper ones are ignored here: 0x0001002A is
    // index 42, an auxiliary input.
    int index = static_cast<int>(static_cast<uint32_t>(iconId) & 0xFFFF);
    if (index == 27 || (index >= 38 && index <= 40)) return SourceGroup::tuner;
    if (index >= 42 && index <= 48) return SourceGroup::auxInput;
    if (index >= 49 && index <= 52) return SourceGroup::jukebox;
    if (index >= 60 && index <= 62) return SourceGroup::musicServer;
    if (index == 63) return SourceGroup::externalTuner;
    return SourceGroup::none;
}

std::vector<std::string> OptionEntries(SourceGroup group)
{
    // The position in a list is the option number that the project stores. HasAddressFor,
    // AddressEntries and GetSourceRecord test these numbers, so an entry put in the middle would
    // shift their meaning; "JUKEVO-4000: 1" has to stay option 6.
    switch (group) {
    case SourceGroup::tuner: return {"Normal", "NRT 2.0"};
    case SourceGroup::auxInput: return {"None", "Base Aux. In", "Adaptor Aux. In"};
    case SourceGroup::jukebox:
        return {"Single Output", "Quad Output: 1", "Quad Output: 2", "Quad Output: 3", "Quad Output: 4"};
    case SourceGroup::musicServer:
        return {"Normal",         "Escient Fireball", "Arcam MS250: 1", "Arcam MS250: 2", "Arcam MS250: 3",
                "Arcam MS250: 4", "JUKEVO-4000: 1",   "JUKEVO-4000: 2", "JUKEVO-4000: 3", "JUKEVO-4000: 4"};
    case SourceGroup::externalTuner: return {"Normal", "Polk XM", "Onkyo T-4555", "Integra TUN-3.7"};
    default: return {};
    }
}

std::vector<std::string> AddressEntries(SourceGroup group, int option)
{
    switch (group) {
    case SourceGroup::auxInput:
    case SourceGroup::jukebox: return HexDigitEntries(16);
    case SourceGroup::tuner: return option == 1 ? HexDigitEntries(16) : std::vector<std::string>{};
    // Options with eight addresses are the ones whose address GetSourceRecord cuts to three bits;
    // the others take a full hex digit.
    case SourceGroup::musicServer:
        if (option == 1) return HexDigitEntries(16);
        return option >= 2 && option <= 9 ? HexDigitEntries(8) : std::vector<std::string>{};
    case SourceGroup::externalTuner:
        if (option == 1) return HexDigitEntries(16);
        return option == 2 || option == 3 ? HexDigitEntries(8) : std::vector<std::string>{};
    default: return {};
    }
}

int32_t RowIconId(const SetupPage& page, int row)
{
    // The "- - -" entry holds 0xFFFFFFFF, which turns into -1 here, so choosing it gives the same
    // result as having no choice. The step through 32 bits keeps that true where item data is 64
    // bits wide.
    int sel = page.GetValue(kSourceName + row);
    if (sel < 0 || sel >= page.GetItemCount(kSourceName + row)) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(page.GetItemData(kSourceName + row, sel)));
}

// With the built-in tuners on, the first two rows belong to them and get neither option nor
// address, whatever icon they show.
bool IsBuiltInTunerRow(const SetupPage& page, int row) { return row < 2 && page.GetValue(kBuiltInTuners) == 1; }

void InitSourceRows(SetupPage& page)
{
    page.Show(kAddressHeader, false);
    page.Show(kOptionHeader, false);
    const int count = RowCount(page);
    // Rows past the count are hidden whole. The address, option and second name of the others
    // start hidden too, and UpdateSourceRows shows them again where the group needs them.
    for (int r = 0; r < kRows; ++r) {
        if (r >= count)
            for (int id : {kRowLabel + r, kSourceName + r, kCustomName + r, Description(r), kAddress + r,
                           kOption + r, kSecondName + r})
                page.Show(id, false);
        page.Show(kAddress + r, false);
        page.Show(kOption + r, false);
        page.Show(kSecondName + r, false);
        FillList(page, kAddress + r, HexDigitEntries(16));
        page.SetValue(kAddress + r, 0);
    }
    UpdateSourceRows(page);
}

void FillNameList(SetupPage& page, int row, const std::vector<std::pair<uint32_t, std::string>>& offered,
                  const std::string& name)
{
    const int id = kSourceName + row;
    std::vector<std::pair<std::string, uint32_t>> entries;
    // Names are put in capitals before sorting, so that case does not affect the order; the stable
    // sort leaves equal names as they were offered.
    for (const auto& [image, text] : offered) entries.emplace_back(ToUpper(text), image);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A list that holds these names already keeps them: an Undo fills every
    // row of the page again, and refilling its lists cost more than the rest.
    const uintptr_t noSource = static_cast<uint32_t>(-1);
    bool same = page.GetItemCount(id) == static_cast<int>(entries.size()) + 1 && page.GetItemText(id, 0) == kNoSource &&
                page.GetItemData(id, 0) == noSource;
    for (size_t i = 0; same && i < entries.size(); ++i)
        same = page.GetItemData(id, static_cast<int>(i) + 1) == entries[i].second &&
               page.GetItemText(id, static_cast<int>(i) + 1) == entries[i].first;
    if (!same) {
        page.ResetItems(id);
        page.AddItem(id, kNoSource, noSource);
        for (const auto& [text, image] : entries) page.AddItem(id, text, image);
    }
    // An exact match wins over a beginning, so the whole list is searched for the first before the
    // second is tried. "Aux" with no exact entry takes the first name starting with "AUX". Both
    // searches begin at 1 to pass over "- - -", which is also the result when nothing matches.
    int sel = 0;
    if (!name.empty()) {
        const std::string wanted = ToUpper(name);
        sel = -1;
        for (int i = 1; i < page.GetItemCount(id) && sel < 0; ++i)
            if (page.GetItemText(id, i) == wanted) sel = i;
        for (int i = 1; i < page.GetItemCount(id) && sel < 0; ++i)
            if (page.GetItemText(id, i).rfind(wanted, 0) == 0) sel = i;
        if (sel < 0) sel = 0;
    }
    page.SetValue(id, sel);
}

void UpdateSourceRows(SetupPage& page)
{
    const int count = RowCount(page);
    bool anyGroup = false;
    for (int r = 0; r < count; ++r) {
        const SourceGroup group = GroupOfIcon(RowIconId(page, r));
        // Read from the row's held values and not from the visible lists, whose choice is lost
        // when they are emptied below.
        int option = page.GetValue(kRowOption + r);
        const int address = page.GetValue(kRowAddress + r);
        page.ResetItems(kOption + r);
        if (group == SourceGroup::none || IsBuiltInTunerRow(page, r)) {
            page.Show(kAddress + r, false);
            page.Show(kOption + r, false);
            page.Show(kSecondName + r, false);
            // Cleared as well as hidden, so that a later source in this row does not take over the
            // option, address or second name of an earlier one.
            page.SetValue(kRowOption + r, 0);
            page.SetValue(kRowAddress + r, 0);
            page.SetText(kSecondName + r, "");
            continue;
        }
        anyGroup = true;
        for (const std::string& e : OptionEntries(group)) page.AddItem(kOption + r, e);
        // Every group gets the address list of its own choices: a list left
        // from the row's previous source would offer addresses it cannot take.
        FillList(page, kAddress + r, AddressEntries(group, option));
        // Auxiliary inputs and jukeboxes show an address with every option. The other groups do so
        // once the option is not the first: a tuner on "Normal" hides it, on "NRT 2.0" it appears.
        const bool withAddress = group == SourceGroup::auxInput || group == SourceGroup::jukebox || option != 0;
        page.Show(kOption + r, true);
        page.Show(kAddress + r, withAddress);
        page.Show(kSecondName + r, group == SourceGroup::auxInput);
        if (group == SourceGroup::auxInput) {
            const bool editable = page.GetValue(kRowEditable + r) != 0;
            // The second name can be typed only when the row is editable and an input is chosen;
            // with "None" the text is emptied too.
            page.Enable(kSecondName + r, editable && option != 0);
            if (option == 0) page.SetText(kSecondName + r, "");
        }
        page.SetValue(kOption + r, option);
        // The address is looked up by its text: 11 is searched as "B". In a list of eight it is
        // not found and the list shows no choice, while the held value stays 11.
        page.SetValue(kAddress + r, address < 0 ? -1 : FindEntry(page, kAddress + r, Format("%X", address)));
    }
    // The headers go with the rows: they disappear when no row in use has options to show.
    page.Show(kAddressHeader, anyGroup);
    page.Show(kOptionHeader, anyGroup);
    page.Show(kNameHeader, anyGroup);
}

void OnSourceRowChange(SetupPage& page)
{
    const int count = RowCount(page);
    for (int r = 0; r < count; ++r) {
        // The list position can be taken as the address, because the address lists start at 0 and
        // have no gaps: "B" stands at position 11.
        page.SetValue(kRowAddress + r, page.GetValue(kAddress + r));
        const SourceGroup group = GroupOfIcon(RowIconId(page, r));
        // Rows without a group have an empty option list, so there is no choice to read from them;
        // UpdateSourceRows sets their held values to 0.
        if (group != SourceGroup::none && !IsBuiltInTunerRow(page, r))
            page.SetValue(kRowOption + r, page.GetValue(kOption + r));
    }
    UpdateSourceRows(page);
}

int FindRowWithoutAddress(const SetupPage& page)
{
    // Returns the first row, counted from 0, that needs an address and has none within 0 to 15, or
    // -1 when every row can be stored.
    const int count = RowCount(page);
    for (int r = 0; r < count; ++r) {
        if (IsBuiltInTunerRow(page, r)) continue;
        const SourceGroup group = GroupOfIcon(RowIconId(page, r));
        const int address = page.GetValue(kRowAddress + r);
        if (HasAddressFor(group, page.GetValue(kRowOption + r)) && (address < 0 || address > 15)) return r;
    }
    return -1;
}

SourceRecord GetSourceRecord(const SetupPage& page, int row)
{
    SourceRecord r;
    const int32_t icon = RowIconId(page, row);
    // Without a source only the kind is set, and the texts of the row are not taken over.
    if (icon == -1) {
        r.m_nKind = SourceRecord::kindNoSource;
        return r;
    }
    r.m_strSourceName = page.GetItemText(kSourceName + row, page.GetValue(kSourceName + row));
    r.m_nIconImageId = icon;
    r.m_strDescription = page.GetText(Description(row));
    const SourceGroup group = GroupOfIcon(icon);
    const int option = page.GetValue(kRowOption + row);
    // The low nibble is the adapter address; the high one belongs to the kind.
    const uint8_t address = static_cast<uint8_t>(page.GetValue(kRowAddress + row) & 0x0F);
    // Set when the source needs no adapter. Such a record gets kind 0 and code 0, and loses its
    // second name.
    bool plain = false;
    auto set = [&](int kind, int code) {
        r.m_nKind = kind;
        r.m_nAddress = static_cast<uint8_t>(code);
    };
    // Each kind has its own high nibble. A jukebox at address 3 gives kind 2 and 0x43; music
    // server option 7 at address 5 gives kind 10 and 0xB5. A missing address of -1 would be cut to
    // 15 and look like a real one, so FindRowWithoutAddress has to be asked beforehand.
    switch (group) {
    case SourceGroup::tuner:
        if (option == 1 && !IsBuiltInTunerRow(page, row)) set(4, 0x50 + address);
        else plain = true;
        break;
    case SourceGroup::auxInput: set(1, 0x30 + address); break;
    case SourceGroup::jukebox: set(2, 0x40 + address); break;
    case SourceGroup::musicServer:
        if (option == 1) set(6, 0x70 + address);
        else if (option >= 2 && option <= 5) set(7, 0x80 + (address & 7));
        else if (option >= 6 && option <= 9) set(10, 0xB0 + (address & 7));
        else plain = true;
        break;
    case SourceGroup::externalTuner:
        if (option == 1) set(5, 0x60 + address);
        else if (option == 2) set(8, 0x90 + (address & 7));
        else if (option == 3) set(9, 0xA0 + (address & 7));
        else plain = true;
        break;
    default:
        set((static_cast<uint32_t>(icon) & 0xFFFF) == 0xFFFF ? 255 : 0, 0);
        break;
    }
    if (plain) set(0, 0);
    // No choice is stored as option 0, so the record does not hold a negative option.
    r.m_nOption = option < 0 ? 0 : option;
    r.m_strSecondName = plain ? std::string() : Trim(page.GetText(kSecondName + row));
    r.m_strCustomName = Trim(page.GetText(kCustomName + row));
    return r;
}

// ---- "Misc." ----------------------------------------------------------------------------------

void UpdateJackTimeouts(SetupPage& page)
{
    // Off the master the timeouts are not touched. On it, a jack's timeout can be set only while
    // that jack's mode is 0.
    if (page.GetValue(kMaster) != 1) return;
    page.Enable(kJack1Timeout, page.GetValue(kJack1Mode) == 0);
    page.Enable(kJack2Timeout, page.GetValue(kJack2Mode) == 0);
}

// ---- "Name/Sources" -----------------------------------------------------------------------------

void HideZoneSourceRows(SetupPage& page)
{
    for (int r = RowCount(page); r < kRows; ++r) page.Show(kSourceCheck + r, false);
}

void ShowZoneSourceChecks(SetupPage& page)
{
    for (int r = 0; r < kRows; ++r) {
        // The label decides whether the source can be ticked. An empty third label gives "3-
        // Source Not Assigned" and a disabled box, whose tick is left as it was.
        const std::string label = page.GetText(kSourceLabel + r);
        page.SetText(kSourceCheck + r, label.empty() ? Format("%d- Source Not Assigned", r + 1)
                                                     : Format("%d- %s", r + 1, label.c_str()));
        page.Enable(kSourceCheck + r, !label.empty());
    }
}

// ---- "Keypad" -------------------------------------------------------------------------------------

void ShowKeypadFamily(SetupPage& page)
{
    // A family outside 1 to 3 clears the three boxes, which ReadKeypadFamily then reads back as 0.
    const int family = page.GetValue(kKeypadFamily);
    page.SetValue(kFamilyJyPad, family == 1);
    page.SetValue(kFamilyDLVP11, family == 2);
    page.SetValue(kFamilyDLVP21, family == 3);
}

int ReadKeypadFamily(const SetupPage& page)
{
    if (page.GetValue(kFamilyJyPad) == 1) return 1;
    if (page.GetValue(kFamilyDLVP11) == 1) return 2;
    if (page.GetValue(kFamilyDLVP21) == 1) return 3;
    return 0;
}

void OnKeypadFamilyChoice(SetupPage& page, int clicked)
{
    // Ticking one box clears the other two, but clearing a box changes nothing else, so having no
    // family chosen is possible.
    if (page.GetValue(clicked) != 1) return;
    for (int id : {kFamilyJyPad, kFamilyDLVP11, kFamilyDLVP21})
        if (id != clicked) page.SetValue(id, 0);
}

// ---- Jy-Pad plates ----------------------------------------------------------------------------------

const char* const kPlateLayoutMessage =
    "There are 1 or more keypads with the same position picked, or not picked at all! Please fix this error.";

void UpdatePlateChoices(SetupPage& page)
{
    // The number of plates in use decides how many positions there are, so a change of either
    // check box affects the main plate as well. With main and numeric on, plates is 2: positions 0
    // and 1 are offered, and a plate still at 2 loses its position.
    const bool function = page.GetValue(kFunctionCheck) == 1;
    const bool numeric = page.GetValue(kNumericCheck) == 1;
    const int plates = 1 + (function ? 1 : 0) + (numeric ? 1 : 0);
    // Position p of a plate can be chosen when the plate is on and p < plates.
    auto offer = [&](int group, int first, bool on) {
        for (int p = 0; p < 3; ++p) page.Enable(first + p, on && p < plates);
        const int pos = page.GetValue(group);
        // A position that is no longer offered becomes -1, which IsPlateLayoutValid refuses for a
        // plate in use, so the user has to choose again.
        if (!on || pos >= plates) page.SetValue(group, -1);
    };
    offer(kMainPosition, kMainLeft, true);
    offer(kNumericPosition, kNumericLeft, numeric);
    offer(kFunctionPosition, kFunctionLeft, function);
}

bool IsPlateLayoutValid(int main, bool function, int functionPos, bool numeric, int numericPos)
{
    // The position of a plate that is off is not looked at. Main at 0 with function and numeric
    // both at 1 fails on the last comparison, and passes once either of the two is off.
    if (main == -1) return false;
    if (function && (functionPos == -1 || functionPos == main)) return false;
    if (numeric && (numericPos == -1 || numericPos == main)) return false;
    if (function && numeric && functionPos == numericPos) return false;
    return true;
}

// ---- Keypad setup commands ------------------------------------------------------------------------------

void OnJyPadSetup(CJyDocument& doc)
{
    // The command checks its own condition again, so a call from elsewhere than an enabled menu
    // item does nothing without a current zone.
    if (OnUpdateJyPadSetup(doc)) doc.SetEditMode(3);
}

void OnDLVPSetup(CJyDocument& doc)
{
    if (OnUpdateDLVPSetup(doc)) doc.SetEditMode(12);
}

// Unlike the other two setup commands, this one does not ask for a current zone.
void OnVEXA3Setup(CJyDocument& doc) { doc.SetEditMode(14); }

bool OnUpdateJyPadSetup(CJyDocument& doc) { return doc.GetCurrentZone() != nullptr; }
bool OnUpdateDLVPSetup(CJyDocument& doc) { return doc.GetCurrentZone() != nullptr; }

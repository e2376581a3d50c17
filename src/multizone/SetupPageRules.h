#pragma once
// What the setup pages of a multi-zone (and keypad-controller) project decide
// without drawing: their dialog and control ids, the lists they offer, the
// rows of the "Source Assignments" page and how a row becomes a source
// record, the backlight and LED conversions, the Jy-Pad plate rules. All of
// it works on a page seen through SetupPage, so the windows and the tests
// share it.
#include "model/SourceRecord.h"
#include "platform/doc/SetupPage.h"

#include <string>
#include <utility>
#include <vector>

class CJyDocument;

// Dialog ids of the pages.
enum : unsigned {
    IDD_QRV64_MISC = 42,
    IDD_QRV64_WHOLE_HOUSE = 43,
    IDD_QRV66_MISC = 44,
    IDD_QRV66_WHOLE_HOUSE = 45,
    IDD_QRV88_MISC = 46,
    IDD_QRV88_WHOLE_HOUSE = 48,
    IDD_ZONE_KEYPAD = 49,
    IDD_SOURCE_SETUP = 62,
    IDD_JYPAD_SETUP = 68,
    IDD_DLVP_SETUP = 69,
    IDD_VEXA3_SETUP = 70,
    IDD_ZONE_SETUP = 71,
};

// Control ids. Values a page holds without a control of its own (flags set
// by the window's creator, the rows' stored values) have ids from 1000 on.
namespace SetupCtl {
// "Source Assignments": one of each per row r (0-7).
constexpr int kRowLabel = 231;
constexpr int kSourceName = 107;
constexpr int kCustomName = 182;
constexpr int kAddress = 115;
constexpr int kOption = 123;
constexpr int kSecondName = 174;
constexpr int kAddressHeader = 239;
constexpr int kOptionHeader = 240;
constexpr int kNameHeader = 241;
inline int Description(int row) { return row < 7 ? 165 + row : 173; }
constexpr int kRowOption = 1100;        // + row: the row's option index
constexpr int kRowAddress = 1110;       // + row: the row's address index (-1 none)
constexpr int kRowEditable = 1120;      // + row: 1 when the row's other columns may change
constexpr int kSourceCount = 1002;      // rows shown (pages 62 and 71)
constexpr int kBuiltInTuners = 1003;    // rows 0 and 1 are built-in tuners

// "Misc."
constexpr int kJack1Timeout = 107;
constexpr int kJack2Timeout = 108;
constexpr int kCodeGroup = 109;
constexpr int kUnitCount = 110;
constexpr int kJack1Mode = 208;         // radio 208 DoorBell / 209 Status In
constexpr int kJack2Mode = 210;         // radio 210 / 211
constexpr int kMaster = 1001;

// "Whole House/Mute"
constexpr int kInitiates = 139;
constexpr int kIgnores = 140;
constexpr int kMuteChoice = 208;        // radio 208 / 209

// "Keypad"
constexpr int kVexa = 135;
constexpr int kFamilyJyPad = 136;
constexpr int kFamilyDLVP11 = 137;
constexpr int kFamilyDLVP21 = 138;
constexpr int kKeypadFamily = 1005;

// "Name/Sources"
constexpr int kZoneName = 165;
constexpr int kSourceCheck = 140;       // + row
constexpr int kSourceLabel = 1010;      // + row

// Keypad pages
constexpr int kBacklight = 107;
constexpr int kLedIntensity = 108;
constexpr int kAddressCheck = 139;      // + bus address 0-15
constexpr int kNumericCheck = 155;
constexpr int kFunctionCheck = 156;
constexpr int kMainLeft = 210;          // 210-212 master keypad positions
constexpr int kNumericLeft = 213;       // 213-215
constexpr int kFunctionLeft = 216;      // 216-218
constexpr int kInfraredWith = 208;      // 208 with, 209 without
constexpr int kMainPosition = 1020;     // radio groups of the Jy-Pad page
constexpr int kFunctionPosition = 1021;
constexpr int kNumericPosition = 1022;
constexpr int kInfrared = 1023;
} // namespace SetupCtl

constexpr int kMaxZoneName = 30;

// ---- List contents -------------------------------------------------------------------
std::vector<std::string> TimeoutEntries();          // "0" .. "60"
std::vector<std::string> CodeGroupEntries(int count);   // "00" .. count-1 in "%.2X"
std::vector<std::string> UnitCountEntries(const std::string& model);
std::vector<std::string> BacklightEntries();        // 256 entries
std::vector<std::string> LedEntries();              // " 1" .. " 100"
std::vector<std::string> HexDigitEntries(int count);   // "0" .. in "%X"
void FillList(SetupPage& page, int id, const std::vector<std::string>& entries);

// ---- Conversions -------------------------------------------------------------------------
int BacklightToIndex(uint8_t seconds);     // 0 -> 0, 255 -> 1, n -> n + 1
uint8_t IndexToBacklight(int index);       // 0 -> 0, 1 -> 255, n -> n - 1
int LedToIndex(int percent);               // 1-100 -> percent - 1, others 99
uint8_t IndexToLed(int index);             // index + 1

// ---- "Source Assignments" rows -------------------------------------------------------------
enum class SourceGroup { none, tuner, auxInput, jukebox, musicServer, externalTuner };
SourceGroup GroupOfIcon(int32_t iconId);
std::vector<std::string> OptionEntries(SourceGroup group);
// The address entries of a row's group and option.
std::vector<std::string> AddressEntries(SourceGroup group, int option);
// The row's source image id from its name list (-1 none).
int32_t RowIconId(const SetupPage& page, int row);
bool IsBuiltInTunerRow(const SetupPage& page, int row);
// Hides the rows past the source count, the address and option columns, and
// fills every address list.
void InitSourceRows(SetupPage& page);
// The source-name list of a row: "- - -" and the offered names in capitals,
// sorted; the row's name selected by an exact match first, then by the first
// entry that begins with it, letter case ignored.
void FillNameList(SetupPage& page, int row, const std::vector<std::pair<uint32_t, std::string>>& offered,
                  const std::string& name);
// Options, address lists and what each row shows, from its group.
void UpdateSourceRows(SetupPage& page);
// A row's list choice was confirmed: options and addresses are taken from
// the lists, then the rows are updated.
void OnSourceRowChange(SetupPage& page);
// The first row whose source needs an address and has none selected; -1.
int FindRowWithoutAddress(const SetupPage& page);
// The record a row stands for.
SourceRecord GetSourceRecord(const SetupPage& page, int row);

// ---- "Misc." -------------------------------------------------------------------------------
// On the master a jack's timeout list is enabled only while it is a doorbell.
void UpdateJackTimeouts(SetupPage& page);

// ---- "Name/Sources" -------------------------------------------------------------------------
void HideZoneSourceRows(SetupPage& page);
// Check box texts "%i- %s", or "%i- Source Not Assigned" disabled.
void ShowZoneSourceChecks(SetupPage& page);

// ---- "Keypad" --------------------------------------------------------------------------------
// Family 1-3 checks its box, anything else none.
void ShowKeypadFamily(SetupPage& page);
// The family of the checked box, 0 none.
int ReadKeypadFamily(const SetupPage& page);
// A box just checked unchecks the other two.
void OnKeypadFamilyChoice(SetupPage& page, int clicked);

// ---- Jy-Pad plates -----------------------------------------------------------------------------
// Which positions may be chosen with the plates switched on: with n plates
// only the first n positions; a position that may not be chosen is cleared.
void UpdatePlateChoices(SetupPage& page);
// False for a missing master position, a plate without a position, or two
// plates at one position.
bool IsPlateLayoutValid(int main, bool function, int functionPos, bool numeric, int numericPos);
extern const char* const kPlateLayoutMessage;

// ---- Menu commands that open the keypad setup windows ------------------------------------------
// Edit modes 3, 12 and 14; the Jy-Pad and DLVP windows need a current zone.
void OnJyPadSetup(CJyDocument& doc);
void OnDLVPSetup(CJyDocument& doc);
void OnVEXA3Setup(CJyDocument& doc);
bool OnUpdateJyPadSetup(CJyDocument& doc);
bool OnUpdateDLVPSetup(CJyDocument& doc);
inline bool OnUpdateVEXA3Setup(CJyDocument&) { return true; }

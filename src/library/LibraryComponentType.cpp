/*
 * Turns a component type number into its display name, and proposes a type for a component by
 * testing the words of its name, left to right, against a keyword table.
 */
#include "library/LibraryComponentType.h"

#include "platform/text/Text.h"

#include <cctype>
#include <initializer_list>
#include <string_view>

namespace {
// Indexed by type number, so the order must agree with the numbers in kTypeWords and with
// kAccessory.
constexpr const char* kComponentTypeNames[kComponentTypeCount] = {
    "TV", "CBL", "ACC", "SAT", "VCR", "LD", "DVD", "TUNR", "AMP", "CD",
    "Home Lights", "Home Shades", "Home Climate", "Home Security",
};
constexpr uint8_t kAccessory = 2;

// Words that name a type. A word of the name matches when it is one of
// these, or begins with one of three letters or more ("AMPLIFIER").
struct TypeWords {
    uint8_t type;
    std::initializer_list<const char*> words;
};
const TypeWords kTypeWords[] = {
    {0, {"TV", "TELEVISION", "MONITOR", "PROJECTOR", "PLASMA", "LCD", "LED", "OLED", "DISPLAY"}},
    {1, {"CBL", "CABLE"}},
    {3, {"SAT", "DSS", "DBS"}},
    {4, {"VCR", "VHS", "DVR", "PVR", "VTR"}},
    {5, {"LD", "LASER"}},
    {6, {"DVD", "BLU", "BLURAY", "BD", "BDP"}},
    {7, {"TUNR", "TUNER", "RADIO", "FM"}},
    {8, {"AMP", "RECEIVER", "AVR", "PREAMP", "AUDIO", "SURROUND"}},
    {9, {"CD", "CDP", "CHANGER"}},
    {10, {"LIGHT", "LIGHTS", "LIGHTING", "DIMMER", "LAMP"}},
    {11, {"SHADE", "SHADES", "BLIND", "BLINDS", "CURTAIN", "DRAPE", "DRAPES"}},
    {12, {"CLIMATE", "HVAC", "THERMOSTAT", "HEAT", "HEATING"}},
    {13, {"SECURITY", "ALARM", "CAMERA", "DOOR", "LOCK"}},
    {2, {"ACC", "ACCESSORY"}},
};

// Case-sensitive: the word must already be upper case like the keys. A two-letter key such as "CD"
// matches only itself, not "CDX".
bool WordNames(const std::string& word, const char* key)
{
    const std::string_view k(key);
    if (word == k) return true;
    return k.size() >= 3 && word.size() > k.size() && std::string_view(word).substr(0, k.size()) == k;
}
} // namespace

std::string ComponentTypeName(uint8_t type)
{
    return type < kComponentTypeCount ? kComponentTypeNames[type] : std::string();
}

uint8_t ProposeComponentType(const std::string& component)
{
    const std::string name = ToUpper(component);
    std::string word;
    // Runs one step past the end, where a space stands in, so that the last word is tested too.
    for (size_t i = 0; i <= name.size(); ++i) {
        const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
        if (std::isalnum(c)) {
            word += char(c);
            continue;
        }
        if (word.empty()) continue;
        // The earliest word that matches decides: "CD Receiver" gives 9 from "CD", and "RECEIVER"
        // is not looked at.
        for (const TypeWords& t : kTypeWords)
            for (const char* key : t.words)
                if (WordNames(word, key)) return t.type;
        word.clear();
    }
    // Reached when no word matches, also for an empty name.
    return kAccessory;
}

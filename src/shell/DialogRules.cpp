/*
 * Checks what was entered in dialogs and converts numbers to their display text, and an IP address
 * back again. The Check functions return the message to show, empty when the input passes, and no
 * state is kept between calls.
 */
#include "shell/DialogRules.h"

#include "platform/text/Text.h"

#include <cctype>

std::string CheckAutoSave(int minutes)
{
    if (minutes < 0 || minutes > kMaxAutoSave) return Format("Please enter an integer between 0 and %d.", kMaxAutoSave);
    return {};
}

std::string CheckImportInfo(const std::string& brand, const std::string& component, const std::string& model)
{
    if (brand.empty()) return "You must enter a Brand name!";
    if (component.empty()) return "You must enter a Component name!";
    if (model.empty()) return "You must enter a Model name!";
    return {};
}

std::string AddressText(uint8_t address) { return Format("%X", address); }

int FindAddressIndex(const Bytes& candidates, int chosen)
{
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] == chosen) return static_cast<int>(i);
    return -1;
}

std::string CodeGroupText(uint8_t group) { return Format("0x%.2X", group); }

std::string IpAddressText(uint32_t a)
{
    // The high byte comes first: 0xC0A80001 gives 192.168.0.1.
    return Format("%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
}

bool ParseIpAddress(const std::string& text, uint32_t& address)
{
    uint32_t value = 0;
    int fields = 0;
    size_t i = 0;
    while (fields < 4) {
        // Each field needs at least one digit, so "1..2.3" and leading blanks are refused.
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        unsigned field = 0;
        int digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            field = field * 10 + unsigned(text[i] - '0');
            // Tested at each digit, so the field cannot overflow: 256 fails by value, 0001 by
            // length, while 010 passes as decimal 10.
            if (++digits > 3 || field > 255) return false;
            ++i;
        }
        value = (value << 8) | field;
        ++fields;
        if (fields < 4) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
    }
    // Refuses anything after the fourth field; the caller's address is written only past this
    // point.
    if (i != text.size()) return false;
    address = value;
    return true;
}

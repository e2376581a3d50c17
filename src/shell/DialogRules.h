#pragma once
// What the helper dialogs decide, without their windows: the checks of the
// import information, the name list of the new-command dialog, the entries
// of the address and code-group combos, the power-management combo rule and
// the IP address text.
#include "commands/SerialPortRules.h"   // the serial settings, with the command that stores them
#include "platform/core/Types.h"
#include "platform/services/NewCommandList.h"   // the new-command dialog's name list

#include <cstdint>
#include <string>
#include <vector>

// ---- Options -------------------------------------------------------------------
inline constexpr int kMaxAutoSave = 10;
// The range message of the AutoSave field, empty when the value is in 0..10.
std::string CheckAutoSave(int minutes);

// ---- Power management ---------------------------------------------------------
inline const char* const kPowerModeTexts[] = {"Disable power management", "Allow component to power 'ON'",
                                              "Allow component to power 'OFF'"};
// The input combo is enabled only for the modes that power a component.
inline bool PowerInputEnabled(int mode) { return mode == 1 || mode == 2; }

// ---- IR command import information -------------------------------------------------
// The first missing field's message, empty when all three are given.
std::string CheckImportInfo(const std::string& brand, const std::string& component, const std::string& model);

// ---- Address picker and code groups ------------------------------------------------
std::string AddressText(uint8_t address);        // "%X"
// The candidate whose address is `chosen`, -1 when none is.
int FindAddressIndex(const Bytes& candidates, int chosen);
std::string CodeGroupText(uint8_t group);        // "0x%.2X"

// ---- IP address ---------------------------------------------------------------------
// The first field is the high byte.
std::string IpAddressText(uint32_t address);
// Four dotted fields of 0..255 each; false otherwise (address unchanged).
bool ParseIpAddress(const std::string& text, uint32_t& address);

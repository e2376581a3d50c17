#pragma once
// Keypad icon layout templates (".tem"): the icons of a keypad model's keys,
// for the Jy-Pad and DLVP ("JyP-EXPORTICONLAYOUT", "DLVP-EXPORTICONLAYOUT":
// version 2 with key codes 0-63, version 1 with 0-47, one DWORD each) and the
// VEXA 3.1 ("VEXA31-EXPORTICONLAYOUT" version 1: a count, then key code and
// icon pairs in layout order).
#include "model/CJyPZone.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern const char kJyPadIconLayoutType[];
extern const char kDLVPIconLayoutType[];
extern const char kVEXA31IconLayoutType[];

// The template of the zone's keypad shown in that edit mode (6 or 13: the
// Jy-Pad, else the DLVP; 15: the VEXA 3.1); empty when the zone has none.
Bytes EncodeIconLayout(const CJyPZone& zone, int editMode);

// The (key code, icon image id) entries of a template for a keypad type, in
// file order. Throws CArchiveException (naming fileName) for another type
// string or version, a short file or an impossible count.
std::vector<std::pair<int, int32_t>> DecodeIconLayout(const Bytes& data, int keypadType, const std::string& fileName);
// The same with only these type strings accepted for the Jy-Pad and DLVP
// types (a keypad-controller project reads Jy-Pad templates alone).
std::vector<std::pair<int, int32_t>> DecodeIconLayout(const Bytes& data, int keypadType, const std::string& fileName,
                                                      const std::vector<std::string>& acceptedTypes);

#pragma once
// One wall keypad of a zone: its bus address and model.
#include "platform/archive/CArchive.h"

#include <cstdint>
#include <string>

// Which keypad a KeypadRecord describes.
enum KeypadModel : int32_t {
    keypadModelJyPad = 1,
    keypadModelDLVP11 = 2,
    keypadModelDLVP21 = 3,
    keypadModelVEXA3 = 4,
};

struct KeypadRecord {
    int32_t m_nAddress = 0;     // bus address 0-15
    int32_t m_nModel = keypadModelJyPad;
    int32_t m_nExtra = 0;       // carried unchanged
    std::string m_strText;      // carried unchanged
    std::string m_strName;      // the keypad's name

    KeypadRecord() = default;
    KeypadRecord(int32_t address, int32_t model) : m_nAddress(address), m_nModel(model) {}

    void Serialize(CArchive& ar);
    void CopyTo(KeypadRecord& destination) const { destination = *this; }
};

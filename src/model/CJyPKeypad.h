#pragma once
// Keypad record of the oldest keypad-controller project files. Only read: the
// keypad-controller document turns it into a zone with a Jy-Pad.
#include "model/CJyPSource.h"

#include <memory>
#include <string>
#include <vector>

class CJyPKeypad : public CObject {
    DECLARE_SERIAL(CJyPKeypad)
public:
    static constexpr int kKeyValueCount = 48;

    CJyPKeypad();
    // Reads the record; storing writes nothing.
    void Serialize(CArchive& ar) override;

    std::vector<std::unique_ptr<CJyPSource>> m_sources;
    std::string m_strName;
    bool m_bInfrared = false;
    bool m_bInitiatesWholeHouse = false;
    int32_t m_nMuteKey = -1;
    int32_t m_nPowerOffKey = -1;
    uint8_t m_nBacklight = 0;
    int32_t m_nMasterPos = -1;
    int32_t m_nFunctionPos = -1;
    int32_t m_nNumericPos = -1;
    int32_t m_keyValues[kKeyValueCount];
};

// Reads an object reference of class CJyPKeypad (null allowed).
CArchive& operator>>(CArchive& ar, std::unique_ptr<CJyPKeypad>& keypad);

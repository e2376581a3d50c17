#pragma once
// Source bank: the keys of one source with their macros, as old keypad-
// controller files and the source templates carry them.
#include "model/CJyButton.h"

#include <memory>
#include <vector>

class CJyPSource : public CObject {
    DECLARE_SERIAL(CJyPSource)
public:
    void Serialize(CArchive& ar) override;

    int GetKey() const { return m_nKey; }
    uint8_t GetSourceIndex() const { return m_nSourceSlot; }

    int32_t m_nKey = -1;                               // the key that selects the source
    std::vector<std::unique_ptr<CJyButton>> m_buttons;
    uint8_t m_nSourceSlot = 0xFF;
};

// Reads an object reference of class CJyPSource (null allowed), as source
// templates and old keypad-controller files hold them.
CArchive& operator>>(CArchive& ar, std::unique_ptr<CJyPSource>& source);

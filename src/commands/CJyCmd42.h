#pragma once
// 'B': a pause of the macro in tenths of a second.
#include "commands/CByteFieldCmd.h"

class CJyCmd42 : public CByteFieldCmd<CJyCmd42, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd42)
public:
    CJyCmd42();
    explicit CJyCmd42(uint8_t delay);
    static constexpr auto ByteFields() { return std::array{&CJyCmd42::m_nDelay}; }

    int Test(CJyProtocol& protocol) override;
    bool Edit(bool show) override;

    // Sets the delay and the name "Delay 1.0 second" / "Delay 0.5 seconds".
    void SetDelay(uint8_t delay);
    uint8_t GetDelay() const { return m_nDelay; }

    uint8_t m_nDelay = 0;
};

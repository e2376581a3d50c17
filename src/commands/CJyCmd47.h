#pragma once
// 'G': a string for serial equipment behind an adapter, with the line
// settings it is sent with and the reply the adapter waits for.
#include "commands/CJyCommand.h"

class CJyCmd47 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd47)
public:
    CJyCmd47();

    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;   // false at 128 bytes or more
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    bool Edit(bool show) override;

    void LoadSerialDefaults();
    void SaveSerialDefaults() const;

    // The reply wait of a test in milliseconds.
    int32_t TestWaitMs() const;
    // Baud rate of the Flags2 index.
    uint32_t BaudRate() const;

    uint8_t m_nReserved = 0;
    uint8_t m_nFlags1 = 0;         // bit 2: 8 data bits; bit 3: 2 stop bits; bits 4-5: parity
    uint8_t m_nFlags2 = 0;         // bits 0-2: baud-rate index
    uint8_t m_nCharDelay = 0;      // ms between data bytes
    uint8_t m_nRespTimeout = 0;    // tenths of a second
    uint8_t m_nRespLength = 0;     // bytes
    Bytes m_data;
};

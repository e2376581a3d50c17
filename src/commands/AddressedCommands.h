#pragma once
// Commands whose byte string carries the target address and sub-address
// after the opcode.
#include "commands/CJyCommand.h"

// 'H': three parameters, carried unchanged.
class CJyCmd48 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd48)
public:
    CJyCmd48() { m_nOpcode = 0x48; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0;
};

// 'I' and 'V': a zone's video or audio source.
class CZoneSourceCmd : public CJyCommand {
public:
    static constexpr uint8_t kPage = 254;
    static constexpr uint8_t kClear = 255;
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    uint8_t m_nReserved = 0;
    uint8_t m_nSource = 0;   // 0-based; 254 Page, 255 Clear
    uint8_t m_nZone = 0;     // 0-based
protected:
    void UpdateName(const char* kind);
};

class CJyCmd49 : public CZoneSourceCmd {
    DECLARE_SERIAL(CJyCmd49)
public:
    CJyCmd49() { m_nOpcode = 0x49; }
    void UpdateName() { CZoneSourceCmd::UpdateName("Video"); }
};

class CJyCmd56 : public CZoneSourceCmd {
    DECLARE_SERIAL(CJyCmd56)
public:
    CJyCmd56() { m_nOpcode = 0x56; }
    void UpdateName() { CZoneSourceCmd::UpdateName("Audio"); }
};

// 'J': one parameter, carried unchanged.
class CJyCmd4A : public CJyCommand {
    DECLARE_SERIAL(CJyCmd4A)
public:
    CJyCmd4A() { m_nOpcode = 0x4A; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    uint8_t m_p1 = 0;
};

// 'L': a contact closure.
class CJyCmd4C : public CJyCommand {
    DECLARE_SERIAL(CJyCmd4C)
public:
    CJyCmd4C() { m_nOpcode = 0x4C; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    // "Contact Closure #3 - Toggle"; closures above 15 keep their name.
    void UpdateName();
    uint8_t m_nAction = 0;    // 0 Open, 1 Close, 2 Toggle, 3 Momentary
    uint8_t m_nClosure = 0;   // 0-15
};

// 'W': a zone's audio level.
class CJyCmd57 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd57)
public:
    CJyCmd57() { m_nOpcode = 0x57; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    uint8_t m_nAction = 0;
    uint8_t m_nValue = 0;
    uint8_t m_nZone = 0;
};

// 'X': a zone's tone.
class CJyCmd58 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd58)
public:
    CJyCmd58() { m_nOpcode = 0x58; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    void UpdateName();
    uint8_t m_nAction = 0;   // 0 Bass Down ... 5 Treble Flat
    uint8_t m_nZone = 0;
};

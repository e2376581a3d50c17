#pragma once
// Commands whose byte string carries the target address and sub-address
// after the opcode.
#include "commands/CByteFieldCmd.h"

// 'H': three parameters, carried unchanged.
class CJyCmd48 : public CByteFieldCmd<CJyCmd48, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd48)
public:
    CJyCmd48() { m_nOpcode = 0x48; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd48::m_p1, &CJyCmd48::m_p2, &CJyCmd48::m_p3}; }
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0;
};

// 'I' and 'V': a zone's video or audio source.
class CZoneSourceCmd : public CByteFieldCmd<CZoneSourceCmd, kAddressedWithReply> {
public:
    static constexpr uint8_t kPage = 254;
    static constexpr uint8_t kClear = 255;
    static constexpr auto ByteFields()
    {
        return std::array{&CZoneSourceCmd::m_nReserved, &CZoneSourceCmd::m_nSource, &CZoneSourceCmd::m_nZone};
    }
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
class CJyCmd4A : public CByteFieldCmd<CJyCmd4A, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd4A)
public:
    CJyCmd4A() { m_nOpcode = 0x4A; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd4A::m_p1}; }
    uint8_t m_p1 = 0;
};

// 'L': a contact closure; the closure comes before the action.
class CJyCmd4C : public CByteFieldCmd<CJyCmd4C, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd4C)
public:
    CJyCmd4C() { m_nOpcode = 0x4C; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd4C::m_nClosure, &CJyCmd4C::m_nAction}; }
    // "Contact Closure #3 - Toggle"; closures above 15 keep their name.
    void UpdateName();
    uint8_t m_nAction = 0;    // 0 Open, 1 Close, 2 Toggle, 3 Momentary
    uint8_t m_nClosure = 0;   // 0-15
};

// 'W': a zone's audio level.
class CJyCmd57 : public CByteFieldCmd<CJyCmd57, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd57)
public:
    CJyCmd57() { m_nOpcode = 0x57; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd57::m_nAction, &CJyCmd57::m_nValue, &CJyCmd57::m_nZone}; }
    uint8_t m_nAction = 0;
    uint8_t m_nValue = 0;
    uint8_t m_nZone = 0;
};

// 'X': a zone's tone.
class CJyCmd58 : public CByteFieldCmd<CJyCmd58, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd58)
public:
    CJyCmd58() { m_nOpcode = 0x58; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd58::m_nAction, &CJyCmd58::m_nZone}; }
    void UpdateName();
    uint8_t m_nAction = 0;   // 0 Bass Down ... 5 Treble Flat
    uint8_t m_nZone = 0;
};

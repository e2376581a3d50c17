#pragma once
// Commands whose byte string carries its own fields right after the opcode.
#include "commands/CByteFieldCmd.h"

// 'Q': a mute relay. Nothing is sent by a test.
class CJyCmd51 : public CByteFieldCmd<CJyCmd51, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd51)
public:
    static constexpr uint8_t kNotSet = 255;
    CJyCmd51() { m_nOpcode = 0x51; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd51::m_nMode}; }
    int Test(CJyProtocol& protocol) override;
    // Scope 0 Keypad, 1 Zone, 2 Global; action 0 Off, 1 On, 2 Toggle.
    void SetMute(int scope, int action);
    uint8_t m_nMode = kNotSet;   // bits 0-1 scope; bit 2 energize; bit 3 toggle
};

// 'R': the zone and source context of what follows.
class CJyCmd52 : public CByteFieldCmd<CJyCmd52, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd52)
public:
    CJyCmd52() { m_nOpcode = 0x52; }
    CJyCmd52(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4) : CJyCmd52()
    {
        m_p1 = p1, m_p2 = p2, m_p3 = p3, m_p4 = p4;
    }
    static constexpr auto ByteFields()
    {
        return std::array{&CJyCmd52::m_p1, &CJyCmd52::m_p2, &CJyCmd52::m_p3, &CJyCmd52::m_p4};
    }
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0;
};

// 'T': five parameters, carried unchanged.
class CJyCmd54 : public CByteFieldCmd<CJyCmd54, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd54)
public:
    CJyCmd54() { m_nOpcode = 0x54; }
    static constexpr auto ByteFields()
    {
        return std::array{&CJyCmd54::m_p1, &CJyCmd54::m_p2, &CJyCmd54::m_p3, &CJyCmd54::m_p4, &CJyCmd54::m_p5};
    }
    int Test(CJyProtocol& protocol) override;
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0, m_p5 = 0;
};

// 'Y': one parameter; the keypad tier switch (p1 = tier - 1).
class CJyCmd59 : public CByteFieldCmd<CJyCmd59, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd59)
public:
    CJyCmd59() { m_nOpcode = 0x59; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd59::m_p1}; }
    uint8_t m_p1 = 0;
};

// 'b': recall a tuner preset. The string holds the zone before the preset;
// the archive part has versions of its own.
class CJyCmd62 : public CByteFieldCmd<CJyCmd62, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd62)
public:
    CJyCmd62() { m_nOpcode = 0x62; }
    static constexpr auto ByteFields()
    {
        return std::array{&CJyCmd62::m_nTuner, &CJyCmd62::m_nZone, &CJyCmd62::m_nPreset};
    }
    void Serialize(CArchive& ar) override;
    void UpdateName();
    uint8_t m_nTuner = 0;
    uint8_t m_nPreset = 0;
    uint8_t m_nZone = 0;
};

// 'c': tuner control.
class CJyCmd63 : public CByteFieldCmd<CJyCmd63, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd63)
public:
    CJyCmd63() { m_nOpcode = 0x63; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd63::m_nTuner, &CJyCmd63::m_nAction}; }
    void UpdateName();
    uint8_t m_nTuner = 0;
    uint8_t m_nAction = 0;   // 1 AM ... 12 Tune Down
};

// 'f': an expansion packet.
class CJyCmd66 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd66)
public:
    CJyCmd66() { m_nOpcode = 0x66; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    uint8_t m_nParam = 0;
    Bytes m_data;
};

// 0x90: an expansion port command; carries the sub-address only.
class CJyCmd90 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd90)
public:
    CJyCmd90() { m_nOpcode = 0x90; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0;
};

// 0xA1: zone off.
class CJyCmdA1 : public CByteFieldCmd<CJyCmdA1, kPlainSendOnly> {
    DECLARE_SERIAL(CJyCmdA1)
public:
    static constexpr uint8_t kAllZones = 255;
    CJyCmdA1() { m_nOpcode = 0xA1; }
    static constexpr auto ByteFields() { return std::array{&CJyCmdA1::m_nZone}; }
    void UpdateName();
    uint8_t m_nZone = 0;
};

// 0xA3: a zone selects a source.
class CJyCmdA3 : public CByteFieldCmd<CJyCmdA3, kPlainSendOnly> {
    DECLARE_SERIAL(CJyCmdA3)
public:
    CJyCmdA3() { m_nOpcode = 0xA3; }
    static constexpr auto ByteFields() { return std::array{&CJyCmdA3::m_nZone, &CJyCmdA3::m_nSource}; }
    void UpdateName();
    uint8_t m_nZone = 0;
    uint8_t m_nSource = 0;
};

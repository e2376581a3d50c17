#pragma once
// A command class of the tests: opcode 0x46 followed by one value byte.
#include "commands/CJyCommand.h"

class CTestCmd : public CJyCommand {
    DECLARE_SERIAL(CTestCmd)
public:
    CTestCmd() { m_nOpcode = 0x46; }
    explicit CTestCmd(uint8_t v) : CTestCmd() { value = v; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    uint8_t value = 0;
};

inline std::unique_ptr<CJyCommand> TestCmd(uint8_t v) { return std::make_unique<CTestCmd>(v); }

#pragma once
// A command class for the record tests: opcode 0x42 and one value byte.
#include "commands/CJyCommand.h"

class CRecTestCmd : public CJyCommand {
    DECLARE_SERIAL(CRecTestCmd)
public:
    CRecTestCmd() { m_nOpcode = 0x42; }
    explicit CRecTestCmd(uint8_t v) : CRecTestCmd() { value = v; }
    void Serialize(CArchive& ar) override
    {
        CJyCommand::Serialize(ar);
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
    bool Encode(Bytes& out) override
    {
        out = {m_nOpcode, value};
        return true;
    }
    bool Decode(const Bytes& in) override
    {
        if (in.size() != 2) return false;
        value = in[1];
        return true;
    }
    uint8_t value = 0;
};

// The stored body of a command with empty texts and addresses 0.
inline Bytes RecTestCmdBody(uint8_t value) { return {0x01, 0, 0, 0, 0, 0, 0, value}; }

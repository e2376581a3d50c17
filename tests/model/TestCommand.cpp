/*
 * Stores the value after the base command's fields, but encodes only opcode and value.
 */
#include "model/TestCommand.h"

IMPLEMENT_SERIAL(CTestCmd, CJyCommand, 1)

void CTestCmd::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    if (ar.IsStoring()) ar << value;
    else ar >> value;
}

bool CTestCmd::Encode(Bytes& out)
{
    out = {m_nOpcode, value};
    return true;
}

bool CTestCmd::Decode(const Bytes& in)
{
    // A wrong length or opcode leaves value unchanged.
    if (in.size() != 2 || in[0] != 0x46) return false;
    value = in[1];
    return true;
}

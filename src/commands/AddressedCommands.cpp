#include "commands/AddressedCommands.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd48, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd49, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd4A, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd4C, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd56, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd57, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd58, CJyCommand, 1)

namespace {
constexpr uint32_t kReplyMs = 1000;
} // namespace

// 'H'
void CJyCmd48::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_p1, &m_p2, &m_p3});
}
bool CJyCmd48::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nTargetAddress, m_nSubAddress, m_p1, m_p2, m_p3};
    return true;
}
bool CJyCmd48::Decode(const Bytes& in)
{
    if (!HasLayout(in, 6, true)) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_p1 = in[3];
    m_p2 = in[4];
    m_p3 = in[5];
    return true;
}
int CJyCmd48::Test(CJyProtocol& p) { return TestWithReply(p, kReplyMs); }

// 'I' and 'V'
void CZoneSourceCmd::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_nReserved, &m_nSource, &m_nZone});
}
bool CZoneSourceCmd::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nTargetAddress, m_nSubAddress, m_nReserved, m_nSource, m_nZone};
    return true;
}
bool CZoneSourceCmd::Decode(const Bytes& in)
{
    if (!HasLayout(in, 6, true)) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_nReserved = in[3];
    m_nSource = in[4];
    m_nZone = in[5];
    return true;
}
int CZoneSourceCmd::Test(CJyProtocol& p) { return TestWithReply(p, kReplyMs); }
void CZoneSourceCmd::UpdateName(const char* kind)
{
    m_strName = Format("Zone %d %s ", m_nZone + 1, kind);
    if (m_nSource == kClear) m_strName += "Clear";
    else if (m_nSource == kPage) m_strName += "Page";
    else m_strName += Format("%d", m_nSource + 1);
}

// 'J'
void CJyCmd4A::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_p1});
}
bool CJyCmd4A::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nTargetAddress, m_nSubAddress, m_p1};
    return true;
}
bool CJyCmd4A::Decode(const Bytes& in)
{
    if (!HasLayout(in, 4, true)) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_p1 = in[3];
    return true;
}
int CJyCmd4A::Test(CJyProtocol& p) { return TestWithReply(p, kReplyMs); }

// 'L': the archive holds the closure before the action.
void CJyCmd4C::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_nClosure, &m_nAction});
}
bool CJyCmd4C::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nTargetAddress, m_nSubAddress, m_nClosure, m_nAction};
    return true;
}
bool CJyCmd4C::Decode(const Bytes& in)
{
    if (!HasLayout(in, 5, true)) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_nClosure = in[3];
    m_nAction = in[4];
    return true;
}
int CJyCmd4C::Test(CJyProtocol& p) { return TestWithReply(p, kReplyMs); }
void CJyCmd4C::UpdateName()
{
    static const char* const kActions[] = {"Open", "Close", "Toggle", "Momentary"};
    if (m_nClosure > 15) return;
    m_strName = Format("Contact Closure #%d - ", m_nClosure + 1);
    if (m_nAction < 4) m_strName += kActions[m_nAction];
}

// 'W'
void CJyCmd57::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_nAction, &m_nValue, &m_nZone});
}
bool CJyCmd57::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nTargetAddress, m_nSubAddress, m_nAction, m_nValue, m_nZone};
    return true;
}
bool CJyCmd57::Decode(const Bytes& in)
{
    if (!HasLayout(in, 6, true)) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_nAction = in[3];
    m_nValue = in[4];
    m_nZone = in[5];
    return true;
}
int CJyCmd57::Test(CJyProtocol& p) { return TestWithReply(p, kReplyMs); }

// 'X'
void CJyCmd58::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_nAction, &m_nZone});
}
bool CJyCmd58::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nTargetAddress, m_nSubAddress, m_nAction, m_nZone};
    return true;
}
bool CJyCmd58::Decode(const Bytes& in)
{
    if (!HasLayout(in, 5, true)) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_nAction = in[3];
    m_nZone = in[4];
    return true;
}
int CJyCmd58::Test(CJyProtocol& p) { return TestWithReply(p, kReplyMs); }
void CJyCmd58::UpdateName()
{
    static const char* const kActions[] = {"Bass Down", "Treble Down", "Bass Up",
                                           "Treble Up", "Bass Flat",   "Treble Flat"};
    m_strName = Format("Zone %d ", m_nZone + 1);
    if (m_nAction < 6) m_strName += kActions[m_nAction];
}

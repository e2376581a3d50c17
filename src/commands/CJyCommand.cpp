/*
 * Holds what the device commands share: the common archive part, copying, comparing, testing and
 * the choice of a class by opcode. The byte string is the common path: CopyFrom encodes the source
 * and lets the target decode it, Clone does so on a new object of the same run-time class, and
 * IsEqual compares the encoded bytes. A subclass therefore needs an Encode and a Decode that
 * match, as the defaults here both refuse.
 */
#include "commands/CJyCommand.h"

#include "commands/CCmdRecordView.h"
#include "commands/Commands.h"
#include "device/CJyProtocol.h"

IMPLEMENT_SERIAL(CJyCommand, CObject, 1)

CJyCommand::CJyCommand() = default;

void CJyCommand::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteFields(uint8_t(1), m_strName, m_strBrand, m_strComponent, m_strModel, m_nTargetAddress,
                       m_nSubAddress);
    } else {
        uint8_t version = ar.ReadByte();
        // Storing writes version 1, but version 2 is read as well, with the same fields.
        if (version != 1 && version != 2) ar.ThrowFormat("command version");
        ar.ReadFields(m_strName, m_strBrand, m_strComponent, m_strModel, m_nTargetAddress, m_nSubAddress);
    }
}

bool CJyCommand::HasLayout(const Bytes& in, size_t size, bool exact) const
{
    // The empty check must come first, as in[0] is read next. After a true result a subclass may
    // index up to size - 1.
    if (in.empty() || in[0] != m_nOpcode) return false;
    return exact ? in.size() == size : in.size() >= size;
}

bool CJyCommand::CopyFrom(const CJyCommand& other)
{
    if (other.m_nOpcode != m_nOpcode) return false;
    // EncodedBytes drops the result of Encode, so Decode alone decides whether the bytes will do.
    if (!Decode(other.EncodedBytes())) return false;
    // Follows Decode, so that the addresses match those of the source even where the byte string
    // lacks them.
    CopyLabelsFrom(other);
    return true;
}

void CJyCommand::CopyLabelsFrom(const CJyCommand& other)
{
    m_strName = other.m_strName;
    m_strBrand = other.m_strBrand;
    m_strComponent = other.m_strComponent;
    m_strModel = other.m_strModel;
    m_nTargetAddress = other.m_nTargetAddress;
    m_nSubAddress = other.m_nSubAddress;
}

bool CJyCommand::Encode(Bytes&) { return false; }

int CJyCommand::Test(CJyProtocol& protocol)
{
    Bytes bytes;
    Encode(bytes);
    return protocol.SendPacket(bytes) ? 1 : 0;
}

int CJyCommand::TestWithReply(CJyProtocol& protocol, uint32_t waitMs)
{
    // The qualified name matters: a virtual call would come back here without end from an override
    // that calls TestWithReply, such as the one in CJyCmd54.
    CJyCommand::Test(protocol);
    Bytes reply;
    return protocol.ReadResponse(reply, waitMs) ? 1 : 0;
}

bool CJyCommand::Edit(bool) { return false; }

std::string CJyCommand::GetName() const { return m_strName; }

std::string CJyCommand::GetSourceDescription() const
{
    return m_strModel + " [" + m_strBrand + " - " + m_strComponent + "]";
}

bool CJyCommand::Decode(const Bytes&) { return false; }

Bytes CJyCommand::EncodedBytes() const
{
    Bytes out;
    // Encode is not const because it may correct flag bits, so even a comparison can change them.
    // An object defined as const must not come here.
    const_cast<CJyCommand*>(this)->Encode(out);
    return out;
}

std::unique_ptr<CJyCommand> CJyCommand::Clone() const
{
    std::unique_ptr<CObject> o = GetRuntimeClass()->CreateObject();
    if (!o) return nullptr;
    std::unique_ptr<CJyCommand> c(static_cast<CJyCommand*>(o.release()));
    // Runs the override of the new object, so a wrapper clones its whole chain. A plain CJyCommand
    // gives null, because its Decode refuses.
    if (!c->CopyFrom(*this)) return nullptr;
    return c;
}

bool CJyCommand::IsEqual(const CJyCommand& other, bool bytesOnly) const
{
    // Compared apart from the bytes, which may lack an address: 0x90 has no target address in its
    // string.
    if (m_nOpcode != other.m_nOpcode || m_nSubAddress != other.m_nSubAddress ||
        m_nTargetAddress != other.m_nTargetAddress)
        return false;
    if (EncodedBytes() != other.EncodedBytes()) return false;
    // Leaves out the names, but the addresses above have already counted.
    if (bytesOnly) return true;
    return m_strBrand == other.m_strBrand && m_strName == other.m_strName &&
           m_strComponent == other.m_strComponent && m_strModel == other.m_strModel;
}

namespace {
std::unique_ptr<CJyCommand> NewForOpcode(uint8_t opcode)
{
    // A new command class needs a case here, or its byte strings are refused. The opcode set by
    // its constructor must equal the case, since HasLayout compares it with the first byte.
    switch (opcode) {
    case 0x42: return std::make_unique<CJyCmd42>();
    case 0x45: return std::make_unique<CJyCmd45>();
    case 0x46: return std::make_unique<CJyCmd46>();
    case 0x47: return std::make_unique<CJyCmd47>();
    case 0x48: return std::make_unique<CJyCmd48>();
    case 0x49: return std::make_unique<CJyCmd49>();
    case 0x4A: return std::make_unique<CJyCmd4A>();
    case 0x4B: return std::make_unique<CJyCmd4B>();
    case 0x4C: return std::make_unique<CJyCmd4C>();
    case 0x51: return std::make_unique<CJyCmd51>();
    case 0x52: return std::make_unique<CJyCmd52>();
    case 0x54: return std::make_unique<CJyCmd54>();
    case 0x56: return std::make_unique<CJyCmd56>();
    case 0x57: return std::make_unique<CJyCmd57>();
    case 0x58: return std::make_unique<CJyCmd58>();
    case 0x59: return std::make_unique<CJyCmd59>();
    case 0x62: return std::make_unique<CJyCmd62>();
    case 0x63: return std::make_unique<CJyCmd63>();
    case 0x66: return std::make_unique<CJyCmd66>();
    case 0x90: return std::make_unique<CJyCmd90>();
    case 0xA1: return std::make_unique<CJyCmdA1>();
    case 0xA3: return std::make_unique<CJyCmdA3>();
    default: return nullptr;
    }
}
} // namespace

std::unique_ptr<CJyCommand> CJyCommand::CreateFromBytes(const Bytes& bytes)
{
    if (bytes.empty()) return nullptr;
    std::unique_ptr<CJyCommand> cmd = NewForOpcode(bytes[0]);
    // A command that Decode has filled halfway is destroyed here. For a wrapper, Decode calls this
    // function again for the child.
    if (!cmd || !cmd->Decode(bytes)) return nullptr;
    return cmd;
}

std::unique_ptr<CJyCommand> CJyCommand::CreateFromLibraryRecord(const CCmdRecordView& record)
{
    std::unique_ptr<CJyCommand> cmd = CreateFromBytes(record.Data());
    // A record whose data is refused gives null, and its name is not used.
    if (cmd) cmd->m_strName = record.CmdName();
    return cmd;
}

#include "commands/CJyCommand.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCommand, CObject, 1)

CJyCommand::CJyCommand() = default;

void CJyCommand::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_strName << m_strBrand << m_strComponent << m_strModel << m_nTargetAddress
           << m_nSubAddress;
    } else {
        uint8_t version = ar.ReadByte();
        if (version != 1 && version != 2) ar.ThrowFormat("command version");
        ar >> m_strName >> m_strBrand >> m_strComponent >> m_strModel >> m_nTargetAddress >> m_nSubAddress;
    }
}

bool CJyCommand::CopyFrom(const CJyCommand& other)
{
    m_strBrand = other.m_strBrand;
    m_strComponent = other.m_strComponent;
    m_strModel = other.m_strModel;
    m_strName = other.m_strName;
    m_nTargetAddress = other.m_nTargetAddress;
    m_nSubAddress = other.m_nSubAddress;
    return Decode(other.EncodedBytes());
}

bool CJyCommand::Encode(Bytes&) { return false; }

int CJyCommand::Test(CJyProtocol&) { return 0; }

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
    const_cast<CJyCommand*>(this)->Encode(out);
    return out;
}

std::unique_ptr<CJyCommand> CJyCommand::Clone() const
{
    std::unique_ptr<CObject> o = GetRuntimeClass()->CreateObject();
    if (!o) return nullptr;
    std::unique_ptr<CJyCommand> c(static_cast<CJyCommand*>(o.release()));
    if (!c->CopyFrom(*this)) return nullptr;
    return c;
}

bool CJyCommand::IsEqual(const CJyCommand& other, bool bytesOnly) const
{
    if (m_nOpcode != other.m_nOpcode) return false;
    if (EncodedBytes() != other.EncodedBytes()) return false;
    if (bytesOnly) return true;
    return m_strName == other.m_strName && m_strBrand == other.m_strBrand &&
           m_strComponent == other.m_strComponent && m_strModel == other.m_strModel;
}

std::unique_ptr<CJyCommand> CJyCommand::CreateFromBytes(const Bytes&) { return nullptr; }

std::unique_ptr<CJyCommand> CJyCommand::CreateFromLibraryRecord(const CCmdRecordView&) { return nullptr; }

#pragma once
// Base of every device command object: one subclass per device opcode. The
// device byte string (Encode/Decode) is what a test sends and what the
// compilers store in a memory image.
#include "platform/archive/CArchive.h"
#include "platform/core/Types.h"

#include <memory>
#include <string>

class CJyProtocol;
class CCmdRecordView;

class CJyCommand : public CObject {
    DECLARE_SERIAL(CJyCommand)
public:
    CJyCommand();
    ~CJyCommand() override = default;

    void Serialize(CArchive& ar) override;

    virtual bool CopyFrom(const CJyCommand& other);
    virtual bool Encode(Bytes& out);
    virtual int Test(CJyProtocol& protocol);
    virtual bool Edit(bool show);
    virtual std::string GetName() const;
    virtual std::string GetSourceDescription() const;
    virtual bool Decode(const Bytes& in);

    std::unique_ptr<CJyCommand> Clone() const;
    bool IsEqual(const CJyCommand& other, bool bytesOnly) const;

    // Null for an empty array, an unknown opcode, or bytes Decode refuses.
    static std::unique_ptr<CJyCommand> CreateFromBytes(const Bytes& bytes);
    static std::unique_ptr<CJyCommand> CreateFromLibraryRecord(const CCmdRecordView& record);

    // Encode that can be called on a const object (Encode may correct flag bits).
    Bytes EncodedBytes() const;

    std::string m_strBrand;
    std::string m_strComponent;
    std::string m_strModel;
    std::string m_strName;
    uint8_t m_nTargetAddress = 0;
    uint8_t m_nSubAddress = 0;
    uint8_t m_nOpcode = 0;
};

#pragma once
// Base of every device command object: one subclass per device opcode. The
// device byte string (Encode/Decode) is what a test sends and what the
// compilers store in a memory image.
#include "platform/archive/CArchive.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

class CJyProtocol;
class CCmdRecordView;

class CJyCommand : public CObject {
    DECLARE_SERIAL(CJyCommand)
public:
    CJyCommand();
    ~CJyCommand() override = default;
    // Every command is copied member by member and its constructor is
    // plain, so an undo step may read into an old command reset by
    // assignment from a new one (a command owning a child cannot be).
    static constexpr bool kReuseByAssignment = true;

    void Serialize(CArchive& ar) override;

    // Copies through the byte string, then names and addresses. False (this
    // command possibly changed) for another opcode or bytes Decode refuses.
    virtual bool CopyFrom(const CJyCommand& other);
    // Fills `out` with the device byte string. May correct flag bits of the
    // object (the minimum-output-time bit of 'E' and 'F').
    virtual bool Encode(Bytes& out);
    // Non-zero on success.
    virtual int Test(CJyProtocol& protocol);
    // With show false: whether the command has a property dialog. With show
    // true: runs it; true when OK changed the command.
    virtual bool Edit(bool show);
    virtual std::string GetName() const;
    virtual std::string GetSourceDescription() const;
    virtual bool Decode(const Bytes& in);

    std::unique_ptr<CJyCommand> Clone() const;
    bool IsEqual(const CJyCommand& other, bool bytesOnly) const;

    // Null for an empty array, an unknown opcode, or bytes Decode refuses.
    static std::unique_ptr<CJyCommand> CreateFromBytes(const Bytes& bytes);
    // From the record's [Data]; the name comes from [CmdName].
    static std::unique_ptr<CJyCommand> CreateFromLibraryRecord(const CCmdRecordView& record);

    // Encode that can be called on a const object.
    Bytes EncodedBytes() const;
    uint8_t GetOpcode() const { return m_nOpcode; }

    std::string m_strBrand;
    std::string m_strComponent;
    std::string m_strModel;
    std::string m_strName;
    uint8_t m_nTargetAddress = 0;
    uint8_t m_nSubAddress = 0;
    uint8_t m_nOpcode = 0;

protected:
    // Sends the byte string, ignores the send result and waits for the reply.
    int TestWithReply(CJyProtocol& protocol, uint32_t waitMs);
    // The subclass part: a version byte, then the bytes in archive order.
    // Reading accepts only `version`.
    static void SerializeBytes(CArchive& ar, uint8_t version, std::span<uint8_t* const> fields)
    {
        // The version and the bytes go in one piece, inline: every command
        // of a large project passes here with each undo step.
        if (ar.IsStoring()) {
            uint8_t* b = ar.PutBytes(1 + fields.size());
            *b++ = version;
            for (uint8_t* f : fields) *b++ = *f;
            return;
        }
        if (ar.ReadByte() != version) ar.ThrowFormat("command part version");
        const uint8_t* b = ar.TakeBytes(fields.size());
        for (uint8_t* f : fields) *f = *b++;
    }
    static void SerializeBytes(CArchive& ar, uint8_t version, std::initializer_list<uint8_t*> fields)
    {
        SerializeBytes(ar, version, std::span<uint8_t* const>(fields.begin(), fields.size()));
    }
    // The names and the addresses, which the byte string may not hold.
    void CopyLabelsFrom(const CJyCommand& other);
    // The byte string's first byte and length; exact or at least `size`.
    bool HasLayout(const Bytes& in, size_t size, bool exact) const;
};

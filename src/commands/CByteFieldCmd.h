#pragma once
// Base of the commands whose parts are single bytes carried unchanged. The
// archive holds them after a version byte 1, the byte string after the
// opcode (and after the address pair where the command is addressed), both
// in the order the command's ByteFields() lists them.
#include "commands/CJyCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct ByteFieldLayout {
    bool addressed;     // the target address and sub-address follow the opcode
    bool exactLength;   // Decode refuses a longer byte string
    uint32_t replyMs;   // a test waits this long for the reply; 0: it only sends
};

inline constexpr ByteFieldLayout kAddressedWithReply{true, true, 1000};
inline constexpr ByteFieldLayout kPlainWithReply{false, true, 1000};
inline constexpr ByteFieldLayout kPlainSendOnly{false, false, 0};

// `Derived::ByteFields()` returns the pointers to its byte members.
template <class Derived, ByteFieldLayout Layout>
class CByteFieldCmd : public CJyCommand {
public:
    void Serialize(CArchive& ar) override
    {
        CJyCommand::Serialize(ar);
        auto fields = Fields();
        SerializeBytes(ar, 1, fields);
    }
    bool Encode(Bytes& out) override
    {
        const auto fields = Fields();
        out.resize(kHead + fields.size());
        out[0] = m_nOpcode;
        if constexpr (Layout.addressed) {
            out[1] = m_nTargetAddress;
            out[2] = m_nSubAddress;
        }
        for (size_t i = 0; i < fields.size(); ++i) out[kHead + i] = *fields[i];
        return true;
    }
    bool Decode(const Bytes& in) override
    {
        const auto fields = Fields();
        if (!HasLayout(in, kHead + fields.size(), Layout.exactLength)) return false;
        if constexpr (Layout.addressed) {
            m_nTargetAddress = in[1];
            m_nSubAddress = in[2];
        }
        for (size_t i = 0; i < fields.size(); ++i) *fields[i] = in[kHead + i];
        return true;
    }
    int Test(CJyProtocol& protocol) override
    {
        if constexpr (Layout.replyMs != 0) return TestWithReply(protocol, Layout.replyMs);
        else return CJyCommand::Test(protocol);
    }

private:
    static constexpr size_t kHead = Layout.addressed ? 3 : 1;

    auto Fields()
    {
        constexpr auto members = Derived::ByteFields();
        Derived& self = static_cast<Derived&>(*this);
        std::array<uint8_t*, members.size()> fields{};
        for (size_t i = 0; i < members.size(); ++i) fields[i] = &(self.*members[i]);
        return fields;
    }
};

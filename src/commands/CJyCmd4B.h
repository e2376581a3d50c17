#pragma once
// 'K': runs its child command only while a condition holds. The child may be
// a wrapper itself, so wrappers form a chain that ends in one plain command.
#include "commands/CJyCommand.h"

class CJyCmd4B : public CJyCommand {
    DECLARE_SERIAL(CJyCmd4B)
public:
    // A chain read from a file or a byte string deeper than this is refused.
    static constexpr int kMaxChainDepth = 32;

    CJyCmd4B();

    void Serialize(CArchive& ar) override;
    bool CopyFrom(const CJyCommand& other) override;
    // Appends the child's string; false at 128 bytes or more, or without a child.
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    bool Edit(bool show) override;
    // "(outer, inner) innermost command's name".
    std::string GetName() const override;
    std::string GetSourceDescription() const override;

    CJyCommand* GetChild() const { return m_child.get(); }
    // The wrapper lets go of its child; the caller owns it.
    std::unique_ptr<CJyCommand> ReleaseChild() { return std::move(m_child); }
    // The wrapper owns the child from now on; the previous child, if any,
    // goes back to the caller.
    std::unique_ptr<CJyCommand> SetChild(std::unique_ptr<CJyCommand> child);
    // The first command down the chain that is not a wrapper; null if none.
    CJyCommand* GetInnermostCommand() const;
    uint8_t GetInnermostOpcode() const;

    uint8_t m_nCondition = 0;   // 0, 1: status input 1, 2; 8: source power
    uint8_t m_nState = 0;       // 1: condition on; 0: off

private:
    std::unique_ptr<CJyCommand> m_child;
};

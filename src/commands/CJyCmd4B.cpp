/*
 * Wraps a child command in a condition and a state, and passes encoding, editing and the source
 * description down the chain. Reading is recursive: Serialize and Decode both build the child,
 * which may be a wrapper that reads a child of its own. Both therefore count their nesting in one
 * shared counter, while copying clones the chain link by link.
 */
#include "commands/CJyCmd4B.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd4B, CJyCommand, 1)

namespace {
// Nesting of wrappers being read, from an archive or a byte string.
int g_readDepth = 0;

// Counts by scope, so early returns and exceptions bring the counter back down as well.
class DepthGuard {
public:
    DepthGuard() { ++g_readDepth; }
    ~DepthGuard() { --g_readDepth; }
    bool TooDeep() const { return g_readDepth > CJyCmd4B::kMaxChainDepth; }
};
} // namespace

CJyCmd4B::CJyCmd4B() { m_nOpcode = 0x4B; }

void CJyCmd4B::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_nCondition, &m_nState});
    if (ar.IsStoring()) {
        ar.WriteObject(m_child.get());
        return;
    }
    DepthGuard guard;
    // The 32nd nested wrapper still reads; the 33rd is refused, so a damaged file cannot recurse
    // until the stack runs out.
    if (guard.TooDeep()) ar.ThrowFormat("conditional commands nested too deeply");
    m_child = ar.ReadObjectOf<CJyCommand>();
}

bool CJyCmd4B::CopyFrom(const CJyCommand& other)
{
    if (other.m_nOpcode != m_nOpcode) return false;
    const auto& wrapper = static_cast<const CJyCmd4B&>(other);
    // The child copies itself through its own byte string; a chain that
    // ends without a command (which has no byte string) copies as well.
    std::unique_ptr<CJyCommand> child;
    if (wrapper.m_child) {
        child = wrapper.m_child->Clone();
        if (!child) return false;
    }
    // Members change only after the child has been cloned, so a failed copy leaves this wrapper as
    // it was.
    m_nCondition = wrapper.m_nCondition;
    m_nState = wrapper.m_nState;
    m_child = std::move(child);
    CopyLabelsFrom(other);
    return true;
}

bool CJyCmd4B::Encode(Bytes& out)
{
    // Filled before the child check: a wrapper without a child reports false but leaves five
    // bytes, which EncodedBytes returns and IsEqual compares.
    out = {m_nOpcode, m_nTargetAddress, m_nSubAddress, m_nCondition, m_nState};
    if (!m_child) return false;
    Bytes child;
    bool ok = m_child->Encode(child);
    out.insert(out.end(), child.begin(), child.end());
    // With five bytes in front, a child of 122 bytes still fits (127) and one of 123 does not.
    return ok && out.size() < 128;
}

bool CJyCmd4B::Decode(const Bytes& in)
{
    // Five bytes of its own and at least the child's opcode. 4B 00 00 08 01 66 05 gives condition
    // 8, state 1 and a child made from 66 05.
    if (!HasLayout(in, 6, false)) return false;
    DepthGuard guard;
    if (guard.TooDeep()) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_nCondition = in[3];
    m_nState = in[4];
    m_child = CreateFromBytes(Bytes(in.begin() + 5, in.end()));
    return m_child != nullptr;
}

bool CJyCmd4B::Edit(bool show) { return m_child ? m_child->Edit(show) : false; }

std::string CJyCmd4B::GetName() const
{
    std::string chain = m_strName;
    const CJyCommand* c = m_child.get();
    // The opcode stands for the type here: the cast holds only while no other class carries 0x4B.
    while (c && c->m_nOpcode == 0x4B) {
        chain += ", " + c->m_strName;
        c = static_cast<const CJyCmd4B*>(c)->m_child.get();
    }
    if (!c) return "(" + chain + ")";
    return Format("(%s) %s", chain.c_str(), c->m_strName.c_str());
}

std::string CJyCmd4B::GetSourceDescription() const
{
    const CJyCommand* inner = GetInnermostCommand();
    return inner ? inner->GetSourceDescription() : CJyCommand::GetSourceDescription();
}

std::unique_ptr<CJyCommand> CJyCmd4B::SetChild(std::unique_ptr<CJyCommand> child)
{
    std::swap(m_child, child);
    return child;
}

CJyCommand* CJyCmd4B::GetInnermostCommand() const
{
    CJyCommand* c = m_child.get();
    while (c && c->m_nOpcode == 0x4B) c = static_cast<CJyCmd4B*>(c)->m_child.get();
    return c;
}

uint8_t CJyCmd4B::GetInnermostOpcode() const
{
    const CJyCommand* c = GetInnermostCommand();
    // 0 means that the chain ends without a command.
    return c ? c->m_nOpcode : 0;
}

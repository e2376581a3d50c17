/*
 * Keeps an ordered list of owned commands and counts each change to it in m_edits.
 * KeepCommandsForReuse moves the commands to m_spare, from which the next read in Serialize draws
 * objects by position before it empties the spare list. The list never holds null, and the loops
 * that store, clone and prefetch names rely on that.
 */
#include "model/CMacro.h"

IMPLEMENT_SERIAL(CMacro, CObject, 1)

namespace {
void PrefetchObject(const void* p)
{
    // Touches the first 192 bytes in steps of 64. A prefetch is only a hint and does not fault,
    // even past the object's end.
    const char* c = static_cast<const char*>(p);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
    __builtin_prefetch(c + 128);
}
} // namespace

void CMacro::Prefetch() const
{
    for (const auto& c : m_commands) PrefetchObject(c.get());
    for (const auto& c : m_spare) PrefetchObject(c.get());
}

namespace {
// The names of commands whose objects were asked for before: most names are
// too long to lie inside the object.
void PrefetchNames(const CMacro::CommandList& commands)
{
    for (const auto& c : commands) __builtin_prefetch(c->m_strName.data());
}
} // namespace

void CMacro::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        PrefetchNames(m_commands);
        ar.WriteFields(uint8_t(1), static_cast<uint32_t>(m_commands.size()));
        for (const auto& c : m_commands) ar.WriteObject(c.get());
        return;
    }
    PrefetchNames(m_spare);
    // Counted before anything can throw, so a failed read also shows as a change.
    ++m_edits;
    if (ar.ReadByte() != 1) ar.ThrowFormat("macro version");
    uint32_t n = ar.ReadDWord();
    // Runs before the reserve below, so a damaged count cannot ask for huge memory: 1000 commands
    // need at least 2000 bytes left. The 64-bit product cannot overflow.
    ar.Require(uint64_t(n) * 2);   // every command takes at least its tag word
    // A macro read fails whole: the commands read before the fault go.
    const size_t before = m_commands.size();
    try {
        m_commands.reserve(before + n);
        for (uint32_t i = 0; i < n; ++i) {
            std::unique_ptr<CJyCommand> reuse = i < m_spare.size() ? std::move(m_spare[i]) : nullptr;
            std::unique_ptr<CJyCommand> c = ar.ReadObjectOf<CJyCommand>(std::move(reuse));
            if (!c) ar.ThrowFormat("empty command in a macro");
            m_commands.push_back(std::move(c));
        }
    } catch (...) {
        // Commands present before the read stay. The spare list goes too, as the loop has left
        // null holes in it.
        m_commands.resize(before);
        m_spare.clear();
        throw;
    }
    m_spare.clear();
}

void CMacro::KeepCommandsForReuse()
{
    ++m_edits;
    if (m_spare.empty()) {
        m_spare.swap(m_commands);   // the arrays trade places and keep their room
        return;
    }
    // A second call without a read between adds to the spare commands already waiting.
    for (auto& c : m_commands) m_spare.push_back(std::move(c));
    m_commands.clear();
}

void CMacro::CopyTo(CMacro& destination) const
{
    if (&destination == this) return;
    ++destination.m_edits;
    destination.m_commands.clear();
    destination.m_commands.reserve(m_commands.size());
    for (const auto& c : m_commands)
        if (auto clone = c->Clone()) destination.m_commands.push_back(std::move(clone));
}

CJyCommand* CMacro::GetAt(int i) const { return Valid(i) ? m_commands[i].get() : nullptr; }

int CMacro::Add(std::unique_ptr<CJyCommand> cmd)
{
    // Refusing null here, as in InsertAt and SetAt, keeps holes out of the list.
    if (!cmd) return -1;
    ++m_edits;
    m_commands.push_back(std::move(cmd));
    return GetSize() - 1;
}

void CMacro::InsertAt(int i, std::unique_ptr<CJyCommand> cmd)
{
    if (!cmd) return;
    ++m_edits;
    if (i < 0) i = 0;
    if (i > GetSize()) i = GetSize();
    m_commands.insert(m_commands.begin() + i, std::move(cmd));
}

void CMacro::SetAt(int i, std::unique_ptr<CJyCommand> cmd)
{
    if (!Valid(i) || !cmd) return;
    ++m_edits;
    m_commands[i] = std::move(cmd);
}

void CMacro::RemoveAt(int i)
{
    if (!Valid(i)) return;
    ++m_edits;
    m_commands.erase(m_commands.begin() + i);
}

std::unique_ptr<CJyCommand> CMacro::Detach(int i)
{
    if (!Valid(i)) return nullptr;
    ++m_edits;
    std::unique_ptr<CJyCommand> c = std::move(m_commands[i]);
    m_commands.erase(m_commands.begin() + i);
    return c;
}

void CMacro::Move(int from, int to)
{
    if (!Valid(from) || !Valid(to) || from == to) return;
    // Once the command is out, `to` is already its final index: in A B C D, Move(0, 2) leaves B C
    // D and inserts A at 2, giving B C A D.
    std::unique_ptr<CJyCommand> c = Detach(from);
    InsertAt(to, std::move(c));
}

#pragma once
// A key's macro: the command objects the device runs in order. The macro owns
// its commands; removing or replacing one deletes it.
#include "commands/CJyCommand.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/PooledAllocator.h"

#include <memory>
#include <vector>

class CMacro : public CObject {
    DECLARE_SERIAL(CMacro)
public:
    // Most macros hold a few commands: their arrays come from the object pool.
    using CommandList = std::vector<std::unique_ptr<CJyCommand>, PooledAllocator<std::unique_ptr<CJyCommand>>>;

    CMacro() = default;
    CMacro(const CMacro&) = delete;
    CMacro& operator=(const CMacro&) = delete;
    ~CMacro() override = default;

    void Serialize(CArchive& ar) override;

    // Deletes every command.
    void RemoveAll()
    {
        ++m_edits;
        m_commands.clear();
    }
    // Empties the macro but keeps its commands aside for the next read,
    // which reads into those of the same class instead of making new ones.
    void KeepCommandsForReuse();
    // Asks the processor for the commands' memory (theirs and those kept
    // for reuse): a large project's commands lie all over memory, and a
    // store or a read that walks the key bag would wait for each in turn.
    void Prefetch() const;
    // The destination's commands are deleted and replaced by clones of ours.
    // A command that cannot be cloned is left out rather than kept as a hole.
    void CopyTo(CMacro& destination) const;

    int GetSize() const { return static_cast<int>(m_commands.size()); }
    bool IsEmpty() const { return m_commands.empty(); }
    // Null when the index is out of range.
    CJyCommand* GetAt(int i) const;
    int Add(std::unique_ptr<CJyCommand> cmd);
    // Inserts before position i (clamped to the end).
    void InsertAt(int i, std::unique_ptr<CJyCommand> cmd);
    // Replaces (and deletes) the command at i.
    void SetAt(int i, std::unique_ptr<CJyCommand> cmd);
    void RemoveAt(int i);
    // Takes the command at i out of the macro without deleting it.
    std::unique_ptr<CJyCommand> Detach(int i);
    // Moves the command at `from` so that it ends at position `to`.
    void Move(int from, int to);

    const CommandList& Commands() const { return m_commands; }
    // Raised by every change of the command list (never by a command
    // changed in place): with the macro's address it tells whether the list
    // is the one seen before without reading it.
    uint32_t Edits() const { return m_edits; }

private:
    bool Valid(int i) const { return i >= 0 && i < GetSize(); }
    CommandList m_commands;
    CommandList m_spare;   // not part of the macro
    uint32_t m_edits = 0;
};

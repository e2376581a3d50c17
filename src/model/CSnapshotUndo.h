#pragma once
// Whole-document undo: each checkpoint writes the whole document, as its file
// would hold it, into memory. The undo list's head is the state at the last
// checkpoint; at most 4 undo steps are kept.
#include "platform/archive/CArchive.h"

#include <deque>

class CSnapshotUndo {
public:
    CSnapshotUndo() = default;
    virtual ~CSnapshotUndo() = default;

    // The most derived document's own, so that a snapshot holds every part.
    virtual void Serialize(CArchive& ar) = 0;
    virtual void DeleteContents() = 0;

    // Stores the current state at the head of the undo list, drops the
    // oldest beyond the undo levels and empties the redo list. Does nothing
    // while checkpoints are suppressed.
    void CheckPoint();
    bool CanUndo() const { return m_undo.size() >= 2; }
    bool CanRedo() const { return !m_redo.empty(); }
    // Move one step back or forward and reload the document from the new
    // head; false when there is no step. A damaged snapshot throws (the
    // document is then empty).
    bool UndoStep();
    bool RedoStep();
    void ClearSnapshots();
    // Both lists emptied, the current state the one step there is: a new or
    // just opened project, which undo never takes back further.
    void RestartHistory()
    {
        ClearSnapshots();
        CheckPoint();
    }

    // Nested suppression of checkpoints (bulk changes that take one at the end).
    void SuppressCheckPoints() { ++m_nSuppress; }
    void ResumeCheckPoints() { if (m_nSuppress > 0) --m_nSuppress; }

    int UndoCount() const { return static_cast<int>(m_undo.size()); }
    int RedoCount() const { return static_cast<int>(m_redo.size()); }
    // The snapshot of the current state (the head of the undo list), or null.
    const Bytes* CurrentSnapshot() const { return m_undo.empty() ? nullptr : &m_undo.front(); }

    static constexpr uint32_t kSnapshotGrowSize = 32768;
    static constexpr uint32_t kUndoLevels = 4;

protected:
    // Told after each stored checkpoint; first: it is the only snapshot.
    virtual void OnCheckPoint(const Bytes& snapshot, bool first) {}
    // Before a step's DeleteContents: objects the reload may read into.
    virtual void OfferForReuse(ObjectRecycler& recycler) {}

private:
    void Restore(const Bytes& snapshot);
    // Keeps the storage of a snapshot let go of for the next checkpoint.
    void Recycle(Bytes&& old)
    {
        if (old.capacity() > m_spare.capacity()) m_spare = std::move(old);
    }

    std::deque<Bytes> m_undo;   // newest first
    std::deque<Bytes> m_redo;   // newest first
    Bytes m_spare;              // storage of a dropped snapshot
    int m_nSuppress = 0;
};

// Suppresses checkpoints for its lifetime.
class CSuppressCheckPoints {
public:
    explicit CSuppressCheckPoints(CSnapshotUndo& u) : m_u(u) { m_u.SuppressCheckPoints(); }
    ~CSuppressCheckPoints() { m_u.ResumeCheckPoints(); }
    CSuppressCheckPoints(const CSuppressCheckPoints&) = delete;
    CSuppressCheckPoints& operator=(const CSuppressCheckPoints&) = delete;

private:
    CSnapshotUndo& m_u;
};

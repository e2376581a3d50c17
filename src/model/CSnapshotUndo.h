#pragma once
// Whole-document undo: each checkpoint writes the whole document into
// memory. The undo list's head is the state at the last checkpoint; at most
// 4 undo steps are kept.
//
// A snapshot is a list of pieces, each written by an archive of its own. By
// default it is one piece that holds the document exactly as its file would.
// A large document may write itself in several pieces (its key records in
// small runs, each linked unit apart): a piece equal to one of the snapshot
// before is shared with it, and a step reads back only the pieces that
// differ from the document as it stands.
#include "platform/archive/CArchive.h"

#include <deque>
#include <memory>
#include <span>
#include <utility>
#include <vector>

struct SnapshotPiece {
    Bytes bytes;
    uint32_t kind = 0;    // the document's own tag
    uint32_t count = 0;   // what the document counts in it (key records, a unit's index)
};
using SnapshotPiecePtr = std::shared_ptr<SnapshotPiece>;
using Snapshot = std::vector<SnapshotPiecePtr>;

bool SamePiece(const SnapshotPiece& a, const SnapshotPiece& b);
bool SameSnapshot(const Snapshot& a, const Snapshot& b);
// How many pieces two snapshots share at their start, and then at their end.
std::pair<size_t, size_t> SharedEnds(std::span<const SnapshotPiecePtr> a, std::span<const SnapshotPiecePtr> b);

// The storage pieces are written into before each gets its exact size:
// most are small, and growing each from nothing would cost more than the
// writing.
CMemFile& PieceScratch();
Bytes TakePieceScratch(CMemFile& scratch);
// A piece of `kind` holding what `body` writes through a store archive.
template <class F>
SnapshotPiecePtr StorePiece(uint32_t kind, uint32_t count, F&& body)
{
    auto p = std::make_shared<SnapshotPiece>();
    p->kind = kind;
    p->count = count;
    CMemFile& scratch = PieceScratch();
    {
        CArchive ar(scratch, CArchive::store);
        body(ar);
    }
    p->bytes = TakePieceScratch(scratch);
    return p;
}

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
    // Empties both lists, their storage freed at the next idle pass.
    void ReleaseSnapshotsLater();
    // Both lists emptied, the current state the one step there is: a new or
    // just opened project, which undo never takes back further.
    void RestartHistory()
    {
        ClearSnapshots();
        CheckPoint();
    }

    // The head of the undo list becomes `state`, the document as it stands:
    // since the last checkpoint only what no step records has changed (a
    // key's use count, a tidy-up), so a step back to the head gives the
    // project as it is now. Nothing while checkpoints are suppressed, when
    // a bulk change may stand half made.
    void RetakeCurrentState(Snapshot state);

    // Nested suppression of checkpoints (bulk changes that take one at the end).
    void SuppressCheckPoints() { ++m_nSuppress; }
    void ResumeCheckPoints() { if (m_nSuppress > 0) --m_nSuppress; }

    int UndoCount() const { return static_cast<int>(m_undo.size()); }
    int RedoCount() const { return static_cast<int>(m_redo.size()); }
    // The state at the last checkpoint (the head of the undo list), or null.
    const Snapshot* CurrentState() const { return m_undo.empty() ? nullptr : &m_undo.front(); }
    // Its bytes when it is one piece, as the file would hold the document;
    // else null.
    const Bytes* CurrentSnapshot() const
    {
        return m_undo.empty() || m_undo.front().size() != 1 ? nullptr : &m_undo.front().front()->bytes;
    }
    size_t CurrentStateBytes() const;
    // The document as it stands, its pieces shared with the last checkpoint
    // where they are equal.
    Snapshot TakeSnapshot();
    // Whether a snapshot is the file's image (one piece), as a save writes it.
    virtual bool SnapshotIsFileImage() const { return true; }

    static constexpr uint32_t kSnapshotGrowSize = 32768;
    static constexpr uint32_t kUndoLevels = 4;

protected:
    // Writes the document's pieces; by default one, the whole Serialize.
    virtual void StoreSnapshot(Snapshot& out);
    // Brings the document to `target`; by default clears it and reads it
    // whole. A document of several pieces reads only what differs.
    virtual void RestoreSnapshot(const Snapshot& target);
    // Told after each stored checkpoint; first: it is the only snapshot.
    virtual void OnCheckPoint(const Snapshot& snapshot, bool first) {}
    // Before a whole read's DeleteContents: objects the reload may read into.
    virtual void OfferForReuse(ObjectRecycler& recycler) {}

private:
    // Pieces of `s` equal to one of the last checkpoint take its storage.
    void ShareUnchanged(Snapshot& s) const;
    // Keeps the storage of a snapshot let go of for the next checkpoint.
    void Recycle(Snapshot&& old);

    std::deque<Snapshot> m_undo;   // newest first
    std::deque<Snapshot> m_redo;   // newest first
    Bytes m_spare;                 // storage of a dropped one-piece snapshot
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

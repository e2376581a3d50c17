#include "model/CSnapshotUndo.h"

#include "platform/concurrency/DeferredRelease.h"

#include <tuple>

#include <cstring>

bool SamePiece(const SnapshotPiece& a, const SnapshotPiece& b)
{
    if (&a == &b) return true;
    if (a.kind != b.kind || a.count != b.count || a.bytes.size() != b.bytes.size()) return false;
    return a.bytes.empty() || std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()) == 0;
}

std::pair<size_t, size_t> SharedEnds(std::span<const SnapshotPiecePtr> a, std::span<const SnapshotPiecePtr> b)
{
    const size_t na = a.size(), nb = b.size();
    size_t front = 0, back = 0;
    while (front < na && front < nb && SamePiece(*a[front], *b[front])) ++front;
    while (back < na - front && back < nb - front && SamePiece(*a[na - 1 - back], *b[nb - 1 - back])) ++back;
    return {front, back};
}

CMemFile& PieceScratch()
{
    // One per thread: pieces may be written on several at once.
    thread_local CMemFile scratch(CSnapshotUndo::kSnapshotGrowSize);
    scratch.SetLength(0);   // what a failed store left
    scratch.SeekToBegin();
    return scratch;
}

Bytes TakePieceScratch(CMemFile& scratch)
{
    // The scratch keeps its storage (and never clears it again) for the next piece.
    scratch.SeekToBegin();
    const size_t n = scratch.Remaining();
    const uint8_t* p = n ? scratch.Take(n) : nullptr;
    Bytes piece(p, p + n);
    scratch.SetLength(0);
    return piece;
}

bool SameSnapshot(const Snapshot& a, const Snapshot& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SamePiece(*a[i], *b[i])) return false;
    return true;
}

void CSnapshotUndo::StoreSnapshot(Snapshot& out)
{
    CMemFile file = CMemFile::Over(std::move(m_spare), kSnapshotGrowSize);
    m_spare = Bytes();
    // A snapshot is about as large as the one before: reserve that at once.
    if (!m_undo.empty()) {
        const size_t last = CurrentStateBytes();
        file.Reserve(last + last / 8);
    }
    {
        CArchive ar(file, CArchive::store);
        Serialize(ar);
    }
    auto piece = std::make_shared<SnapshotPiece>();
    piece->bytes = file.Detach();
    out.push_back(std::move(piece));
}

void CSnapshotUndo::ShareUnchanged(Snapshot& s) const
{
    // One piece is the whole document: an edit changes it.
    if (s.size() < 2 || m_undo.empty()) return;
    const Snapshot& last = m_undo.front();
    const auto [front, back] = SharedEnds(s, last);
    for (size_t i = 0; i < front; ++i) s[i] = last[i];
    for (size_t i = 0; i < back; ++i) s[s.size() - 1 - i] = last[last.size() - 1 - i];
    // Between them, pieces that stand where they stood (other units).
    for (size_t i = front; i + back < s.size() && i + back < last.size(); ++i)
        if (SamePiece(*s[i], *last[i])) s[i] = last[i];
}

Snapshot CSnapshotUndo::TakeSnapshot()
{
    Snapshot s;
    StoreSnapshot(s);
    ShareUnchanged(s);
    return s;
}

size_t CSnapshotUndo::CurrentStateBytes() const
{
    size_t n = 0;
    if (!m_undo.empty())
        for (const SnapshotPiecePtr& p : m_undo.front()) n += p->bytes.size();
    return n;
}

void CSnapshotUndo::Recycle(Snapshot&& old)
{
    if (old.size() == 1 && old.front().use_count() == 1 && old.front()->bytes.capacity() > m_spare.capacity())
        m_spare = std::move(old.front()->bytes);
    old.clear();
}

void CSnapshotUndo::CheckPoint()
{
    if (m_nSuppress > 0) return;
    Snapshot s = TakeSnapshot();
    if (m_undo.size() > kUndoLevels) {
        Recycle(std::move(m_undo.back()));
        m_undo.pop_back();
    }
    m_undo.push_front(std::move(s));
    for (Snapshot& b : m_redo) Recycle(std::move(b));
    m_redo.clear();
    OnCheckPoint(m_undo.front(), m_undo.size() == 1);
}

void CSnapshotUndo::RetakeCurrentState(Snapshot state)
{
    if (m_nSuppress > 0 || m_undo.empty()) return;
    Recycle(std::move(m_undo.front()));
    m_undo.front() = std::move(state);
}

void CSnapshotUndo::RestoreSnapshot(const Snapshot& target)
{
    if (target.size() != 1) throw CArchiveException(CArchiveException::generic, std::string(), "undo snapshot");
    CMemFile file = CMemFile::View(target.front()->bytes);
    // The archive makes its large index before the old contents are freed:
    // a large allocation among thousands of freed small blocks makes the
    // allocator sort them all first.
    CArchive ar(file, CArchive::load);
    // The old contents' objects are read into, not deleted and made again.
    ObjectRecycler spare;
    OfferForReuse(spare);
    ar.SetRecycler(&spare);
    DeleteContents();
    Serialize(ar);
}

bool CSnapshotUndo::UndoStep()
{
    if (!CanUndo()) return false;
    m_redo.push_front(std::move(m_undo.front()));
    m_undo.pop_front();
    RestoreSnapshot(m_undo.front());
    return true;
}

bool CSnapshotUndo::RedoStep()
{
    if (!CanRedo()) return false;
    Snapshot snap = std::move(m_redo.front());
    m_redo.pop_front();
    if (m_undo.size() > kUndoLevels) {
        Recycle(std::move(m_undo.back()));
        m_undo.pop_back();
    }
    m_undo.push_front(std::move(snap));
    RestoreSnapshot(m_undo.front());
    return true;
}

void CSnapshotUndo::ReleaseSnapshotsLater()
{
    DeferredRelease::Later(std::make_tuple(std::move(m_undo), std::move(m_redo), std::move(m_spare)));
    ClearSnapshots();
}

void CSnapshotUndo::ClearSnapshots()
{
    m_undo.clear();
    m_redo.clear();
    m_spare = Bytes();
}

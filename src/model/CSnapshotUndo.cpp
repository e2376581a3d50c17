#include "model/CSnapshotUndo.h"

void CSnapshotUndo::CheckPoint()
{
    if (m_nSuppress > 0) return;
    CMemFile file = CMemFile::Over(std::move(m_spare), kSnapshotGrowSize);
    m_spare = Bytes();
    // A snapshot is about as large as the one before: reserve that at once.
    if (!m_undo.empty()) file.Reserve(m_undo.front().size() + m_undo.front().size() / 8);
    {
        CArchive ar(file, CArchive::store);
        Serialize(ar);
    }
    if (m_undo.size() > kUndoLevels) {
        Recycle(std::move(m_undo.back()));
        m_undo.pop_back();
    }
    m_undo.push_front(file.Detach());
    for (Bytes& b : m_redo) Recycle(std::move(b));
    m_redo.clear();
    OnCheckPoint(m_undo.front(), m_undo.size() == 1);
}

void CSnapshotUndo::Restore(const Bytes& snapshot)
{
    CMemFile file = CMemFile::View(snapshot);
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
    Restore(m_undo.front());
    return true;
}

bool CSnapshotUndo::RedoStep()
{
    if (!CanRedo()) return false;
    Bytes snap = std::move(m_redo.front());
    m_redo.pop_front();
    if (m_undo.size() > kUndoLevels) {
        Recycle(std::move(m_undo.back()));
        m_undo.pop_back();
    }
    m_undo.push_front(std::move(snap));
    Restore(m_undo.front());
    return true;
}

void CSnapshotUndo::ClearSnapshots()
{
    m_undo.clear();
    m_redo.clear();
    m_spare = Bytes();
}

#pragma once
// The multi-zone document's undo snapshots in pieces: the small parts, the
// working zones, the working key records in runs, and each other unit. A
// step reads only the pieces that differ from the project as it stands, and
// the pieces last written or read stand for the parts that still match them.
#include "multizone/CQRV66Doc.h"

#include <vector>

class MultiZoneSnapshotPieces {
public:
    explicit MultiZoneSnapshotPieces(CQRV66Doc& doc) : m_doc(doc) {}
    MultiZoneSnapshotPieces(const MultiZoneSnapshotPieces&) = delete;
    MultiZoneSnapshotPieces& operator=(const MultiZoneSnapshotPieces&) = delete;

    // Every piece written anew.
    void Store(Snapshot& out) { WritePieces(out, false); }
    void Restore(const Snapshot& target);
    // Every piece written anew for a look at the project from a working set
    // that is put back after it: what was remembered of the pieces is forgotten.
    Snapshot Look()
    {
        Snapshot out;
        WritePieces(out, false);
        Forget();
        return out;
    }

private:
    void ReadWhole(const Snapshot& target);
    // The working set's copy in its unit made equal to the restored working
    // set, piece by piece.
    void RestoreCurrentUnitCopy(const Snapshot& target);
    // The project's pieces as it stands, for a step to compare with its
    // target: the small parts and zones written, the key records and other
    // units taken from the last checkpoint or step where they still match.
    Snapshot Standing();
    // The document's pieces, appended to `out`.
    void WritePieces(Snapshot& out, bool reuse);
    // Unit i's piece; with reuse, the one last written or read while the
    // unit still matches it.
    SnapshotPiecePtr StoreUnitPiece(int i, bool reuse);
    // Unit i now holds `piece`.
    void RememberUnitPiece(int i, SnapshotPiecePtr piece);
    void Forget();

    struct UnitPieceCache {
        SnapshotPiecePtr head;   // what the unit writes before its keys
        SnapshotPiecePtr piece;
        CQRV66Doc::KeyStamps keys;
    };
    CQRV66Doc& m_doc;
    CQRV66Doc::KeyPieceCache m_workingKeyPieces;
    CQRV66Doc::KeyPieceCache m_unitCopyKeyPieces;   // the working set's copy in its unit
    std::vector<UnitPieceCache> m_unitPieces;
};

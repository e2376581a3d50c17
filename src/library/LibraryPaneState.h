#pragma once
// What the library panes remember of the user's clicks: the nodes expanded
// or collapsed (a flag of their rows) and the brand chosen last (a row of
// its own). A click only notes it; a second after the last click of a
// burst, or when a pane closes, the marks are handed to the library's
// writer thread, which keeps them in a record of their own beside the
// library (LibraryMarksRecord) and never touches the library's connection:
// no query of the panes waits for that disk, and a crash loses at most the
// marks of that second; a record that cannot be written (a folder in its
// name, a folder closed to the user) sends them into the rows at once. The
// marks go into the library's rows, in one
// transaction, where the program waits for the library anyway: before a
// library command runs and when the library closes; a run killed before
// leaves the record for the next start. Until then every pane shows the
// rows as the marks make them. A mark that leaves the library as it is (a
// node opened that was open, a brand chosen back) is not written at all.
#include "library/LibraryMarksRecord.h"
#include "platform/concurrency/BackgroundWriter.h"
#include "platform/db/CDatabase.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class LibraryPaneState {
public:
    static LibraryPaneState& Instance();

    // The user expanded or collapsed a node; `shownBefore` is whether the
    // pane showed it expanded before (what the library holds when no mark
    // of this run says otherwise).
    void NoteExpanded(int32_t bcmid, bool expanded, bool shownBefore);
    // A node that is to show expanded whatever its row holds (a new one).
    void NoteExpanded(int32_t bcmid, bool expanded);
    void NoteLastBrand(const std::string& brand);
    // What a pane read of the last-brand row: its brand when there is
    // exactly one such row.
    void LastBrandRead(const std::optional<std::string>& brand);

    // The flags of a row as the marks not yet in the rows make them.
    uint16_t WithPendingExpansion(int32_t bcmid, uint16_t flags) const;
    const std::optional<std::string>& PendingLastBrand() const;
    // Whether marks wait that the library's rows do not hold yet.
    bool HasPending() const { return HasNoted() || !m_handed.Empty(); }

    // Told the expansions of each hand-over (the panes' cached rows take them).
    std::function<void(const std::map<int32_t, bool>& expanded)> onHandOver;
    // Hands the marks noted to the writer now.
    void Write();
    // Puts every waiting mark into the library's rows now, on this thread
    // (a failure shown; the marks then stay for the next time).
    void Settle();
    // Settle, and return once the writer is done with the marks record:
    // the library may close.
    void Finish();
    // Returns once the writer did what was handed to it.
    void AwaitWriter() { m_writer.Wait(); }
    // Whether the library is as it was at `stamp` but for the writes of
    // the marks; `stamp` then moves on to the library's stamp now.
    bool UnchangedSince(CDatabase::Stamp& stamp) const;

    // Writes `marks` into the rows of `db` in one transaction; throws CDbException.
    static void Store(CDatabase& db, const PaneMarks& marks);

    // The write's delay after the last click.
    static constexpr uint32_t kDelayMs = 1000;

private:
    LibraryPaneState();
    ~LibraryPaneState();
    bool HasNoted() const { return !m_noted.Empty(); }
    void Arm();
    void Disarm();
    // The marks changed: the write is due a moment after this click, or
    // not at all when nothing waits.
    void Rearm();
    // Whether the library open now is the one the marks are of.
    bool SameOpen() const;
    // Forgets every mark (the library they are of is closed).
    void Drop();
    // The marks noted join those handed over.
    void HandOver();

    PaneMarks m_noted;    // not handed over yet
    PaneMarks m_handed;   // handed to the writer, not in the rows yet
    uint64_t m_marksOpen = 0;   // the open of the library the marks are of
    std::string m_workFile;     // and its file
    int m_timer = 0;
    // The writer could not write the record: the marks then go into the rows.
    std::atomic<bool> m_recordFailed{false};
    // What the library holds (with the marks handed over), as this run read
    // or wrote it, while the library's stamp says nothing else wrote since.
    std::map<int32_t, bool> m_known;
    mutable CDatabase::Stamp m_knownStamp;
    std::optional<std::string> m_knownBrand;
    mutable CDatabase::Stamp m_knownBrandStamp;
    // Forgets what is known of the library once something else wrote it.
    void Revalidate();
    // Before a mark is noted.
    void Noting();
    // The last write of the marks into the rows: the library's stamp
    // before and after it.
    CDatabase::Stamp m_from, m_to;
    bool m_committed = false;
    // Last: its thread ends before the rest goes.
    BackgroundWriter m_writer;
};

#pragma once
// What the library panes remember of the user's clicks: the nodes expanded
// or collapsed (a flag of their rows) and the brand chosen last (a row of
// its own). A click only notes it; the marks are written in one transaction
// a second after the last click of a burst, or when a pane closes, a
// library command runs or the library closes. The write runs on the
// library's writer thread over the library connection lent to it: the
// click's thread never waits for the disk, and a crash loses at most the
// marks of that second. A mark that leaves the library as it is (a node
// opened that was open, a brand chosen back) is not written at all.
#include "platform/core/BackgroundWriter.h"
#include "platform/db/CDatabase.h"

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

    // The flags of a row as the marks waiting to be written make them.
    uint16_t WithPendingExpansion(int32_t bcmid, uint16_t flags) const;
    const std::optional<std::string>& PendingLastBrand() const { return m_lastBrand; }
    bool HasPending() const { return !m_expanded.empty() || m_lastBrand.has_value(); }

    // Told the expansions of each write as it is handed over, before the
    // library's stamp is taken (the panes' cached rows take them).
    std::function<void(const std::map<int32_t, bool>& expanded)> onHandOver;
    // Hands the waiting marks to the writer now.
    void Write();
    // Write, and return once the library holds the marks (a failure shown).
    void Finish();
    // Whether the library is as it was at `stamp` but for the writes of
    // the marks; `stamp` then moves on to the library's stamp now.
    bool UnchangedSince(CDatabase::Stamp& stamp) const;

    // The write's delay after the last click.
    static constexpr uint32_t kDelayMs = 1000;

private:
    LibraryPaneState() = default;
    struct Marks {
        std::map<int32_t, bool> expanded;   // by BCMID
        std::optional<std::string> lastBrand;
    };
    void Arm();
    void Disarm();
    // The marks changed: the write is due a moment after this click, or
    // not at all when nothing waits.
    void Rearm();
    // The writer's part: throws CDbException.
    static void Store(CDatabase& db, const Marks& marks);
    // A failure of the write before, shown once.
    void ReportFailure();

    std::map<int32_t, bool> m_expanded;
    std::optional<std::string> m_lastBrand;
    uint64_t m_marksOpen = 0;   // the open of the library the marks are of
    int m_timer = 0;
    // What the library holds, as this run read or wrote it, while the
    // library's stamp says nothing else wrote since.
    std::map<int32_t, bool> m_known;
    mutable CDatabase::Stamp m_knownStamp;
    std::optional<std::string> m_knownBrand;
    mutable CDatabase::Stamp m_knownBrandStamp;
    // Forgets what is known of the library once something else wrote it.
    void Revalidate();
    // Before a mark is noted.
    void Noting();
    // The last write handed over: the library's stamp before it and, once
    // it committed, after it. The writer sets m_to, m_committed and
    // m_failure; they are read once the connection is back.
    CDatabase::Stamp m_from, m_to;
    bool m_committed = false;
    std::optional<CDbException> m_failure;
    // Last: its thread ends before the rest goes.
    BackgroundWriter m_writer;
};

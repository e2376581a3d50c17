#include "library/LibraryPaneState.h"

#include "library/CBCMSet.h"
#include "library/CommandLibrary.h"
#include "platform/services/Services.h"

namespace {
constexpr uint16_t kExpanded = 0x0001;
}

LibraryPaneState& LibraryPaneState::Instance()
{
    static LibraryPaneState s;
    return s;
}

void LibraryPaneState::Arm()
{
    Disarm();
    m_timer = Services::Timers().SetTimer(kDelayMs, [this] { Write(); });
}

void LibraryPaneState::Disarm()
{
    if (m_timer == 0) return;
    Services::Timers().KillTimer(m_timer);
    m_timer = 0;
}

void LibraryPaneState::Rearm()
{
    if (!HasPending()) {
        Disarm();
        return;
    }
    Arm();
}

void LibraryPaneState::Noting()
{
    ReportFailure();
    // Marks are of the library open when they were made.
    const uint64_t open = g_libraryDb.ChangeStamp().open;
    if (open != m_marksOpen) {
        m_expanded.clear();
        m_lastBrand.reset();
        m_marksOpen = open;
    }
    Revalidate();
}

bool LibraryPaneState::UnchangedSince(CDatabase::Stamp& stamp) const
{
    const CDatabase::Stamp now = g_libraryDb.ChangeStamp();   // waits for a write under way
    if (stamp == now) return true;
    if (m_committed && stamp == m_from && now == m_to) {
        stamp = now;
        return true;
    }
    return false;
}

void LibraryPaneState::Revalidate()
{
    if (!UnchangedSince(m_knownStamp)) {
        m_known.clear();
        m_knownStamp = g_libraryDb.ChangeStamp();
    }
    if (!UnchangedSince(m_knownBrandStamp)) {
        m_knownBrand.reset();
        m_knownBrandStamp = g_libraryDb.ChangeStamp();
    }
}

void LibraryPaneState::NoteExpanded(int32_t bcmid, bool expanded, bool shownBefore)
{
    Noting();
    // Nothing waiting for the node: the pane shows what its row holds.
    if (!m_expanded.count(bcmid)) m_known.emplace(bcmid, shownBefore);
    auto known = m_known.find(bcmid);
    if (known != m_known.end() && known->second == expanded) m_expanded.erase(bcmid);
    else m_expanded[bcmid] = expanded;
    Rearm();
}

void LibraryPaneState::NoteExpanded(int32_t bcmid, bool expanded)
{
    Noting();
    m_known.erase(bcmid);
    m_expanded[bcmid] = expanded;
    Rearm();
}

void LibraryPaneState::NoteLastBrand(const std::string& brand)
{
    Noting();
    if (m_knownBrand && *m_knownBrand == brand) m_lastBrand.reset();
    else m_lastBrand = brand;
    Rearm();
}

void LibraryPaneState::LastBrandRead(const std::optional<std::string>& brand)
{
    m_knownBrand = brand;
    m_knownBrandStamp = g_libraryDb.ChangeStamp();
}

uint16_t LibraryPaneState::WithPendingExpansion(int32_t bcmid, uint16_t flags) const
{
    auto it = m_expanded.find(bcmid);
    if (it == m_expanded.end()) return flags;
    return it->second ? uint16_t(flags | kExpanded) : uint16_t(flags & ~kExpanded);
}

void LibraryPaneState::Write()
{
    Disarm();
    ReportFailure();
    if (!HasPending()) return;
    if (!g_libraryDb.IsOpen() || g_libraryDb.ChangeStamp().open != m_marksOpen) {
        m_expanded.clear();
        m_lastBrand.reset();
        return;
    }
    // A library command of the user's own is in its transaction: a moment later.
    if (g_libraryDb.InTransaction()) {
        Arm();
        return;
    }
    Revalidate();
    Marks marks{std::move(m_expanded), std::move(m_lastBrand)};
    m_expanded.clear();
    m_lastBrand.reset();
    if (onHandOver) onHandOver(marks.expanded);
    for (const auto& [bcmid, on] : marks.expanded) m_known[bcmid] = on;
    if (marks.lastBrand) m_knownBrand = marks.lastBrand;
    m_from = g_libraryDb.ChangeStamp();
    m_to = {};
    m_committed = false;
    m_failure.reset();
    g_libraryDb.Lend(m_writer, [this, marks = std::move(marks)](CDatabase& db) {
        try {
            Store(db, marks);
            m_to = db.ChangeStamp();
            m_committed = true;
        } catch (const CDbException& e) {
            m_failure = e;
        }
    });
}

void LibraryPaneState::Finish()
{
    Write();
    g_libraryDb.AwaitReturn();
    ReportFailure();
}

void LibraryPaneState::Store(CDatabase& db, const Marks& marks)
{
    CDbTransaction transaction(db);
    CBCMSet set(&db);
    for (const auto& [bcmid, on] : marks.expanded) {
        set.m_filter.Clear();
        set.m_filter.Eq("BCMID", bcmid);
        set.Requery();   // opens it the first time
        if (set.IsEOF()) continue;
        set.Edit();
        set.m_BCMFlags = on ? uint16_t(set.m_BCMFlags | kExpanded) : uint16_t(set.m_BCMFlags & ~kExpanded);
        set.Update();
    }
    if (marks.lastBrand) {
        // The one last-brand row, written anew.
        set.m_filter.Clear();
        set.m_filter.Eq("RecordType", BCM_LAST_BRAND);
        set.Requery();
        set.DeleteAll();
        set.AddNew();
        set.m_RecordType = BCM_LAST_BRAND;
        set.m_Brand = *marks.lastBrand;
        set.Update();
    }
    transaction.Commit();
}

void LibraryPaneState::ReportFailure()
{
    // Known only once the connection is back.
    if (g_libraryDb.IsLent() || !m_failure) return;
    const CDbException e = *m_failure;
    m_failure.reset();
    // The marks that failed are not in the library: what the panes cached of it goes.
    m_known.clear();
    m_knownBrand.reset();
    ReportDbError(e);
}

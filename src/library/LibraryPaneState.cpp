#include "library/LibraryPaneState.h"

#include "library/CBCMSet.h"
#include "library/CommandLibrary.h"
#include "platform/services/Services.h"

#include <utility>

namespace {
constexpr uint16_t kExpanded = 0x0001;
const std::optional<std::string> kNoBrand;
}

LibraryPaneState::LibraryPaneState()
{
    // However the library closes, no record of its marks is written after.
    g_libraryDb.beforeClose = [this] { m_writer.Wait(); };
}

LibraryPaneState::~LibraryPaneState() { g_libraryDb.beforeClose = nullptr; }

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
    if (!HasNoted()) {
        Disarm();
        return;
    }
    Arm();
}

bool LibraryPaneState::SameOpen() const
{
    return g_libraryDb.IsOpen() && g_libraryDb.ChangeStamp().open == m_marksOpen;
}

void LibraryPaneState::Drop()
{
    m_noted = {};
    m_handed = {};
    m_recordFailed = false;
}

void LibraryPaneState::Noting()
{
    // Marks are of the library open when they were made; a library closed
    // without them left them in its record.
    if (!SameOpen()) {
        Drop();
        m_marksOpen = g_libraryDb.ChangeStamp().open;
        m_workFile = g_libraryDb.GetName();
    }
    Revalidate();
}

bool LibraryPaneState::UnchangedSince(CDatabase::Stamp& stamp) const
{
    const CDatabase::Stamp now = g_libraryDb.ChangeStamp();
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
    // Nothing noted for the node: the pane shows what its row holds with the
    // marks handed over.
    if (!m_noted.expanded.count(bcmid)) m_known.emplace(bcmid, shownBefore);
    auto known = m_known.find(bcmid);
    if (known != m_known.end() && known->second == expanded) m_noted.expanded.erase(bcmid);
    else m_noted.expanded[bcmid] = expanded;
    Rearm();
}

void LibraryPaneState::NoteExpanded(int32_t bcmid, bool expanded)
{
    Noting();
    m_known.erase(bcmid);
    m_noted.expanded[bcmid] = expanded;
    Rearm();
}

void LibraryPaneState::NoteLastBrand(const std::string& brand)
{
    Noting();
    if (m_knownBrand && *m_knownBrand == brand) m_noted.lastBrand.reset();
    else m_noted.lastBrand = brand;
    Rearm();
}

void LibraryPaneState::LastBrandRead(const std::optional<std::string>& brand)
{
    m_knownBrand = brand;
    m_knownBrandStamp = g_libraryDb.ChangeStamp();
}

uint16_t LibraryPaneState::WithPendingExpansion(int32_t bcmid, uint16_t flags) const
{
    if (!SameOpen()) return flags;
    auto it = m_noted.expanded.find(bcmid);
    if (it == m_noted.expanded.end()) {
        it = m_handed.expanded.find(bcmid);
        if (it == m_handed.expanded.end()) return flags;
    }
    return it->second ? uint16_t(flags | kExpanded) : uint16_t(flags & ~kExpanded);
}

const std::optional<std::string>& LibraryPaneState::PendingLastBrand() const
{
    if (!SameOpen()) return kNoBrand;
    return m_noted.lastBrand ? m_noted.lastBrand : m_handed.lastBrand;
}

void LibraryPaneState::HandOver()
{
    if (!HasNoted()) return;
    Revalidate();
    const PaneMarks noted = std::exchange(m_noted, PaneMarks{});
    if (onHandOver) onHandOver(noted.expanded);
    for (const auto& [bcmid, on] : noted.expanded) m_known[bcmid] = on;
    if (noted.lastBrand) m_knownBrand = noted.lastBrand;
    m_handed.Merge(noted);
}

void LibraryPaneState::Write()
{
    Disarm();
    if (!HasNoted()) return;
    if (!SameOpen()) {
        Drop();
        return;
    }
    HandOver();
    // The record could not be written before, or plainly cannot be now:
    // the rows take the marks at once, so a kill loses none of them.
    if (m_recordFailed.exchange(false) || !LibraryMarksRecord::CanWrite(m_workFile)) {
        Settle();
        return;
    }
    // The whole set each time: the record is replaced, never appended to.
    m_writer.Post([this, work = m_workFile, library = g_strLibraryFile, marks = m_handed] {
        // A later hand-over writes the same marks and more.
        if (m_writer.MoreQueued()) return;
        try {
            LibraryMarksRecord::Write(work, library, marks);
        } catch (const CFileException&) {
            m_recordFailed = true;
        }
    });
}

void LibraryPaneState::Settle()
{
    Disarm();
    if (!SameOpen()) {
        Drop();
        return;
    }
    HandOver();
    if (m_handed.Empty()) return;
    // A library command of the program's own is in its transaction: the
    // marks never join it (they wait in their record for the next time).
    if (g_libraryDb.InTransaction()) return;
    m_from = g_libraryDb.ChangeStamp();
    m_committed = false;
    try {
        Store(g_libraryDb, m_handed);
    } catch (const CDbException& e) {
        ReportDbError(e);
        return;
    }
    m_to = g_libraryDb.ChangeStamp();
    m_committed = true;
    m_handed = {};
    m_recordFailed = false;
    // After every record write handed over before: the record goes once
    // the rows hold its marks.
    m_writer.Post([work = m_workFile] { LibraryMarksRecord::Remove(work); });
}

void LibraryPaneState::Finish()
{
    Settle();
    m_writer.Wait();
}

void LibraryPaneState::Store(CDatabase& db, const PaneMarks& marks)
{
    CDbTransaction transaction(db);
    CBCMSet set(&db);
    for (const auto& [bcmid, on] : marks.expanded) {
        set.m_filter.Clear();
        set.m_filter.Eq("BCMID", bcmid);
        set.Requery();   // opens it the first time
        if (set.IsEOF()) continue;
        const uint16_t flags = on ? uint16_t(set.m_BCMFlags | kExpanded) : uint16_t(set.m_BCMFlags & ~kExpanded);
        if (flags == set.m_BCMFlags) continue;
        set.Edit();
        set.m_BCMFlags = flags;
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

// What the library pane remembers of the clicks: handed to the writer a
// second after the last click of a burst (the program's timer service,
// scripted), which keeps them beside the library without its connection
// while the clicking thread goes on; in the rows before a library command
// and at the close, never inside a transaction of the program's own, and
// not at all when they change nothing.
#include "library/LibraryFixture.h"

#include "library/LibraryBrowser.h"
#include "library/LibraryPaneState.h"
#include "platform/doc/TreeBuilder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {
const Bytes kIr(40, 'F');

class PaneState : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
        AddCommand(g_libraryDb, "SONY", "TV", "KV-1", "ON", 'F', kIr);
        AddCommand(g_libraryDb, "SONY", "TV", "KV-2", "ON", 'F', kIr);
        AddCommand(g_libraryDb, "JVC", "DVD", "XV-1", "PLAY", 'F', kIr);
        pane = std::make_unique<LibraryBrowser>(&tree);
        pane->Start();
        // The first start stores its brand; from here on the library holds it.
        WriteLibraryPaneState();
        LibraryPaneState::Instance().Finish();
        services.timers.timers.clear();
    }
    void TearDown() override
    {
        pane.reset();
        LibraryTest::TearDown();
    }
    // Whether the library holds that model or component node open.
    bool Stored(const std::string& node)
    {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", BCM_MODEL).Eq("Model", node);
        set.Open();
        if (set.IsEOF()) {
            set.m_filter.Clear();
            set.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Component", node);
            set.Requery();
        }
        return !set.IsEOF() && (set.m_BCMFlags & 1);
    }
    std::string LastBrand()
    {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", BCM_LAST_BRAND);
        set.Open();
        return set.IsEOF() ? "" : set.m_Brand;
    }
    void Expand(const std::string& node, bool on = true) { pane->OnItemExpanded(tree.Find(node), on); }
    // The one timer armed, or 0.
    int Armed() const
    {
        return services.timers.timers.size() == 1 ? services.timers.timers.begin()->first : 0;
    }

    MemoryTree tree;
    std::unique_ptr<LibraryBrowser> pane;
};
} // namespace

TEST_F(PaneState, EachClickPutsTheWriteASecondAfterItself)
{
    ASSERT_EQ(pane->CurrentBrand(), "JVC");
    pane->SelectBrand("SONY");
    const int first = Armed();
    ASSERT_NE(first, 0);
    EXPECT_EQ(services.timers.timers.at(first).interval, LibraryPaneState::kDelayMs);
    Expand("KV-1");
    const int second = Armed();
    // The timer of the first click is gone: the write waits for the last.
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    Expand("KV-2");
    EXPECT_NE(Armed(), second);
    EXPECT_FALSE(Recorded());
    services.timers.FireAll();
    EXPECT_TRUE(services.timers.timers.empty());
    const std::optional<PaneMarks> recorded = Recorded();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->expanded.size(), 2u);
    EXPECT_EQ(recorded->lastBrand, "SONY");
    EXPECT_FALSE(Stored("KV-1"));
    // The library's close puts them into its rows; the record goes.
    LibraryPaneState::Instance().Finish();
    EXPECT_TRUE(Stored("KV-1"));
    EXPECT_TRUE(Stored("KV-2"));
    EXPECT_EQ(LastBrand(), "SONY");
    EXPECT_FALSE(std::filesystem::exists(LibraryMarksRecord::PathFor(g_libraryDb.GetName())));
}

TEST_F(PaneState, ClicksThatLeaveTheLibraryAsItIsWriteNothing)
{
    const CDatabase::Stamp stamp = g_libraryDb.ChangeStamp();
    // Another brand and back to the stored one; a node opened and closed.
    pane->SelectBrand("SONY");
    pane->SelectBrand("JVC");
    Expand("XV-1");
    Expand("XV-1", false);
    EXPECT_EQ(Armed(), 0);
    // What was written once is not written again: the tree opening a node
    // that is open (the parents of what it scrolls to) changes nothing.
    Expand("DVD");
    services.timers.FireAll();
    EXPECT_EQ(g_libraryDb.ChangeStamp(), stamp);
    LibraryPaneState::Instance().Settle();
    ASSERT_TRUE(Stored("DVD"));
    EXPECT_FALSE(Stored("XV-1"));
    const CDatabase::Stamp written = g_libraryDb.ChangeStamp();
    EXPECT_NE(written, stamp);
    Expand("DVD");
    EXPECT_EQ(Armed(), 0);
    // A new pane shows it open, and its tree's own signals write nothing.
    pane = std::make_unique<LibraryBrowser>(&tree);
    pane->Start();
    EXPECT_TRUE(tree.IsExpanded(tree.Find("DVD")));
    Expand("DVD");
    EXPECT_EQ(Armed(), 0);
    pane.reset();
    LibraryPaneState::Instance().Finish();
    EXPECT_EQ(g_libraryDb.ChangeStamp(), written);
    EXPECT_FALSE(Recorded());
}

// The record's write runs on the writer's thread and may take the disk's
// time: the clicking thread has gone on before it ends, and the library's
// connection stays its own meanwhile (a query, a new pane showing the mark).
TEST_F(PaneState, TheWriteRunsOffTheClickingThreadAndLeavesTheLibraryFree)
{
    struct Hook {
        std::thread::id thread;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        bool waitedForUs = false;
    } hook;
    LibraryMarksRecord::beforeSync = [&hook] {
        hook.thread = std::this_thread::get_id();
        hook.waitedForUs = hook.released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    };
    Expand("XV-1");
    services.timers.FireAll();   // returns with the sync still waiting
    EXPECT_FALSE(g_libraryDb.InTransaction());
    EXPECT_FALSE(Stored("XV-1"));
    MemoryTree other;
    {
        LibraryBrowser second(&other);
        second.Start();
        EXPECT_TRUE(other.IsExpanded(other.Find("XV-1")));
    }
    hook.release.set_value();
    ASSERT_TRUE(Recorded());
    LibraryMarksRecord::beforeSync = nullptr;
    EXPECT_TRUE(hook.waitedForUs);
    EXPECT_NE(hook.thread, std::this_thread::get_id());
    EXPECT_NE(hook.thread, std::thread::id());
    LibraryPaneState::Instance().Finish();
    EXPECT_TRUE(Stored("XV-1"));
}

// A library command of the program's own holds a transaction open (and
// pumps the timers while its progress shows): the marks never join it and
// go into a transaction of their own.
TEST_F(PaneState, TheMarksNeverJoinATransactionOfTheProgram)
{
    Expand("XV-1");
    {
        CDbTransaction transaction(g_libraryDb);
        AddCommand(g_libraryDb, "SONY", "TV", "KV-3", "ON", 'F', kIr);
        services.timers.FireAll();
        LibraryPaneState::Instance().Settle();
        // Rolled back: the command goes, the marks stay to be written.
    }
    EXPECT_FALSE(Stored("XV-1"));
    ASSERT_TRUE(Recorded());
    LibraryPaneState::Instance().Settle();
    EXPECT_TRUE(Stored("XV-1"));
    EXPECT_FALSE(Stored("KV-3"));
}

// The writer cannot keep the record (its folder refuses new files): the
// next hand-over puts the marks into the rows instead, none lost.
TEST_F(PaneState, MarksTheRecordCannotHoldGoIntoTheRows)
{
    const std::string record = LibraryMarksRecord::PathFor(g_libraryDb.GetName());
    // A folder where the record's new file would go makes its write fail.
    std::filesystem::create_directory(record + ".part");
    std::ofstream(record + ".part/x") << "x";
    Expand("XV-1");
    services.timers.FireAll();
    EXPECT_FALSE(Recorded());
    Expand("DVD");
    services.timers.FireAll();
    EXPECT_TRUE(Stored("XV-1"));
    EXPECT_TRUE(Stored("DVD"));
    std::filesystem::remove_all(record + ".part");
}

// A record that plainly cannot be written (a folder in its name or in its
// new file's) sends the marks into the rows at the write itself: a kill
// after it loses none of them.
TEST_F(PaneState, MarksGoIntoTheRowsAtOnceWhenTheRecordCannotBeWritten)
{
    const std::string record = LibraryMarksRecord::PathFor(g_libraryDb.GetName());
    bool on = true;
    for (const std::string& folder : {record, record + ".part"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directory(folder);
        std::ofstream(folder + "/x") << "x";
        Expand("XV-1", on);
        Expand("DVD", on);
        services.timers.FireAll();
        EXPECT_EQ(Stored("XV-1"), on);
        EXPECT_EQ(Stored("DVD"), on);
        EXPECT_FALSE(LibraryPaneState::Instance().HasPending());
        std::filesystem::remove_all(folder);
        on = !on;
    }
}

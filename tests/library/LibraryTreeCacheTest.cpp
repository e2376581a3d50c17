// The tree cache the library panes share: kept while the library is
// unchanged, emptied by any other write, kept current by the pane state's
// own writes of the clicks' marks, and bounded in the brands it keeps.
#include "library/LibraryFixture.h"

#include "library/LibraryPaneState.h"
#include "library/LibraryTreeCache.h"

#include <string>
#include <vector>

namespace {
using Node = LibraryTreeCache::PlannedNode;

class TreeCache : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
        AddCommand(g_libraryDb, "SONY", "TV", "KV-1", "ON", 'F', Bytes(40, 'F'));
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", BCM_MODEL).Eq("Model", "KV-1");
        set.Open();
        modelId = set.m_BCMID;
    }
    // A model node and a command node under it, as a plan makes them (the
    // command carries its model's row).
    std::vector<Node> Plan() const
    {
        Node model;
        model.rec.kind = LIB_NODE_MODEL;
        model.rec.BCMID = modelId;
        model.label = "KV-1";
        Node cmd = model;
        cmd.rec.kind = LIB_NODE_COMMAND;
        cmd.label = "ON";
        cmd.parent = 0;
        return {model, cmd};
    }

    int32_t modelId = -1;
};

TEST_F(TreeCache, ThePaneStatesWritesKeepItAndAnyOtherWriteEmptiesIt)
{
    LibraryTreeCache& cache = LibraryTreeCache::Shared();
    cache.KeepBrands({"SONY"});
    cache.KeepTree("SONY", Plan());

    LibraryPaneState& state = LibraryTreeCache::PaneState();
    state.NoteExpanded(modelId, true, false);
    state.Write();
    state.Finish();
    ASSERT_NE(cache.Brands(), nullptr);
    const std::vector<Node>* nodes = cache.Tree("SONY");
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->size(), 2u);
    EXPECT_EQ((*nodes)[0].rec.BCMFlags & 1, 1) << "the model takes the mark written";
    EXPECT_EQ((*nodes)[1].rec.BCMFlags & 1, 0) << "a command has no mark of its own";

    AddCommand(g_libraryDb, "SONY", "TV", "KV-2", "ON", 'F', Bytes(40, 'F'));
    EXPECT_EQ(cache.Brands(), nullptr);
    EXPECT_EQ(cache.Tree("SONY"), nullptr);
}

TEST_F(TreeCache, KeepsTheTreesOfAtMostThirtyTwoBrands)
{
    LibraryTreeCache& cache = LibraryTreeCache::Shared();
    ASSERT_EQ(cache.Tree("B0"), nullptr);
    for (size_t i = 0; i < LibraryTreeCache::kMaxCachedTrees; ++i) cache.KeepTree("B" + std::to_string(i), Plan());
    EXPECT_NE(cache.Tree("B0"), nullptr);
    cache.KeepTree("NEW", Plan());
    EXPECT_NE(cache.Tree("NEW"), nullptr);
    EXPECT_EQ(cache.Tree("B0"), nullptr);
    EXPECT_EQ(cache.Tree("B31"), nullptr);
}
} // namespace

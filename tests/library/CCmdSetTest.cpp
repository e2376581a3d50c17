/*
 * Checks the record set of library commands against a fresh library. One test looks at which
 * stored row QueryMatch finds for a model, type and name, the other at whether a row put in with
 * SetRow comes back whole through Row. A query that matches leaves the set on its row, so the
 * tests read m_CmdID and m_BCMID straight after it.
 */
#include "library/LibraryFixture.h"

#include "model/AppGlobals.h"
#include "support/Bytes.h"

namespace {
const Bytes kIr = Hex("46 00 00 00 10 01 02 03");
} // namespace

// A command of a library file stands for the one of the same model, type and
// name: merge and import alike replace that one and no other.
TEST_F(LibraryTest, CommandMatchIsModelTypeAndNameWithoutCase)
{
    OpenFreshLibrary();
    const int power = AddCommand(g_libraryDb, "SONY", "TV", "X1", "Power", 'F', kIr);
    AddCommand(g_libraryDb, "SONY", "TV", "X2", "Power", 'F', kIr);
    AddCommand(g_libraryDb, "SONY", "TV", "X1", "Power", 'G', kIr);
    CCmdSet set(&g_libraryDb);
    ASSERT_TRUE(set.OpenSet());
    ASSERT_TRUE(set.FindByCmdID(power));
    // FindByCmdID left the set on the Power row of X1, so this is the key of X1 and not of X2.
    const int32_t model = set.m_BCMID;

    struct Case {
        uint8_t type;
        const char* name;
        int found;
    } cases[] = {{'F', "Power", 1}, {'F', "POWER", 1}, {'F', "Power ", 0}, {'F', "Pow", 0}, {'E', "Power", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(set.QueryMatch(model, c.type, c.name), c.found) << c.name << " " << c.type;
        if (c.found) {
            EXPECT_EQ(set.m_CmdID, power) << c.name;
        }
    }
    EXPECT_EQ(set.QueryMatch(model + 1000, 'F', "Power"), 0);
}

TEST_F(LibraryTest, CommandRowCarriesEveryFieldButTheIds)
{
    OpenFreshLibrary();
    CCmdSet set(&g_libraryDb);
    ASSERT_TRUE(set.OpenSet());
    const CmdRow row{"Mute", 'F', 9, 0x81, kIr};
    set.AddNew();
    set.SetRow(42, row);
    set.Update();
    ASSERT_EQ(set.QueryMatch(42, 'F', "Mute"), 1);
    EXPECT_EQ(set.m_BCMID, 42);
    const CmdRow back = set.Row();
    EXPECT_EQ(back.name, "Mute");
    EXPECT_EQ(back.type, 'F');
    EXPECT_EQ(back.keyCode, 9);
    EXPECT_EQ(back.flags, 0x81);
    EXPECT_EQ(back.data, kIr);
}

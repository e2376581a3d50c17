// The name list of the new-name dialogs.
#include "platform/services/NewCommandList.h"

#include <gtest/gtest.h>

namespace {

TEST(NewCommands, DuplicatesRefused)
{
    NewCommandList list(true);
    EXPECT_TRUE(list.Add("  Power On ").added);
    // Names are compared trimmed and without regard to case, so this matches the stored "Power
    // On".
    NewCommandList::AddOutcome r = list.Add("POWER ON");
    EXPECT_FALSE(r.added);
    EXPECT_EQ(r.message, kDuplicateRefused);
    EXPECT_FALSE(list.Add("   ").added);
    EXPECT_TRUE(list.Add("Power Off").added);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"Power On", "Power Off"}));

    EXPECT_EQ(list.Remove(0), "Power On");
    // An index past the end gives an empty string and leaves the list as it was.
    EXPECT_EQ(list.Remove(5), "");
    EXPECT_EQ(list.Names(), std::vector<std::string>{"Power Off"});
}

TEST(NewCommands, DuplicatesAllowedAfterANote)
{
    NewCommandList list;
    list.Add("Play");
    // Without the constructor's true, the match is only reported and both spellings stay.
    NewCommandList::AddOutcome r = list.Add("play");
    EXPECT_TRUE(r.added);
    EXPECT_EQ(r.message, kDuplicateFound);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"Play", "play"}));
    EXPECT_EQ(list.Add(std::string(40, 'x')).added, true);
    // The 40 characters are accepted, but only kMaxCommandName of them are kept.
    EXPECT_EQ(list.Names().back().size(), size_t(kMaxCommandName));
}

} // namespace

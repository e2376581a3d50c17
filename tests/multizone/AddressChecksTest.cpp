/*
 * Builds small source lists from kind, address and option triples and checks which of them the
 * conflict functions report. The functions take just a source list, so no document or fake
 * services are needed. Kind 2 stands for a jukebox here, 4 for a tuner, 10 and 7 for the two music
 * servers, and 0 for a record of none of these.
 */
#include "multizone/AddressChecks.h"

#include <gtest/gtest.h>

namespace {

struct Src {
    int kind;
    uint8_t address;
    int option;
};

// SourceList holds its records by unique_ptr, which cannot be moved out of an initializer list, so
// plain Src values are listed and the records made here.
SourceList Make(std::initializer_list<Src> list)
{
    SourceList out;
    for (const Src& s : list) {
        auto r = std::make_unique<SourceRecord>();
        r->m_nKind = s.kind;
        r->m_nAddress = s.address;
        r->m_nOption = s.option;
        out.push_back(std::move(r));
    }
    return out;
}

TEST(AddressChecks, Jukebox)
{
    // An option 1 source at address 3 claims 4, 5 and 6 for options 2, 3 and 4. Option 2 at
    // address 5 breaks that pattern.
    const struct {
        const char* what;
        SourceList sources;
        bool conflict;
    } cases[] = {
        {"single output alone", Make({{2, 3, 0}, {0, 0, 0}}), false},
        {"single output shares its byte with an unused record", Make({{2, 3, 0}, {0, 3, 0}}), true},
        {"same low nibble, other high nibble", Make({{2, 0x23, 0}, {0, 0x03, 0}}), false},
        {"quad at 3 with outputs 2-4 at 4, 5, 6", Make({{2, 3, 1}, {2, 4, 2}, {2, 5, 3}, {2, 6, 4}}), false},
        {"output 3 at 5 set to option 2", Make({{2, 3, 1}, {2, 4, 2}, {2, 5, 2}, {2, 6, 4}}), true},
        {"option above 4", Make({{2, 3, 5}}), true},
        {"two quads claim one follower", Make({{2, 3, 1}, {2, 4, 1}, {2, 5, 3}}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(JukeboxAddressesConflict(c.sources), c.conflict) << c.what;
}

TEST(AddressChecks, Tuner)
{
    EXPECT_FALSE(TunerAddressesConflict(Make({{4, 3, 0}, {4, 4, 0}})));
    EXPECT_TRUE(TunerAddressesConflict(Make({{4, 3, 0}, {4, 3, 0}})));
    EXPECT_TRUE(TunerAddressesConflict(Make({{4, 0x13, 0}, {4, 0x43, 0}})));   // counted by low nibble
    EXPECT_FALSE(TunerAddressesConflict(Make({{4, 3, 0}, {2, 3, 0}})));        // only tuners take part
}

TEST(AddressChecks, Servers)
{
    // JUKEVO-4000: output 1 is option 6, followers 7-9.
    EXPECT_TRUE(MusicServerAddressesConflict(Make({{10, 5, 6}})));
    // From address 4 the three followers end at 7, which is accepted; from 5 they would reach 8.
    EXPECT_FALSE(MusicServerAddressesConflict(Make({{10, 4, 6}})));
    EXPECT_FALSE(MusicServerAddressesConflict(Make({{10, 2, 6}, {10, 3, 7}, {10, 4, 8}, {10, 5, 9}})));
    // With output 1 at 2, address 3 belongs to option 7, so option 8 there conflicts.
    EXPECT_TRUE(MusicServerAddressesConflict(Make({{10, 2, 6}, {10, 3, 8}})));
    EXPECT_TRUE(MusicServerAddressesConflict(Make({{10, 2, 5}})));             // below output 1
    EXPECT_TRUE(MusicServerAddressesConflict(Make({{10, 2, 7}, {0, 2, 0}})));  // follower shares its address
    // Arcam MS250: output 1 is option 2.
    EXPECT_FALSE(ArcamAddressesConflict(Make({{7, 1, 2}, {7, 2, 3}})));
    EXPECT_TRUE(ArcamAddressesConflict(Make({{7, 1, 6}})));
    EXPECT_TRUE(ArcamAddressesConflict(Make({{7, 1, 2}, {0, 1, 0}})));
}

} // namespace

/*
 * Decides whether source records of certain kinds clash over their address bytes. The checks skip
 * null entries, pick out their own kind and sort the records by option number: the first output of
 * a four-output unit is checked together with its followers, other valid outputs only for a shared
 * address. Follower addresses are also tallied by their low four bits over the whole walk, and a
 * tally above one is a conflict too. Tuners rely on the tally alone.
 */
#include "multizone/AddressChecks.h"

namespace {
constexpr int kKindJukebox = 2;
constexpr int kKindTuner = 4;
constexpr int kKindArcam = 7;
constexpr int kKindMusicServer = 10;

// Some other record has exactly this address byte.
bool OtherHasAddress(const SourceList& sources, size_t self, uint8_t address)
{
    // Records of every kind are compared, not just the caller's. The record itself is left out by
    // its position in the list.
    for (size_t j = 0; j < sources.size(); ++j)
        if (j != self && sources[j] && sources[j]->m_nAddress == address) return true;
    return false;
}

// The followers of a four-output unit at `address` must carry the output
// option indexes first + 1 .. first + 3; each follower address is counted.
bool CheckFollowers(const SourceList& sources, size_t self, uint8_t address, int firstOption, int counts[16])
{
    // For a unit at address 3 with firstOption 1, records at 4, 5 and 6 must carry options 2, 3
    // and 4. Only existing records are looked at, so a missing follower is no conflict.
    bool conflict = false;
    for (size_t j = 0; j < sources.size(); ++j) {
        if (j == self || !sources[j]) continue;
        uint8_t a = sources[j]->m_nAddress;
        int option = sources[j]->m_nOption;
        if (a == address) {
            conflict = true;
            continue;
        }
        for (int k = 1; k <= 3; ++k) {
            // The cast lets the sum wrap like the stored byte: 255 + 1 is compared as 0.
            if (a == static_cast<uint8_t>(address + k)) {
                if (option != firstOption + k) conflict = true;
                // Two records at address 4 raise counts[4] to 2. The caller's array collects over
                // all its units, so a follower claimed by two units shows up as well.
                ++counts[a & 15];
            }
        }
    }
    return conflict;
}

bool Counted(const int counts[16])
{
    for (int i = 0; i < 16; ++i)
        if (counts[i] > 1) return true;
    return false;
}

// Servers: option `first` is output 1, first + 1 .. first + 3 its followers.
bool ServerAddressesConflict(const SourceList& sources, int kind, int first)
{
    bool conflict = false;
    int counts[16] = {};
    for (size_t i = 0; i < sources.size(); ++i) {
        const SourceRecord* r = sources[i].get();
        if (!r || r->m_nKind != kind) continue;
        int k = r->m_nOption;
        uint8_t a = r->m_nAddress;
        // With first 2 the valid options are 2 to 5; any other option on a record of this kind is
        // a conflict in itself.
        if (k < first || k > first + 3) {
            conflict = true;
        } else if (k > first) {
            if (OtherHasAddress(sources, i, a)) conflict = true;
        } else {
            // The low four bits of output 1's address may be 4 at most, which puts its followers
            // at 5, 6 and 7.
            if ((a & 15) > 4) conflict = true;
            if (CheckFollowers(sources, i, a, first, counts)) conflict = true;
        }
    }
    // The tally can be read only after the walk, once each unit has added its followers.
    return conflict || Counted(counts);
}
} // namespace

bool JukeboxAddressesConflict(const SourceList& sources)
{
    bool conflict = false;
    int counts[16] = {};
    for (size_t i = 0; i < sources.size(); ++i) {
        const SourceRecord* r = sources[i].get();
        if (!r || r->m_nKind != kKindJukebox) continue;
        int k = r->m_nOption;
        uint8_t a = r->m_nAddress;
        // Valid options are 0 to 4. Option 1 heads a four-output unit; 0 and 2 to 4 only need an
        // address that no other record has.
        if (k > 4 || k < 0) {
            conflict = true;
        } else if (k == 1) {
            if (CheckFollowers(sources, i, a, 1, counts)) conflict = true;
        } else if (OtherHasAddress(sources, i, a)) {
            conflict = true;
        }
    }
    return conflict || Counted(counts);
}

bool TunerAddressesConflict(const SourceList& sources)
{
    int counts[16] = {};
    // Only the low four bits count, so 0x03 and 0x13 clash. Records of other kinds are left out,
    // unlike in the other checks.
    for (const auto& r : sources)
        if (r && r->m_nKind == kKindTuner) ++counts[r->m_nAddress & 15];
    return Counted(counts);
}

bool ArcamAddressesConflict(const SourceList& sources) { return ServerAddressesConflict(sources, kKindArcam, 2); }

bool MusicServerAddressesConflict(const SourceList& sources)
{
    // Options 6 to 9 stand for outputs 1 to 4 here, where the Arcam check uses 2 to 5.
    return ServerAddressesConflict(sources, kKindMusicServer, 6);
}

const char* const kJukeboxConflictText =
    "One or more sources that are configured as a VEXA Jukebox 'JBX?' has a KDA-1.0 address that conflicts with "
    "another VEXA Jukebox derived KDA-1.0 address. Every specific Jukebox output requires a unique KDA-1.0 "
    "address.\n\nNote: A VEXA Jukebox Four requires 4 sequential addresses. Example:\n\n\tVEXA Jukebox Four Output "
    "1: Address 3 (Set the KDA-1.0 address to that specified by Output 1)\n\tVEXA Jukebox Four Output 2: Address "
    "4\n\tVEXA Jukebox Four Output 3: Address 5\n\tVEXA Jukebox Four Output 4: Address 6\n\nPlease review the "
    "addresses and adjust as necessary.";

const char* const kTunerConflictText =
    "One or more sources that are configured as a NRT 2.0 'TUNER?' has a KDA-1.0 address that conflicts with "
    "another NRT 2.0 derived KDA-1.0 address. Every specific NRT 2.0 tuner requires a unique KDA-1.0 "
    "address.\n\nNote: A NRT 2.0 requires 2 sequential addresses. Example:\n\n\tNRT 2.0 Tuner 1: Address 3 (Set "
    "the KDA-1.0 address to that specified by Tuner 1)\n\tNRT 2.0 Tuner 2: Address 4 (Implicit)\n\nPlease review "
    "the addresses and adjust as necessary.";

// The example in the text passes the check: options 6 to 9 at addresses 3 to 6 tally one each for
// 4, 5 and 6.
const char* const kMusicServerConflictText =
    "One or more sources that are configured as a JUKEVO-4000 'SVR?' has a KDA-1.0 address that conflicts with "
    "another JUKEVO-4000 derived KDA-1.0 address. Every specific JUKEVO-4000 output requires a unique KDA-1.0 "
    "address.\n\nNote: A JUKEVO-4000 requires 4 sequential addresses. Example:\n\n\tJUKEVO-4000 Output 1: Address "
    "3 (Set the KDA-1.0 address to that specified by Output 1)\n\tJUKEVO-4000 Output 2: Address 4\n\tJUKEVO-4000 "
    "Output 3: Address 5\n\tJUKEVO-4000 Output 4: Address 6\n\nPlease review the addresses and adjust as necessary.";

const char* const kArcamConflictText =
    "One or more sources that are configured as an Arcam MS250 'SVR?' has a KDA-1.0 address that conflicts with "
    "another Arcam MS250 derived KDA-1.0 address. Every specific Arcam MS250 output requires a unique KDA-1.0 "
    "address.\n\nNote: An Arcam MS250 requires 4 sequential addresses. Example:\n\n\tArcam MS250 Output 1: Address "
    "3 (Set the KDA-1.0 address to that specified by Output 1)\n\tArcam MS250 Output 2: Address 4\n\tArcam MS250 "
    "Output 3: Address 5\n\tArcam MS250 Output 4: Address 6\n\nPlease review the addresses and adjust as necessary.";

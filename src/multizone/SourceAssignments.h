#pragma once
// Source kinds and the rows of the "Source Assignments" page.
#include "model/SourceRecord.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Source kinds of a source record.
enum SourceKind : int {
    kSourceNormal = 0,
    kSourceAuxInput = 1,
    kSourceJukebox = 2,
    kSourceBuiltInTuner = 3,
    kSourceNrtTuner = 4,
    kSourcePolkXm = 5,
    kSourceFireball = 6,
    kSourceArcam = 7,
    kSourceOnkyo = 8,
    kSourceIntegra = 9,
    kSourceJukevo = 10,
    kSourceNone = 255,
};

// The source id of a slot's second (output 1) or third (output 2) output.
constexpr int OutputSourceId(int slot, int output) { return slot + 8 * output; }

// What the "Source Assignments" page shows and edits: one row per source
// slot, the icons it offers, and which columns may change.
struct SourceAssignments {
    // Which columns of a row may change.
    struct Access {
        bool name = true;      // the source-name list
        bool custom = true;    // the custom name
        bool others = true;    // label, description, address, option and second name
    };
    std::vector<Access> access;                            // one per row
    std::vector<std::pair<uint32_t, std::string>> icons;   // image id, image name
    std::vector<SourceRecord> rows;                        // address: its low 4 bits only
};

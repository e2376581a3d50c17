// fuzz-seconds: 10
// The record of the library panes' marks: every count and length is held
// to the record, and what is accepted reads back the same once written anew.
#include "library/LibraryMarksRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes record(data, data + size);
    LibraryMarksRecord::Owner owner;
    const std::optional<PaneMarks> marks = LibraryMarksRecord::Decode(record, owner);
    if (!marks) return 0;
    LibraryMarksRecord::Owner again;
    const std::optional<PaneMarks> back = LibraryMarksRecord::Decode(LibraryMarksRecord::Encode(owner, *marks), again);
    if (!back || !(again == owner) || back->expanded != marks->expanded || back->lastBrand != marks->lastBrand)
        __builtin_trap();
    return 0;
}

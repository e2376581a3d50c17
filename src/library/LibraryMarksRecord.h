#pragma once
// The pane marks handed over but not yet in the library's rows, kept in a
// small record beside the work copy ("<work copy>.marks") so that their
// write never holds the library's connection: the writer thread replaces
// the record whole (a file of its own, synced, renamed over the old one),
// and the marks go into the rows where the program waits for the library
// anyway. A run killed before that leaves the record for the next start,
// which puts the marks into the work copy it recovers. The record names
// the library file the work copy belongs to and the copy's file (device
// and inode): another library, or another file in the copy's place, never
// takes the marks.
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// What the panes noted: the expanded flag by node (BCMID) and the last brand.
struct PaneMarks {
    std::map<int32_t, bool> expanded;
    std::optional<std::string> lastBrand;
    bool Empty() const { return expanded.empty() && !lastBrand; }
    // Takes the marks of `newer` over its own.
    void Merge(const PaneMarks& newer);
};

namespace LibraryMarksRecord {
// Whose marks a record holds.
struct Owner {
    std::string libraryFile;   // the library file's name in the library folder
    uint64_t dev = 0, ino = 0;   // the work copy's file
    bool operator==(const Owner&) const = default;
};

// Bounds of what a record may hold; a record past them is damaged.
constexpr size_t kMaxText = 1024;
constexpr uint32_t kMaxNodes = 1000000;
constexpr size_t kMaxBytes = 8 + 16 + 2 + kMaxText + 1 + 2 + kMaxText + 4 + size_t(kMaxNodes) * 5 + 4;

std::string PathFor(const std::string& workCopy);
Bytes Encode(const Owner& owner, const PaneMarks& marks);
// Nothing when the bytes are not a whole record.
std::optional<PaneMarks> Decode(const Bytes& bytes, Owner& owner);

// Replaces the record of `workCopy` by one holding `marks` of that copy as
// `libraryFile`'s, synced before it takes the old one's place. Throws
// CFileException; the old record then stays as it was.
void Write(const std::string& workCopy, const std::string& libraryFile, const PaneMarks& marks);
// The marks of the record beside `workCopy` when it is whole and of that
// very file as `libraryFile`'s work copy; nothing otherwise.
// Whether a write of the record of `workCopy` can be made, as far as the
// names tell without writing: the record and its new file are files or
// nothing, in a folder the user may write. Asked on the clicking thread
// before a write is handed over; a failure it cannot see (a full disk) is
// known once the write has failed.
bool CanWrite(const std::string& workCopy);
std::optional<PaneMarks> ReadFor(const std::string& workCopy, const std::string& libraryFile);
void Remove(const std::string& workCopy);

// Runs on the writing thread right before each sync (a bench makes the
// disk slow with it). Set while no record is written.
extern std::function<void()> beforeSync;
} // namespace LibraryMarksRecord

#pragma once
// Merging the library files waiting in the merge folder into the command
// library: new commands are added, and a command both sides hold unchanged
// from the distribution is replaced when the file is not older.
#include <string>

class CBCMSet;
class CCmdSet;

struct MergeResult {
    int added = 0;
    int replaced = 0;
    int kept = 0;       // left as the library holds them by the flag and date rule
    int skipped = 0;    // could not be merged: the file must stay
};

// Merges the commands of a library file's sets into the library's sets.
MergeResult MergeCommands(CCmdSet& srcCmd, CBCMSet& srcBcm, CCmdSet& dstCmd, CBCMSet& dstBcm);

// Asks, then merges one file into g_libraryDb. True only when every command
// was merged: the caller then deletes the file.
bool MergeLibraryFile(const std::string& path);

// The Tools command (and the pending merge at start): every "*.lib" of the
// library folder's "Library Merge" folder, with the report of how many were
// merged. Nothing with the old IR database.
void CommandLibraryMerge();

#pragma once
// The command library of this run: the one global database, opened on a work
// copy of the library file in the library folder (g_strLibraryDir) and copied
// back at exit after the previous library file became the backup.
#include "platform/db/CDatabase.h"
#include "shell/ShellGlobals.h"   // g_strLibraryFile, g_strLibraryBackup

#include <string>

extern CDatabase g_libraryDb;
// Library folder + "inuse JyLib.dat" once the library was opened.
extern std::string g_strLibraryWorkFile;

// 1 the old IR database, anything else the new one.
void SetLibraryFileNames(int irDatabase);

// First start: makes the library folder and, when it holds neither the
// library file nor its backup, an empty library (both tables, the
// library-date row). A backup without its library is left for
// RestoreLibraryBackup: false then, without a message. False after a
// message when the library cannot be made.
bool CreateCommandLibraryIfMissing();
// The same for the library file at that full path (its folder is made too).
bool CreateCommandLibraryIfMissing(const std::string& libraryPath);

// The library file at that path is missing: when its backup is there, says
// so and offers to restore the library from it. True when the library file
// is there now.
bool RestoreLibraryBackup(const std::string& libraryPath);

bool OpenCommandLibrary(bool compact);
// Copies the library to its backup and the work copy back over the library.
// The work copy is deleted only when it was copied back; a failure is shown
// and answered false, and the next start recovers the work copy.
bool CloseCommandLibrary();

// Whether path names the library file of this run, its work copy (the open
// library) or its backup, whether or not that file exists: none of them may
// be written by anything else.
bool IsLibraryFileOrBackup(const std::string& path);

// Why the last OpenCommandLibrary failed (CDbException::Kind), or -1.
int LastLibraryOpenFailure();

// The start-up step: counts "Compress DB Countdown" down, opens the library
// (compacting it every fifth start), tries once more with compaction, and
// when the library file is damaged copies the backup over it. False after
// its message: the program ends.
// soleInstance: no other instance runs (this one holds the single-instance
// lock), so the work files a crashed run left behind are removed first.
bool StartCommandLibrary(bool soleInstance = false);

// Removes from the library folder the work files of a compaction or copy
// that no run finishes any more. Only when no other instance runs.
void RemoveLeftoverWorkFiles();

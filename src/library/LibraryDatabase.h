#pragma once
// Library database files: the schema of a new one, opening any library file
// (converting a Jet file of an earlier installation once), and copying files
// so that a failed copy never leaves a half-written target.
#include "platform/db/CDatabase.h"

#include <functional>
#include <string>

class CImportSource;

// A new library database with both tables and their indexes. The file must
// not exist. With `withDate`, the library-date row (date 0) is added.
void CreateLibraryDatabase(const std::string& path, const std::string& password, bool withDate);

// Opens a library database file; a Jet file is first converted into this
// program's format in its place, the Jet file kept beside it as path + ".jet".
// Throws CDbException.
void OpenLibraryDatabase(CDatabase& db, const std::string& path, const std::string& password,
                         unsigned flags = CDatabase::exclusive);

// When `path` is a Jet database: converts it in place as above. Throws
// CDbException when the Jet file cannot be read; the file is then untouched.
void ConvertJetLibraryInPlace(const std::string& path, const std::string& password);

// Copies the library rows of an outside source ([BCMTable], [CmdTable]) into
// an open library database, keeping their keys. Rows that do not fit (keys
// twice, values out of range) are left out; answers the rows copied.
int ImportLibraryRows(CImportSource& source, CDatabase& target);

// Copies through a temporary file beside the target and renames it over the
// target once the bytes are on disk (mode 0600). False (target untouched) on
// failure, with the system's reason in `why`; a source that is not a regular
// file is refused unread.
// With `digest`, it receives the SHA-256 (lower-case hex) of the bytes
// copied, empty when the copy failed.
bool CopyFileSafely(const std::string& from, const std::string& to, std::string* why = nullptr,
                    std::string* digest = nullptr);

// A new empty file beside `beside` (same folder, so a rename over it is
// atomic), made exclusively with mode 0600 under a name no one else chose.
// Throws CDbException (ioError).
std::string MakeWorkFile(const std::string& beside, const std::string& tag);

// Runs `body` in one transaction on `db` that is committed even when `body`
// throws (the error goes on): what was written before the error stays.
void WriteKeepingPartial(CDatabase& db, const std::function<void()>& body);

// Whether the engine's integrity check passes on the file.
bool IsDatabaseIntact(const std::string& path, const std::string& password);

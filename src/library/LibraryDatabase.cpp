/*
 * Creates library databases, fills them from outside sources and puts finished files in place by
 * renaming. A Jet file is converted on the way to being opened: its two tables are read, a fresh
 * database is built beside it, ImportLibraryRows copies the rows, and two renames swap the files.
 * File copies follow the same pattern, written under another name and renamed last, so an earlier
 * failure leaves the target as it was. The remaining helpers make work files, check a database and
 * run a write whose finished part survives an error.
 */
#include "library/LibraryDatabase.h"

#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "platform/archive/CMemFile.h"
#include "platform/archive/FileDigest.h"
#include "platform/db/CJetTables.h"
#include "platform/services/Services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Identifies the files of this program's library format.
constexpr const char* kSchema[] = {
    "PRAGMA application_id = 1247373644",
    "PRAGMA user_version = 1",
    "CREATE TABLE BCMTable ("
    " BCMID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " RecordType INTEGER NOT NULL DEFAULT 0,"
    " Brand TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " Component TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " Model TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " Comments TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " ComponentType INTEGER NOT NULL DEFAULT 0,"
    " BCMFlags INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX BCMTable_TypeNames ON BCMTable (RecordType, Brand, Component, Model)",
    "CREATE INDEX BCMTable_Brand ON BCMTable (Brand, Component)",
    "CREATE TABLE CmdTable ("
    " CmdID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " BCMID INTEGER NOT NULL DEFAULT 0,"
    " CmdName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " CmdType INTEGER NOT NULL DEFAULT 0,"
    " KeyCode INTEGER NOT NULL DEFAULT 0,"
    " CmdFlags INTEGER NOT NULL DEFAULT 0,"
    " Data BLOB NOT NULL DEFAULT x'')",
    "CREATE INDEX CmdTable_Model ON CmdTable (BCMID, CmdType, CmdName)",
};

// Texts of a converted row are bounded; names are far shorter than this.
constexpr size_t kMaxText = 255;

// Counts bytes, not characters: a 300-byte text keeps its first 255.
std::string Bounded(std::string s)
{
    if (s.size() > kMaxText) s.resize(kMaxText);
    return s;
}

// Asked before a value is narrowed to uint8_t, where 256 would silently turn into 0.
bool InByte(int64_t v) { return v >= 0 && v <= 255; }
} // namespace

void CreateLibraryDatabase(const std::string& path, const std::string& password, bool withDate)
{
    CDatabase db;
    // Opened before the try: when this throws, the cleanup below does not run, so it cannot delete
    // a file this call failed to open.
    db.Open(path, password, CDatabase::create | CDatabase::exclusive);
    ::chmod(path.c_str(), 0600);
    try {
        // Tables and indexes come in one transaction; the date row is a separate write after its
        // commit.
        CDbTransaction t(db);
        for (const char* sql : kSchema) db.Execute(sql);
        t.Commit();
        if (withDate) {
            CBCMSet set(&db);
            set.Open();
            set.AddNew();
            // The library date is itself a row of BCMTable, told apart by its record type, with
            // the number kept as text in the comments.
            set.m_RecordType = BCM_LIBRARY_DATE;
            set.m_Brand = "Library Date";
            set.m_Comments = "0";
            set.Update();
        }
    } catch (...) {
        // Closed first, so the file is not removed under an open connection. The removal reports
        // into `ec`, which keeps the original exception the one that goes on.
        db.Close();
        std::error_code ec;
        fs::remove(path, ec);
        throw;
    }
}

// Copies both tables in one transaction, committed at the end; a table the source lacks is passed
// over. Keys are kept because commands name their model by BCMID: renumbered models would lose
// their commands.
int ImportLibraryRows(CImportSource& source, CDatabase& target)
{
    int copied = 0;
    CDbTransaction t(target);
    if (source.HasTable("BCMTable")) {
        source.OpenTable("BCMTable");
        CBCMSet set(&target);
        set.m_filter.Eq("BCMID", 0);   // nothing to read: the set only adds
        set.Open();
        CImportRow row;
        while (source.NextRow(row)) {
            const int64_t id = row.GetInt("BCMID");
            const int64_t type = row.GetInt("RecordType");
            // Keys must lie in 1 .. 2147483647, and a record type of 256 is refused rather than
            // stored as 0.
            if (id <= 0 || id > INT32_MAX || !InByte(type)) continue;
            try {
                set.AddNew();
                set.SetNewKey(id);
                set.m_RecordType = static_cast<uint8_t>(type);
                set.m_Brand = Bounded(row.GetText("Brand"));
                set.m_Component = Bounded(row.GetText("Component"));
                set.m_Model = Bounded(row.GetText("Model"));
                set.m_Comments = Bounded(row.GetText("Comments"));
                set.m_ComponentType = static_cast<uint8_t>(row.GetInt("ComponentType"));
                set.m_BCMFlags = static_cast<uint16_t>(row.GetInt("BCMFlags"));
                set.Update();
                // Reached only when Update did not throw, so a refused row is not counted.
                ++copied;
            } catch (const CDbException&) {
                set.CancelUpdate();   // a key twice: the first row stands
            }
        }
    }
    if (source.HasTable("CmdTable")) {
        source.OpenTable("CmdTable");
        CCmdSet set(&target);
        set.m_filter.Eq("CmdID", 0);
        set.Open();
        CImportRow row;
        while (source.NextRow(row)) {
            const int64_t id = row.GetInt("CmdID");
            const int64_t bcm = row.GetInt("BCMID");
            // The command's own key must be positive, but its BCMID need only fit 32 bits, so 0
            // and negative values pass.
            if (id <= 0 || id > INT32_MAX || bcm < INT32_MIN || bcm > INT32_MAX) continue;
            Bytes data = row.GetBytes("Data");
            // Oversized data drops the whole row; unlike a text, a code is not cut to fit.
            if (data.size() > CJetReader::kMaxBinary) continue;
            try {
                set.AddNew();
                set.SetNewKey(id);
                set.m_BCMID = static_cast<int32_t>(bcm);
                set.m_CmdName = Bounded(row.GetText("CmdName"));
                set.m_CmdType = static_cast<uint8_t>(row.GetInt("CmdType"));
                set.m_KeyCode = static_cast<uint8_t>(row.GetInt("KeyCode"));
                set.m_CmdFlags = static_cast<uint8_t>(row.GetInt("CmdFlags"));
                set.m_Data = std::move(data);
                set.Update();
                ++copied;
            } catch (const CDbException&) {
                set.CancelUpdate();
            }
        }
    }
    t.Commit();
    return copied;
}

// Does nothing to a file that is not Jet, so it can run ahead of every open. `password` is given
// to the new database; the Jet reader gets none.
void ConvertJetLibraryInPlace(const std::string& path, const std::string& password)
{
    if (!IsJetDatabaseFile(path)) return;
    const std::string converted = path + ".converting";
    std::error_code ec;
    // A leftover of an interrupted conversion would stand in the way of creating the new file.
    fs::remove(converted, ec);
    try {
        CJetTables reader = ReadJetFile(path, {"BCMTable", "CmdTable"}, DefaultJetReadLimits(),
                                        [] { Services::Input().ProcessPaintEvents(); });
        // ImportLibraryRows would accept a missing table, so without this test an unrelated Jet
        // file would be replaced by an empty library.
        if (!reader.HasTable("BCMTable") || !reader.HasTable("CmdTable"))
            throw CDbException(1, CDbException::damaged, "'" + path + "' is not a command library.");
        // No date row is made here: the source's own comes over with its BCMTable rows, and one
        // made now would take key 1 from a source row.
        CreateLibraryDatabase(converted, password, false);
        CDatabase db;
        db.Open(converted, password, CDatabase::exclusive);
        ImportLibraryRows(reader, db);
    } catch (...) {
        fs::remove(converted, ec);
        throw;
    }
    // The Jet file stays as it was, beside the converted one.
    std::string kept = path + ".jet";
    // A rename would replace an older kept file, so a free name is sought: for "a.lib" it tries
    // "a.lib.jet", then "a.lib.1.jet", then "a.lib.2.jet".
    for (int i = 1; fs::exists(kept, ec); ++i) kept = path + "." + std::to_string(i) + ".jet";
    fs::rename(path, kept, ec);
    if (ec) {
        fs::remove(converted, ec);
        throw CDbException(10, CDbException::ioError, "'" + path + "' could not be converted: " + ec.message());
    }
    fs::rename(converted, path, ec);
    if (ec) {
        // Puts the Jet file back under its own name. The separate error code leaves the cause in
        // `ec` for the message.
        std::error_code ignore;
        fs::rename(kept, path, ignore);
        fs::remove(converted, ignore);
        throw CDbException(10, CDbException::ioError, "'" + path + "' could not be converted: " + ec.message());
    }
}

// The conversion runs whatever `flags` says: even a read-only open of a Jet file replaces it on
// disk.
void OpenLibraryDatabase(CDatabase& db, const std::string& path, const std::string& password, unsigned flags)
{
    ConvertJetLibraryInPlace(path, password);
    db.Open(path, password, flags);
}

// `err` keeps the first failure while the later steps still close both files; the rename happens
// only while it is 0, and otherwise the ".part" file is removed.
bool CopyFileSafely(const std::string& from, const std::string& to, std::string* why, std::string* digest)
{
    if (digest) digest->clear();
    // Library files hold the user's codes and may be keyed: only the user reads them.
    const std::string part = to + ".part";
    auto fail = [&](int err) {
        if (why) *why = std::strerror(err);
        return false;
    };
    // A device or a pipe in a library's place would be read without end:
    // what is opened is checked.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return fail(errno);
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one read. O_NONBLOCK
    // keeps the open itself from waiting on a pipe.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        if (why) *why = "it is not a regular file";
        return false;
    }
    ::unlink(part.c_str());
    int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // Saved before close, which may change errno.
        const int err = errno;
        ::close(in);
        return fail(err);
    }
    int err = 0;
    char buf[1 << 16];
    std::optional<Sha256> sha;
    if (digest) sha.emplace();
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (sha) sha->Update(buf, static_cast<size_t>(n));
        // A write may take less than it was given: of 65536 bytes with 40000 written, the next
        // round starts at offset 40000.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // A write of zero bytes sets no errno, so it is reported as a full disk.
                err = w < 0 ? errno : ENOSPC;
                break;
            }
            done += w;
        }
        if (err) break;
    }
    ::close(in);
    // Synced before the rename, so the target's name does not come to stand for data still in
    // memory. close is checked too, as some write errors show only there.
    if (::fsync(out) != 0 && !err) err = errno;
    if (::close(out) != 0 && !err) err = errno;
    if (!err && std::rename(part.c_str(), to.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(part.c_str());
        return fail(err);
    }
    if (sha) *digest = sha->HexDigest();
    return true;
}

// mkostemp writes the chosen characters over the X's in `name` itself, so the returned string is
// the real path. The file stays on disk and is the caller's to use or remove.
std::string MakeWorkFile(const std::string& beside, const std::string& tag)
{
    std::string name = beside + "." + tag + "-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);   // exclusive, mode 0600
    if (fd < 0)
        throw CDbException(10, CDbException::ioError,
                           "'" + beside + "': no work file could be made beside it: " + std::strerror(errno));
    ::close(fd);
    return name;
}

// Any CDbException from Repair counts as not intact, so the caller does not learn the cause; other
// exceptions pass through.
bool IsDatabaseIntact(const std::string& path, const std::string& password)
{
    try {
        CDatabase::Repair(path, password);
        return true;
    } catch (const CDbException&) {
        return false;
    }
}

// BeginTrans stands outside the try, since a transaction that never began must not be committed.
// If the commit after an error fails as well, that second CDbException is dropped and the body's
// own error goes on.
void WriteKeepingPartial(CDatabase& db, const std::function<void()>& body)
{
    db.BeginTrans();
    try {
        body();
    } catch (...) {
        try {
            db.CommitTrans();
        } catch (const CDbException&) {
        }
        throw;
    }
    db.CommitTrans();
}

#include "library/CommandLibrary.h"

#include "library/CBCMSet.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryMarksRecord.h"
#include "library/LibraryPaneState.h"
#include "library/LibraryPassword.h"
#include "model/AppGlobals.h"
#include "platform/archive/CMemFile.h"
#include "platform/archive/FileDigest.h"
#include "platform/db/CJetReader.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

CDatabase g_libraryDb;
std::string g_strLibraryWorkFile;

namespace {
int s_lastFailure = -1;
// What the last failed open met, in the engine's or the system's words.
std::string s_lastReason;
// While set, the open keeps its reasons for the one message of the start.
bool s_quiet = false;

void Report(const CDbException& e)
{
    if (!s_quiet) ReportDbError(e);
    s_lastReason = e.what();
}

// The work copy and "temp" are the library's bytes under another name: a
// fault the engine finds in them is the library file's.
std::string BlameLibrary(std::string text, const std::vector<std::string>& copies, const std::string& lib)
{
    for (const std::string& copy : copies)
        for (size_t at = text.find(copy); at != std::string::npos; at = text.find(copy, at)) {
            const size_t end = at + copy.size();
            if (text.compare(end, 9, ".compact-") == 0) {
                at = end;   // the compacted file is a file of its own
                continue;
            }
            text.replace(at, copy.size(), lib);
            at += lib.size();
        }
    return text;
}

// The library files this run made empty (a first start makes both
// databases'): none of them ever replaces a backup.
std::vector<std::string> s_createdLibraries;

// A file as the open left it: any write, rename or replacement since
// changes one of these.
struct FileIdentity {
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtime = 0, ctime = 0;   // ns
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

// The digest of the last library bytes that passed the engine's check (a
// work copy at the close that copies it back, or one the open checked),
// kept in the profile by library file name: a start whose plain copy has
// that digest holds those very bytes and needs no check of every page.
std::string CheckedKey() { return "Checked " + g_strLibraryFile; }

void RememberChecked(const std::string& digest)
{
    if (!digest.empty()) WriteProfileString("Settings\\Library", CheckedKey(), digest);
}

bool CheckedBefore(const std::string& digest)
{
    return !digest.empty() && GetProfileString("Settings\\Library", CheckedKey()) == digest;
}

// The backup as this program last wrote or compared it: its digest and the
// file's identity then (device, inode, size, modification and change
// times). A backup of that identity still holds those bytes; any write to
// it, or another file in its place, changes the identity.
std::string BackupKey() { return "Backup " + g_strLibraryFile; }

std::string IdentityText(const FileIdentity& f)
{
    return Format("%llu:%llu:%lld:%lld:%lld", (unsigned long long)f.dev, (unsigned long long)f.ino,
                  (long long)f.size, (long long)f.mtime, (long long)f.ctime);
}

void RememberBackup(const std::string& backup, const std::string& digest)
{
    const FileIdentity now = IdentityOf(backup);
    if (digest.empty() || !now.valid) return;
    WriteProfileString("Settings\\Library", BackupKey(), digest + " " + IdentityText(now));
}

// The library file becomes the backup as a second name of the same file,
// when the library is replaced by a new file right after: the backup then
// keeps the old bytes without a copy of them. False where the file system
// has no second names (the caller copies instead).
bool BackUpAsSecondName(const std::string& lib, const std::string& backup)
{
    const std::string part = backup + ".part";
    ::unlink(part.c_str());
    // Already one file (an earlier exit made them so, and the library was
    // not replaced since): the backup holds the library's bytes. A rename of
    // one name over another of the same file does nothing, and would leave
    // the part behind.
    struct stat l {}, b {};
    if (::stat(lib.c_str(), &l) == 0 && ::stat(backup.c_str(), &b) == 0 && l.st_dev == b.st_dev && l.st_ino == b.st_ino)
        return true;
    if (::link(lib.c_str(), part.c_str()) != 0) return false;
    const bool renamed = ::rename(part.c_str(), backup.c_str()) == 0;
    // A backup made one file with the library meanwhile leaves the part: it goes too.
    ::unlink(part.c_str());
    return renamed;
}

// Whether the backup is known to hold the bytes of that digest without reading it.
bool BackupHolds(const std::string& backup, const std::string& digest)
{
    const FileIdentity now = IdentityOf(backup);
    return !digest.empty() && now.valid &&
           GetProfileString("Settings\\Library", BackupKey()) == digest + " " + IdentityText(now);
}

// What the open of this run knew, so that the close checks nothing the
// open checked and copies back no work copy the run never wrote.
struct OpenRecord {
    // The library file as it was when its bytes were checked (its plain or
    // compacting copy passed the engine's check); invalid when the run
    // started from a recovered work copy.
    FileIdentity library;
    // The work copy is a plain copy of that library file.
    bool plainCopy = false;
    FileIdentity work;        // right after the open's check
    std::string digest;       // of the work copy then (plain copies only)
    CDatabase::Stamp stamp;   // the connection's then
};
OpenRecord s_opened;

std::string BackupOf(const std::string& libraryPath)
{
    return fs::path(libraryPath).replace_extension(".bak").string();
}

// Moves a file aside as path + "." + tag + "-" + the time, with a counter
// when that name is taken: never over an earlier one. Answers the new name,
// or empty when it could not be moved.
std::string KeepAside(const std::string& path, const char* tag)
{
    const std::time_t now = static_cast<std::time_t>(Services::Time().Now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + "." + tag + "-" + stamp;
    for (int i = 0; i < 1000; ++i) {
        const std::string kept = i == 0 ? base : base + "-" + std::to_string(i);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) return kept;
        // A file system without that rename: a new link fails as well on a taken name.
        if (errno == EINVAL && ::link(path.c_str(), kept.c_str()) == 0) {
            ::unlink(path.c_str());
            return kept;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

std::string KeepDamaged(const std::string& path) { return KeepAside(path, "damaged"); }

std::string InFolder(const std::string& name)
{
    if (!g_strLibraryDir.empty() && g_strLibraryDir.back() != '/') return g_strLibraryDir + "/" + name;
    return g_strLibraryDir + name;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

void Remove(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// The name of the library file a work copy belongs to, kept beside it: both
// IR databases share the work copy's name.
std::string OwnerFile(const std::string& work) { return work + ".of"; }

// A work copy done with goes with its journal (which a killed run's write
// leaves, and which the engine has rolled back or no longer needs once the
// copy is closed) and its owner record.
void RemoveWorkCopy(const std::string& work)
{
    LibraryMarksRecord::Remove(work);
    Remove(work);
    Remove(work + "-journal");
    Remove(OwnerFile(work));
}

[[noreturn]] void ThrowNotAFile(const std::string& path)
{
    throw CDbException(10, CDbException::ioError, "'" + path + "' is not a file.");
}

std::string ReadOwner(const std::string& work)
{
    const std::string of = OwnerFile(work);
    Bytes head;
    try {
        // One line naming a library file: a few KB at most.
        head = ReadFileHead(of, 4096);
    } catch (const CFileException& e) {
        if (e.m_cause == CFileException::badFormat) ThrowNotAFile(of);
        return {};   // no record (or none readable): the copy belongs to no library
    }
    std::string name(head.begin(), head.end());
    return name.substr(0, name.find('\n'));
}

// Whole or not at all: a name cut short would send the work copy elsewhere.
void WriteOwner(const std::string& work, const std::string& libraryFile)
{
    const std::string of = OwnerFile(work);
    if (!IsRegularOrMissing(of)) ThrowNotAFile(of);
    const std::string part = of + ".part";
    const std::string line = libraryFile + "\n";
    ::unlink(part.c_str());
    int err = 0;
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        err = errno;
    } else {
        errno = 0;
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) err = errno ? errno : ENOSPC;
        if (::fsync(fd) != 0 && !err) err = errno;
        if (::close(fd) != 0 && !err) err = errno;
        if (!err && std::rename(part.c_str(), of.c_str()) != 0) err = errno;
        if (err) ::unlink(part.c_str());
    }
    if (err)
        throw CDbException(10, CDbException::ioError,
                           Format("No work copy of the Library could be made in '%s' (%s).",
                                  fs::path(work).parent_path().c_str(), std::strerror(err)));
}

bool SameBytes(const std::string& a, const std::string& b)
{
    int fa = -1, fb = -1;
    try {
        fa = OpenRegularFileForReading(a);
        fb = OpenRegularFileForReading(b);
    } catch (const CFileException&) {
        if (fa >= 0) ::close(fa);
        return false;
    }
    struct stat sa {}, sb {};
    bool same = ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && sa.st_size == sb.st_size;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    auto fill = [](int fd, std::vector<char>& buf) -> ssize_t {
        size_t have = 0;
        while (have < buf.size()) {
            const ssize_t got = ::read(fd, buf.data() + have, buf.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got == 0) break;
            have += static_cast<size_t>(got);
        }
        return static_cast<ssize_t>(have);
    };
    while (same) {
        const ssize_t na = fill(fa, ba), nb = fill(fb, bb);
        if (na < 0 || na != nb || !std::equal(ba.begin(), ba.begin() + na, bb.begin())) same = false;
        if (na <= 0) break;
    }
    ::close(fa);
    ::close(fb);
    return same;
}

// A work copy that cannot be recovered goes aside under a name of its own,
// and the user is told where.
void SetAside(const std::string& work, const char* tag, const char* why)
{
    const std::string kept = KeepAside(work, tag);
    if (kept.empty()) throw CDbException(10, CDbException::ioError, "'" + work + "': " + std::strerror(errno));
    LibraryMarksRecord::Remove(work);
    Remove(OwnerFile(work));
    AfxMessageBox(Format("The Command Library of an earlier session, which was not closed, %s.\n\n"
                         "It was kept as '%s'.",
                         why, kept.c_str()),
                  MB_OK | MB_ICONEXCLAMATION);
}

// A run killed with marks of its panes not yet in the rows left them in the
// work copy's marks record: they go into that copy now, before it is used or
// copied back, when the record is whole and of that very copy as `owner`'s.
void ApplyLeftMarks(const std::string& work, const std::string& owner, const std::string& password)
{
    const std::optional<PaneMarks> marks = LibraryMarksRecord::ReadFor(work, owner);
    if (marks && !marks->Empty()) {
        CDatabase db;
        try {
            db.Open(work, password, CDatabase::exclusive);
            LibraryPaneState::Store(db, *marks);
            db.Close();
            // The one the engine keeps, zeroed, while it holds the file.
            Remove(work + "-journal");
        } catch (const CDbException& e) {
            if (e.m_kind == CDbException::inUse) throw;
            // Rolled back: the copy stays as the run left it.
        }
    }
    LibraryMarksRecord::Remove(work);
}

// A work copy left by a run that did not close the library holds that run's
// changes. Answers whether this run starts from it. A copy of the other
// library file is copied back into that one first; a damaged or unknown copy
// is set aside, never deleted.
bool RecoverWorkCopy(const std::string& work, const std::string& password)
{
    if (!Exists(work)) return false;
    if (!IsRegularOrMissing(work)) ThrowNotAFile(work);
    const std::string owner = ReadOwner(work);
    // A copy made by an open that was stopped before it wrote its record
    // holds nothing the library lacks (asked only once no one holds it).
    auto plainCopy = [&] {
        if (!owner.empty() || !SameBytes(work, InFolder(g_strLibraryFile))) return false;
        RemoveWorkCopy(work);
        return true;
    };
    try {
        CDatabase::Repair(work, password);
    } catch (const CDbException& e) {
        if (e.m_kind == CDbException::inUse) throw;
        if (!plainCopy()) SetAside(work, "damaged", "is damaged");
        return false;
    }
    // The check rolled back the journal of a write the run was killed in; a
    // journal still there is the one the engine keeps, zeroed, after each
    // commit while it holds the library, and holds nothing.
    Remove(work + "-journal");
    if (plainCopy()) return false;
    if (!owner.empty()) ApplyLeftMarks(work, owner, password);
    if (owner == g_strLibraryFile) return true;
    if (owner.empty()) {
        SetAside(work, "unknown", "belongs to no known library file");
        return false;
    }
    // Closes the other library as its run would have.
    const std::string other = InFolder(owner);
    const std::string otherBackup = InFolder(fs::path(owner).replace_extension(".bak").string());
    if (Exists(other) && IsDatabaseIntact(other, password)) CopyFileSafely(other, otherBackup);
    if (!CopyFileSafely(work, other)) {
        SetAside(work, "unknown", "belongs to no known library file");
        return false;
    }
    RemoveWorkCopy(work);
    return false;
}
} // namespace

int LastLibraryOpenFailure() { return s_lastFailure; }

bool IsLibraryFileOrBackup(const std::string& path)
{
    if (g_strLibraryDir.empty()) return false;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    std::vector<std::string> own;
    for (const std::string& name : {g_strLibraryFile, g_strLibraryBackup, std::string("inuse JyLib.dat")})
        if (!name.empty()) own.push_back(InFolder(name));
    if (g_libraryDb.IsOpen()) own.push_back(g_libraryDb.GetName());
    for (const std::string& file : own) {
        std::error_code ec1, ec2;
        if (fs::equivalent(path, file, ec1)) return true;
        if (fs::weakly_canonical(fs::absolute(file, ec2), ec2) == target) return true;
    }
    return false;
}

void RemoveLeftoverWorkFiles()
{
    if (g_strLibraryDir.empty()) return;
    const std::string work = "inuse JyLib.dat";
    const std::string compact = work + ".compact-";
    std::vector<std::string> parts;
    // "temp" is the copy a compacting open repairs: a kill during its copy leaves "temp.part".
    for (const char* name : {"inuse JyLib.dat", "inuse JyLib.dat.of", "inuse JyLib.dat.marks", "Jy Library.lib",
                             "Jy Library.bak", "Jy Library 313.lib", "Jy Library 313.bak", "temp"})
        parts.push_back(std::string(name) + ".part");
    auto ours = [&](const std::string& name) {
        std::string n = name;
        if (n.size() > 8 && n.compare(n.size() - 8, 8, "-journal") == 0) n.resize(n.size() - 8);
        // A work copy's own journal may hold a crashed run's last change: it is never ours to remove.
        if (n.size() == compact.size() + 6 && n.compare(0, compact.size(), compact) == 0) return true;
        if (n == "temp") return true;
        return n == name && std::find(parts.begin(), parts.end(), n) != parts.end();
    };
    std::error_code ec;
    for (fs::directory_iterator it(g_strLibraryDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!ours(name)) continue;
        std::error_code sec;
        if (fs::is_regular_file(fs::symlink_status(it->path(), sec))) fs::remove(it->path(), sec);
    }
}

void SetLibraryFileNames(int irDatabase)
{
    g_strLibraryFile = irDatabase == 1 ? "Jy Library 313.lib" : "Jy Library.lib";
    g_strLibraryBackup = irDatabase == 1 ? "Jy Library 313.bak" : "Jy Library.bak";
}

bool CreateCommandLibraryIfMissing() { return CreateCommandLibraryIfMissing(InFolder(g_strLibraryFile)); }

bool CreateCommandLibraryIfMissing(const std::string& lib)
{
    if (Exists(lib)) return true;
    // A lost library file with its backup beside it is no first start: an
    // empty library here would become the backup at exit.
    if (Exists(BackupOf(lib))) return false;
    const std::string folder = fs::path(lib).parent_path().string();
    if (!folder.empty()) Paths::MakeDirs(folder);
    const std::string part = lib + ".new";
    Remove(part);
    try {
        CreateLibraryDatabase(part, GetLibraryPassword(), true);
    } catch (const CDbException& e) {
        ReportDbError(e);
        return false;
    }
    std::error_code ec;
    fs::rename(part, lib, ec);
    if (ec) {
        Remove(part);
        AfxMessageBox(Format("The Command Library '%s' could not be created.", lib.c_str()));
        return false;
    }
    s_createdLibraries.push_back(lib);
    return true;
}

bool RestoreLibraryBackup(const std::string& lib)
{
    if (Exists(lib)) return true;
    const std::string backup = BackupOf(lib);
    if (!Exists(backup)) return false;
    if (AfxMessageBox(Format("The Command Library '%s' could not be located, but its backup '%s' is there.\n\n"
                             "The backup holds the Library as it was at the start of the last session that "
                             "ended normally.\n\nDo you want to restore the Library from its backup?",
                             lib.c_str(), backup.c_str()),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    std::string why;
    if (CopyFileSafely(backup, lib, &why)) return true;
    AfxMessageBox(Format("The backup '%s' could not be copied to '%s' (%s).", backup.c_str(), lib.c_str(), why.c_str()),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool OpenCommandLibrary(bool compact)
{
    if (g_libraryDb.IsOpen()) return true;
    s_lastFailure = -1;
    s_lastReason.clear();
    const std::string password = GetLibraryPassword();
    const std::string lib = InFolder(g_strLibraryFile);
    const std::string work = InFolder("inuse JyLib.dat");
    const std::string temp = InFolder("temp");
    g_strLibraryWorkFile = work;

    std::string source = lib;
    try {
        ConvertJetLibraryInPlace(lib, password);
        if (RecoverWorkCopy(work, password)) source = work;
        // Before the work copy exists: a copy a kill leaves behind is known
        // to be this library's at the next start. A recovered copy's record
        // already says so.
        if (source != work) WriteOwner(work, g_strLibraryFile);
    } catch (const CDbException& e) {
        Report(e);
        s_lastFailure = e.m_kind;
        return false;
    }
    auto copyFailed = [&](const std::string& from, const std::string& to, const std::string& why) {
        s_lastFailure = Exists(from) ? CDbException::ioError : CDbException::missing;
        s_lastReason = Format("'%s' could not be copied into '%s' (%s).", from.c_str(),
                              fs::path(to).parent_path().c_str(), why.c_str());
        if (source != work) Remove(OwnerFile(work));
        return false;
    };

    bool copiedHere = false;   // a plain copy of the library: nothing to keep on failure
    std::string why;
    std::string copiedDigest;   // of the bytes that copy wrote
    s_opened = {};
    // The library file's bytes as the copy below reads them.
    const FileIdentity libraryRead = source != work ? IdentityOf(lib) : FileIdentity{};
    bool fromLibrary = false;   // the work copy is made from those bytes
    if (!compact) {
        copiedHere = source != work;
        if (copiedHere && !CopyFileSafely(lib, work, &why, &copiedDigest)) return copyFailed(lib, work, why);
        fromLibrary = copiedHere;
    } else {
        CProgressScope progress(4, "Compress Database", "Compressing Database...");
        if (!CopyFileSafely(source, temp, &why)) return copyFailed(source, temp, why);
        try {
            progress.Step();
            CDatabase::Repair(temp, password);
            progress.Step();
            const std::string compacted = MakeWorkFile(work, "compact");
            CDatabase::Compact(temp, compacted, password);
            std::error_code ec;
            fs::rename(compacted, work, ec);
            if (ec) {
                Remove(compacted);
                throw CDbException(10, CDbException::ioError, "'" + work + "': " + ec.message());
            }
            fromLibrary = source != work;
            progress.Step();
            Remove(temp);
            progress.Step();
        } catch (const CDbException& e) {
            Report(e);
            if (source != work) s_lastReason = BlameLibrary(s_lastReason, {temp, work}, lib);
            s_lastFailure = e.m_kind;
            if (source != work) Remove(temp);
            // The plain open below still runs, on whatever work copy there is;
            // without one it could only report the missing file.
            if (!Exists(work)) {
                if (source != work) Remove(OwnerFile(work));
                return false;
            }
        }
    }

    try {
        g_libraryDb.Open(work, password, CDatabase::exclusive);
        // A marks record still here is of no copy this open uses (a
        // recovered copy took its own): it goes before this run writes one.
        LibraryPaneState::Instance().AwaitWriter();
        LibraryMarksRecord::Remove(work);
        // The open reads only the schema: a damaged page elsewhere would show
        // only at exit, after the run's changes went into a damaged file.
        // A plain copy of bytes that passed the check before is known good.
        const std::string digest = copiedHere ? copiedDigest : std::string();
        try {
            if (!CheckedBefore(digest)) g_libraryDb.QuickCheck();
        } catch (const CDbException& e) {
            g_libraryDb.Close();
            if (e.m_kind == CDbException::inUse) throw;
            throw CDbException(e.m_nCode, CDbException::damaged, e.what());
        }
        s_lastFailure = -1;
        if (fromLibrary && libraryRead.valid && IdentityOf(lib) == libraryRead) {
            s_opened.library = libraryRead;
            s_opened.plainCopy = copiedHere;
        }
        s_opened.work = IdentityOf(work);
        s_opened.digest = digest;
        s_opened.stamp = g_libraryDb.ChangeStamp();
        return true;
    } catch (const CDbException& e) {
        // An earlier reason (why there is no work copy) says more than "missing".
        if (s_lastFailure < 0 || e.m_kind != CDbException::missing) {
            Report(e);
            if (source != work) s_lastReason = BlameLibrary(s_lastReason, {work}, lib);
            s_lastFailure = e.m_kind;
        } else if (!s_quiet) {
            ReportDbError(e);
        }
        if (copiedHere && e.m_kind != CDbException::inUse) {
            Remove(work);
            Remove(OwnerFile(work));
        }
        return false;
    }
}

namespace {
bool PassesQuickCheck(const std::string& path, const std::string& password)
{
    try {
        CDatabase db;
        db.Open(path, password, CDatabase::exclusive);
        db.QuickCheck();
        return true;
    } catch (const CDbException&) {
        return false;
    }
}
} // namespace

bool CloseCommandLibrary()
{
    if (!g_libraryDb.IsOpen()) return true;
    // What the panes noted goes into this run's copy first.
    LibraryPaneState::Instance().Finish();
    const OpenRecord opened = std::exchange(s_opened, OpenRecord{});
    const bool written = !(g_libraryDb.ChangeStamp() == opened.stamp);
    g_libraryDb.Close();
    const std::string password = GetLibraryPassword();
    const std::string lib = InFolder(g_strLibraryFile);
    const std::string backup = InFolder(g_strLibraryBackup);
    const std::string work = g_strLibraryWorkFile;
    // The library file is what the open checked: its check is not repeated.
    const bool libraryChecked = opened.library.valid && IdentityOf(lib) == opened.library;
    // A library this run made empty holds nothing the backup lacks.
    const bool madeHere =
        std::any_of(s_createdLibraries.begin(), s_createdLibraries.end(),
                    [&](const std::string& made) { return fs::path(lib).lexically_normal() == fs::path(made).lexically_normal(); }) &&
        Exists(backup);
    s_createdLibraries.clear();   // from now on it holds this run's work

    // A plain copy of the library file that this run never wrote still
    // holds the bytes of that file, which is still there as the open left
    // it: nothing to check or copy back. The backup still becomes what the
    // library was at the start of this session.
    if (opened.plainCopy && !written && libraryChecked && opened.work.valid && IdentityOf(work) == opened.work) {
        std::string whyBackup, copied;
        bool backedUp = madeHere || BackupHolds(backup, opened.digest);
        if (!backedUp && SameBytes(lib, backup)) {
            backedUp = true;
            RememberBackup(backup, opened.digest);
        } else if (!backedUp && CopyFileSafely(lib, backup, &whyBackup, &copied)) {
            backedUp = true;
            // Bytes of the library as the open checked them: its digest is the open's.
            RememberBackup(backup, copied);
        }
        Remove(work);
        Remove(OwnerFile(work));
        RememberChecked(opened.digest);
        if (!backedUp) {
            AfxMessageBox(Format("The backup of the Command Library '%s' could not be written (%s).", backup.c_str(),
                                 whyBackup.c_str()));
            return false;
        }
        return true;
    }

    // A damaged file never replaces a good one: not the library its backup,
    // not the work copy the library. The work copy's check is the open's:
    // every page read and its structure checked.
    if (!PassesQuickCheck(work, password)) {
        const std::string kept = KeepDamaged(work);
        AfxMessageBox(Format("The Command Library of this session is damaged and was not saved to '%s'.\n\n"
                             "The damaged copy was kept as '%s'.",
                             lib.c_str(), (kept.empty() ? work : kept).c_str()));
        return false;
    }
    std::string whyBackup;
    std::string backupDigest;
    bool backedUp = madeHere || !Exists(lib) || (!libraryChecked && !IsDatabaseIntact(lib, password));
    if (!backedUp && BackUpAsSecondName(lib, backup)) {
        backedUp = true;
        // The bytes the open copied and digested, when the file is still that one.
        if (libraryChecked && opened.plainCopy) backupDigest = opened.digest;
    } else if (!backedUp) {
        backedUp = CopyFileSafely(lib, backup, &whyBackup, &backupDigest);
    }
    std::string why, checked;   // the digest of the bytes just checked, as the copy reads them
    bool copiedBack = CopyFileSafely(work, lib, &why, &checked);
    if (copiedBack) {
        Remove(work);
        Remove(OwnerFile(work));
        RememberChecked(checked);
        // Only now is the backup a file of its own.
        if (!backupDigest.empty()) RememberBackup(backup, backupDigest);
    }
    if (!copiedBack) {
        AfxMessageBox(Format("The Command Library could not be saved to '%s' (%s).\n\nThe changes of this session are "
                             "kept in '%s' and will be recovered the next time Jy Tools is launched.",
                             lib.c_str(), why.c_str(), work.c_str()));
        return false;
    }
    if (!backedUp) {
        AfxMessageBox(Format("The backup of the Command Library '%s' could not be written (%s).", backup.c_str(),
                             whyBackup.c_str()));
        return false;
    }
    return true;
}

namespace {
// Whether the library file itself is damaged (and not merely locked, or
// unreadable with the password in use): only then may the backup replace it.
bool LibraryFileIsDamaged(int failure)
{
    if (failure == CDbException::damaged || failure == CDbException::missing) return true;
    if (failure != CDbException::notDatabase) return false;
    // A wrong password reads no file at all; a backup that opens with it
    // shows that the password is right and the library is what is broken.
    const std::string backup = InFolder(g_strLibraryBackup);
    try {
        if (IsJetDatabaseFile(backup)) return true;
        CDatabase::Repair(backup, GetLibraryPassword());
        return true;
    } catch (const CDbException&) {
        return false;
    }
}
} // namespace

bool StartCommandLibrary(bool soleInstance)
{
    if (soleInstance) RemoveLeftoverWorkFiles();
    int countdown = GetProfileInt("", "Compress DB Countdown", 1);
    if (countdown < 1 || countdown > 5) countdown = 1;
    --countdown;
    const bool compact = countdown == 0;
    WriteProfileInt("", "Compress DB Countdown", compact ? 5 : countdown);

    // The attempts keep their reasons: the user gets one message that says
    // what happened, not the engine's words about work files on the way.
    struct Quiet {
        Quiet() { s_quiet = true; }
        ~Quiet() { s_quiet = false; }
    } quiet;
    if (OpenCommandLibrary(compact)) return true;
    // A Jet file that could not be read is read no better a second time.
    const bool jet = IsJetDatabaseFile(InFolder(g_strLibraryFile));
    if (!jet && LastLibraryOpenFailure() != CDbException::inUse && OpenCommandLibrary(true)) return true;
    s_quiet = false;

    const int failure = LastLibraryOpenFailure();
    if (failure == CDbException::inUse) {
        AfxMessageBox("The Command Library is in use by another program.\n\nJy Tools will now terminate!",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!LibraryFileIsDamaged(failure)) {
        const std::string reason = s_lastReason.empty() ? std::string() : s_lastReason + "\n\n";
        AfxMessageBox("The Command Library could not be opened!\n\n" + reason + "Jy Tools will now terminate!",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const std::string backup = InFolder(g_strLibraryBackup);
    const std::string lib = InFolder(g_strLibraryFile);
    // The damaged library goes aside first: what it still holds is not lost.
    const bool backupUsable =
        Exists(backup) && (IsJetDatabaseFile(backup) || IsDatabaseIntact(backup, GetLibraryPassword()));
    std::string kept;
    if (backupUsable && Exists(lib)) kept = KeepDamaged(lib);
    if (backupUsable && !Exists(lib) && CopyFileSafely(backup, lib)) {
        const std::string keptText =
            kept.empty() ? std::string() : Format("The damaged Library was kept as '%s'.\n\n", kept.c_str());
        AfxMessageBox("The Command Library was corrupted and could not be opened!\n\n" + keptText +
                          "The last working copy of the Library will be used the next time Jy Tools is "
                          "launched.\n\nJy Tools will now terminate!",
                      MB_OK | MB_ICONEXCLAMATION);
    } else {
        const std::string keptText =
            Exists(lib) ? Format("The damaged Library '%s' was left as it was.\n\n", lib.c_str()) : std::string();
        AfxMessageBox("The Command Library was corrupted and could not be opened!\n\n" + keptText +
                          "The last working copy of the Library could not be found.\n\nJy Tools will now terminate!",
                      MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

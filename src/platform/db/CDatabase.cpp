#include "platform/db/CDatabase.h"

#include "platform/archive/CMemFile.h"
#include "platform/db/CRecordset.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
CDbException::Kind KindOf(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return CDbException::inUse;
    case SQLITE_NOTADB: return CDbException::notDatabase;
    case SQLITE_CORRUPT: return CDbException::damaged;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return CDbException::ioError;
    default: return CDbException::other;
    }
}

struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
};
} // namespace

CDbException MakeDbException(sqlite3* db, int rc, const std::string& context)
{
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty() || text == "not an error") text = sqlite3_errstr(rc);
    if (!context.empty()) text = context + ": " + text;
    return CDbException(rc, KindOf(rc), text);
}

CDatabase::~CDatabase() { Close(); }

void CDatabase::Throw(int rc) const { throw MakeDbException(m_db, rc, m_strPath); }

void CDatabase::Open(const std::string& path, const std::string& password, unsigned flags)
{
    Close();
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (flags & create) {
        if (exists) throw CDbException(SQLITE_CANTOPEN, CDbException::ioError, path + ": the file already exists");
    } else if (!exists) {
        throw CDbException(SQLITE_CANTOPEN, CDbException::missing, "Could not find file '" + path + "'.");
    } else if (!IsRegularOrMissing(path)) {
        throw CDbException(SQLITE_CANTOPEN, CDbException::ioError, "'" + path + "' is not a file.");
    }
    int oflags = (flags & readOnly) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (flags & (create | attachNew)) oflags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, oflags, nullptr);
    if (rc != SQLITE_OK) {
        CDbException e = MakeDbException(db, rc, path);
        sqlite3_close(db);
        throw e;
    }
    m_db = db;
    m_strPath = path;
    try {
        rc = sqlite3_key(db, password.data(), static_cast<int>(password.size()));
        if (rc != SQLITE_OK) Throw(rc);
        sqlite3_busy_timeout(db, 0);
        sqlite3_extended_result_codes(db, 0);
        if (flags & exclusive) Execute("PRAGMA locking_mode = EXCLUSIVE");
        // The first read checks the password; in exclusive mode it also takes
        // the lock that the write below turns into the exclusive one.
        Execute("SELECT count(*) FROM sqlite_master");
        if ((flags & exclusive) && !(flags & readOnly)) {
            Execute("BEGIN EXCLUSIVE");
            Execute("COMMIT");
        }
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        m_strPath.clear();
        throw;
    }
}

void CDatabase::Close()
{
    if (!m_db) return;
    for (CRecordset* s : std::vector<CRecordset*>(m_sets.begin(), m_sets.end())) s->Close();
    m_sets.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_strPath.clear();
}

void CDatabase::Execute(const char* sql)
{
    if (!m_db) throw CDbException(SQLITE_MISUSE, CDbException::other, "The database is not open.");
    // sqlite3_exec steps every row of a query; we only need its success.
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Throw(rc);
}

void CDatabase::BeginTrans() { Execute("BEGIN IMMEDIATE"); }
void CDatabase::CommitTrans() { Execute("COMMIT"); }
void CDatabase::Rollback()
{
    if (InTransaction()) Execute("ROLLBACK");
}
bool CDatabase::InTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

CDbTransaction::~CDbTransaction()
{
    if (!m_done) {
        try {
            m_db.Rollback();
        } catch (const CDbException&) {
        }
    }
}

void CDbTransaction::Commit()
{
    m_db.CommitTrans();
    m_done = true;
}

namespace {
// Runs one of the engine's check pragmas: its single answer is "ok" or the first fault.
void RunCheck(CDatabase& db, const char* pragma, const std::string& path)
{
    Stmt s;
    int rc = sqlite3_prepare_v2(db.Handle(), pragma, -1, &s.st, nullptr);
    if (rc != SQLITE_OK) db.Throw(rc);
    rc = sqlite3_step(s.st);
    if (rc != SQLITE_ROW) db.Throw(rc);
    const char* answer = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0));
    std::string text = answer ? answer : "";
    if (text != "ok")
        throw CDbException(SQLITE_CORRUPT, CDbException::damaged, "The database '" + path + "' is damaged: " + text);
}
} // namespace

void CDatabase::QuickCheck()
{
    if (!m_db) throw CDbException(SQLITE_MISUSE, CDbException::other, "The database is not open.");
    RunCheck(*this, "PRAGMA quick_check(1)", m_strPath);
}

void CDatabase::Repair(const std::string& path, const std::string& password)
{
    CDatabase db;
    db.Open(path, password, exclusive);
    RunCheck(db, "PRAGMA integrity_check(1)", path);
}

void CDatabase::Compact(const std::string& source, const std::string& target, const std::string& password)
{
    std::error_code ec;
    fs::remove(target, ec);
    // Made anew here, so that it is the user's alone from the start.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw CDbException(SQLITE_CANTOPEN, CDbException::ioError, target + ": " + std::strerror(errno));
    ::close(fd);
    CDatabase db;
    try {
        db.Open(source, password, exclusive | attachNew);
    } catch (...) {
        fs::remove(target, ec);
        throw;
    }
    {
        Stmt s;
        int rc = sqlite3_prepare_v2(db.m_db, "ATTACH DATABASE ?1 AS compacted KEY ?2", -1, &s.st, nullptr);
        if (rc != SQLITE_OK) db.Throw(rc);
        sqlite3_bind_text(s.st, 1, target.data(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s.st, 2, password.data(), static_cast<int>(password.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(s.st);
        if (rc != SQLITE_DONE) {
            CDbException e = MakeDbException(db.m_db, rc, db.m_strPath);
            db.Close();
            fs::remove(target, ec);
            throw e;
        }
    }
    try {
        db.Execute("SELECT sqlcipher_export('compacted')");
        db.Execute("DETACH DATABASE compacted");
    } catch (...) {
        db.Close();
        fs::remove(target, ec);
        throw;
    }
    db.Close();
}

#include "platform/db/CDatabase.h"

#include "platform/archive/CMemFile.h"
#include "platform/db/CRecordset.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// Keying a file with the password makes the engine derive the cipher key
// from it and the salt in the file's first 16 bytes, a costly step each open
// repeats (a session opens the library, its copies and backups several
// times). The engine (SQLCipher 3) derives with PBKDF2-HMAC-SHA1, 64,000
// rounds, 32 bytes: we derive once per password and salt, with the engine's
// own crypto library, and key the opens after that with the raw key
// ("x'...'"), which the engine takes as it is. A file the raw key does not
// open is opened with the password, as without it.
constexpr int kKdfRounds = 64000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
constexpr size_t kMaxDerivedKeys = 8;
using Salt = std::array<unsigned char, kSaltBytes>;

struct DerivedKey {
    std::string password;
    Salt salt;
    std::string raw;   // x'<64 hex digits>'
};

// Whether the engine is one that derives as above.
bool EngineDerivesAsWeDo()
{
    static const bool same = [] {
        sqlite3* db = nullptr;
        std::string version;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                if (const unsigned char* v = sqlite3_column_text(st, 0)) version = reinterpret_cast<const char*>(v);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return version.rfind("3.", 0) == 0;
    }();
    return same;
}

std::vector<DerivedKey>& DerivedKeys()
{
    static std::vector<DerivedKey> keys;
    return keys;
}

bool ReadSalt(const std::string& path, Salt& salt)
{
    try {
        const Bytes head = ReadFileHead(path, salt.size());
        if (head.size() != salt.size()) return false;
        std::copy(head.begin(), head.end(), salt.begin());
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

void AppendHex(std::string& out, const unsigned char* bytes, size_t n)
{
    static const char* const kHex = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xF];
    }
}

// The raw key for that password and salt, derived when not known yet;
// empty when it cannot be had.
std::string RawKeyForSalt(const Salt& salt, const std::string& password)
{
    if (!EngineDerivesAsWeDo() || password.empty()) return {};
    std::vector<DerivedKey>& keys = DerivedKeys();
    for (const DerivedKey& k : keys)
        if (k.salt == salt && k.password == password) return k.raw;
    unsigned char key[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()), salt.data(), int(salt.size()), kKdfRounds,
                               int(kKeyBytes), key) != 1)
        return {};
    std::string raw = "x'";
    AppendHex(raw, key, sizeof key);
    raw += "'";
    std::memset(key, 0, sizeof key);
    if (keys.size() >= kMaxDerivedKeys) keys.erase(keys.begin());
    keys.push_back({password, salt, raw});
    return raw;
}

std::string RawKeyFor(const std::string& path, const std::string& password)
{
    Salt salt;
    if (!EngineDerivesAsWeDo() || password.empty() || !ReadSalt(path, salt)) return {};
    return RawKeyForSalt(salt, password);
}

// A raw key with the salt a new file is to carry ("x'<key><salt>'"): the
// engine writes that salt instead of a random one, so the file is the one
// the password makes with that salt, and a copy made with the salt of its
// source needs no derivation of its own.
std::string WithSalt(const std::string& raw, const Salt& salt)
{
    std::string keyed = raw.substr(0, raw.size() - 1);
    AppendHex(keyed, salt.data(), salt.size());
    keyed += "'";
    return keyed;
}

// Whether the file begins with the salt given: an engine that took the
// salted key for a password would have written a random one.
bool HasSalt(const std::string& path, const Salt& salt)
{
    Salt found;
    return ReadSalt(path, found) && found == salt;
}

bool NewSalt(Salt& salt)
{
    size_t have = 0;
    while (have < salt.size()) {
        const ssize_t got = ::getrandom(salt.data() + have, salt.size() - have, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += static_cast<size_t>(got);
    }
    return true;
}

void ForgetRawKey(const std::string& raw)
{
    std::erase_if(DerivedKeys(), [&](const DerivedKey& k) { return k.raw == raw; });
}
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
    if (flags & create) {
        // A new file takes a fresh salt whose key is derived here once, and
        // so known to every later open of the file and of its copies.
        Salt salt;
        const std::string raw = NewSalt(salt) ? RawKeyForSalt(salt, password) : std::string();
        if (!raw.empty()) {
            OpenKeyed(path, WithSalt(raw, salt), flags);
            // Writes the first page, and with it the salt.
            Execute("PRAGMA user_version = 0");
            if (HasSalt(path, salt)) return;
            Close();
            std::error_code ec;
            fs::remove(path, ec);
        }
        OpenKeyed(path, password, flags);
        return;
    }
    const std::string raw = RawKeyFor(path, password);
    if (raw.empty()) {
        OpenKeyed(path, password, flags);
        return;
    }
    try {
        OpenKeyed(path, raw, flags);
    } catch (const CDbException& e) {
        if (e.m_kind != CDbException::notDatabase) throw;
        // Keyed otherwise than the engine keys by default: the password decides.
        ForgetRawKey(raw);
        OpenKeyed(path, password, flags);
    }
}

void CDatabase::OpenKeyed(const std::string& path, const std::string& password, unsigned flags)
{
    Close();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    const bool exists = fs::exists(st);
    if (flags & create) {
        if (exists) throw CDbException(SQLITE_CANTOPEN, CDbException::ioError, path + ": the file already exists");
    } else if (!exists) {
        throw CDbException(SQLITE_CANTOPEN, CDbException::missing, "Could not find file '" + path + "'.");
    } else if (!fs::is_regular_file(st)) {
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
    static uint64_t s_opens = 0;
    m_openSerial = ++s_opens;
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

CDatabase::Stamp CDatabase::ChangeStamp() const
{
    if (!m_db) return {};
    return {m_openSerial, static_cast<int64_t>(sqlite3_total_changes(m_db))};
}

void CDatabase::Close()
{
    if (!m_db) return;
    if (beforeClose) beforeClose();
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
bool CDatabase::InTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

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
    // The compacted file carries the salt of its source: the key the open of
    // the source uses keys it too, with no derivation.
    Salt salt;
    const std::string raw = ReadSalt(source, salt) ? RawKeyForSalt(salt, password) : std::string();
    if (!raw.empty()) {
        ExportTo(source, target, password, WithSalt(raw, salt));
        if (HasSalt(target, salt)) return;
        // Not keyed as meant: made again with the password.
    }
    ExportTo(source, target, password, password);
}

void CDatabase::ExportTo(const std::string& source, const std::string& target, const std::string& password,
                         const std::string& targetKey)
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
        sqlite3_bind_text(s.st, 2, targetKey.data(), static_cast<int>(targetKey.size()), SQLITE_TRANSIENT);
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

#pragma once
// One database file of the program's own engine (SQLCipher): opened with a
// password, exclusively unless asked otherwise, and the maintenance the
// library needs (integrity check, compaction into a new file).
#include "platform/core/Exceptions.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
class CRecordset;

// An error of the database engine. The text is the engine's own message,
// fit for a message box; it never contains the password.
class CDbException : public CException {
public:
    enum Kind {
        other,
        inUse,          // another connection or program holds the file
        notDatabase,    // wrong password, or not a database of this engine
        damaged,        // the engine reads the file but finds it corrupt
        missing,        // no such file
        ioError,        // the file could not be read or written
    };
    CDbException(int code, Kind kind, const std::string& what) : CException(what), m_nCode(code), m_kind(kind) {}
    int m_nCode;   // the engine's result code
    Kind m_kind;
};

class CDatabase {
public:
    enum OpenFlags : unsigned {
        exclusive = 0x1,   // refuse and keep out every other opener until Close
        readOnly = 0x2,
        create = 0x4,      // make a new, empty file; refuses an existing one
        attachNew = 0x8,   // attached databases may be new files
    };

    CDatabase() = default;
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Throws CDbException.
    void Open(const std::string& path, const std::string& password, unsigned flags = exclusive);
    // Closes every record set on it first.
    void Close();
    // Runs at the start of each Close of an open connection (a writer of
    // files that belong with the database finishes them).
    std::function<void()> beforeClose;
    bool IsOpen() const { return m_db != nullptr; }
    const std::string& GetName() const { return m_strPath; }

    // Runs statements the program itself wrote; never text built from values.
    void Execute(const char* sql);
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const;

    sqlite3* Handle() const { return m_db; }
    // Changes with every row this connection writes, and differs between
    // any two opens of the process (of one file or another): what was read
    // under an equal stamp is still what the file holds. {0, 0} when closed.
    struct Stamp {
        uint64_t open = 0;
        int64_t changes = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp ChangeStamp() const;
    [[noreturn]] void Throw(int rc) const;

    // Reads every page of the open file and checks its structure (not the
    // indexes against the rows, which costs far more); throws CDbException
    // (damaged) with the first fault it reports.
    void QuickCheck();

    // The engine's integrity check; throws CDbException (damaged) with the
    // first fault it reports.
    static void Repair(const std::string& path, const std::string& password);
    // A compacted copy of `source` in the new file `target` (replaced when
    // it exists; made with mode 0600), keyed with the same password. The
    // target belongs in a folder of the user's own.
    static void Compact(const std::string& source, const std::string& target, const std::string& password);

private:
    // The export under Compact, the target keyed with `targetKey`.
    static void ExportTo(const std::string& source, const std::string& target, const std::string& password,
                         const std::string& targetKey);
    // Open with a password or a raw key ("x'...'").
    void OpenKeyed(const std::string& path, const std::string& key, unsigned flags);
    friend class CRecordset;
    void Attach(CRecordset* set) { m_sets.insert(set); }
    void Detach(CRecordset* set) { m_sets.erase(set); }

    sqlite3* m_db = nullptr;
    uint64_t m_openSerial = 0;
    std::string m_strPath;
    std::set<CRecordset*> m_sets;
};

// Commits at Commit(); rolls back when left without it.
class CDbTransaction {
public:
    explicit CDbTransaction(CDatabase& db) : m_db(db) { m_db.BeginTrans(); }
    ~CDbTransaction();
    void Commit();
    CDbTransaction(const CDbTransaction&) = delete;
    CDbTransaction& operator=(const CDbTransaction&) = delete;

private:
    CDatabase& m_db;
    bool m_done = false;
};

// A database error as the engine reports it for a statement.
CDbException MakeDbException(sqlite3* db, int rc, const std::string& context = {});

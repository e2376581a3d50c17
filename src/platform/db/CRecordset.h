#pragma once
// A record set on one table: the keys of the rows that match a filter, in
// the order of a sort, with the current row exchanged with the members of
// the derived class (DoFieldExchange). Filters are terms joined by AND whose
// values are always bound as parameters; column names are checked against
// the set's own fields, so no outside text ever becomes SQL.
#include "platform/core/Types.h"
#include "platform/db/CDatabase.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

using DbValue = std::variant<int64_t, std::string, Bytes>;

class DbFilter {
public:
    enum Op { eq, ne, lt, le, gt, ge };
    struct Term {
        std::string column;
        Op op;
        DbValue value;
    };

    DbFilter& Add(const std::string& column, Op op, DbValue value);
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    DbFilter& Eq(const std::string& column, T v) { return Add(column, eq, static_cast<int64_t>(v)); }
    DbFilter& Eq(const std::string& column, const std::string& v) { return Add(column, eq, v); }
    DbFilter& Eq(const std::string& column, const char* v) { return Add(column, eq, std::string(v)); }
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    DbFilter& Ne(const std::string& column, T v) { return Add(column, ne, static_cast<int64_t>(v)); }
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    DbFilter& Lt(const std::string& column, T v) { return Add(column, lt, static_cast<int64_t>(v)); }
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    DbFilter& Le(const std::string& column, T v) { return Add(column, le, static_cast<int64_t>(v)); }
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    DbFilter& Gt(const std::string& column, T v) { return Add(column, gt, static_cast<int64_t>(v)); }
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    DbFilter& Ge(const std::string& column, T v) { return Add(column, ge, static_cast<int64_t>(v)); }
    void Clear() { m_terms.clear(); }
    bool Empty() const { return m_terms.empty(); }
    const std::vector<Term>& Terms() const { return m_terms; }

private:
    std::vector<Term> m_terms;
};

// Exchanges the fields of a record set with one row. The derived set calls
// one function per column, in its order of exchange.
class CFieldExchange {
public:
    enum Operation { describe, load, bind, reset };
    Operation m_op;

    void Key(const char* name, int32_t& v);   // the automatically numbered key
    void Field(const char* name, int32_t& v);
    void Field(const char* name, uint8_t& v);
    void Field(const char* name, uint16_t& v);
    void Field(const char* name, std::string& v);
    void Field(const char* name, Bytes& v);

private:
    friend class CRecordset;
    enum Kind { integer, text, blob };
    void Column(const char* name, Kind kind, bool key);
    int64_t LoadInt();

    struct ColumnInfo {
        std::string name;
        Kind kind;
        bool key;
    };
    std::vector<ColumnInfo>* m_columns = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

class CRecordset {
public:
    explicit CRecordset(CDatabase* db);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    virtual const char* GetDefaultTable() const = 0;
    virtual void DoFieldExchange(CFieldExchange& fx) = 0;

    // Every operation below throws CDbException on an engine error.
    void Open();                 // runs the current filter and sort
    void Close();
    bool IsOpen() const { return m_bOpen; }
    void Requery();

    bool IsEOF() const;
    bool IsBOF() const;
    void MoveFirst();
    void MoveNext();
    void MovePrev();
    void MoveLast();
    // Rows the last query found, less those deleted through this set since.
    long GetRecordCount() const;

    void AddNew();               // fields reset; Update inserts and moves to the new row
    // After AddNew: the row takes this key instead of the next number
    // (copying rows between databases); the engine refuses a key in use.
    void SetNewKey(int64_t key) { m_newKey = key; }
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();               // the current row; move on afterwards
    // Deletes every row the current filter selects; the set is empty after.
    long DeleteAll();

    CDatabase* GetDatabase() const { return m_pDatabase; }

    DbFilter m_filter;
    std::string m_strSort;       // "Column[ ASC|DESC][, ...]"

protected:
    void SetFieldsNull();

private:
    friend class CDatabase;
    enum class Mode { none, add, edit };
    const std::vector<CFieldExchange::ColumnInfo>& Columns();
    const CFieldExchange::ColumnInfo& CheckColumn(const std::string& name);
    std::string WhereClause();
    void BindFilter(sqlite3_stmt* st, int first);
    std::string OrderClause();
    void LoadCurrent();
    void Finalize();
    sqlite3_stmt* Prepare(sqlite3_stmt*& slot, const std::string& sql);

    CDatabase* m_pDatabase;
    bool m_bOpen = false;
    Mode m_mode = Mode::none;
    std::vector<CFieldExchange::ColumnInfo> m_columns;
    std::vector<int64_t> m_keys;   // 0 marks a row deleted through this set
    long m_nLive = 0;
    long m_pos = 0;                // m_keys.size() is EOF, -1 BOF
    std::string m_rowSql;
    sqlite3_stmt* m_stRow = nullptr;
    sqlite3_stmt* m_stInsert = nullptr;
    sqlite3_stmt* m_stInsertKey = nullptr;
    int64_t m_newKey = 0;
    sqlite3_stmt* m_stUpdate = nullptr;
    sqlite3_stmt* m_stDelete = nullptr;
};

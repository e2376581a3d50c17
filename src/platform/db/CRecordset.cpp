/*
 * Works on one table through SQLite by key: Requery reads just the keys that pass the filter, and
 * LoadCurrent fetches one full row at a time into the derived class's members. DoFieldExchange is
 * the single description of the columns, replayed to list, load, bind or reset them, so SQL text,
 * result columns and field parameters follow its order. Open comes first; a write is AddNew or
 * Edit, then changes to the members, then Update. The moves, inserts and deletes share the cursor
 * made of m_keys, m_pos and m_nLive.
 */
#include "platform/db/CRecordset.h"

#include "platform/text/Text.h"

#include <sqlite3.h>

#include <sstream>

// The column name is checked only when the WHERE clause is built, so a wrong one throws from Open,
// Requery or DeleteAll and not here.
DbFilter& DbFilter::Add(const std::string& column, Op op, DbValue value)
{
    m_terms.push_back(Term{column, op, std::move(value)});
    return *this;
}

// ---------------------------------------------------------------- exchange

void CFieldExchange::Column(const char* name, Kind kind, bool key)
{
    if (m_op == describe) m_columns->push_back(ColumnInfo{name, kind, key});
}

// Result columns count from 0, so the index is raised after use. Each load must raise it once, or
// later fields would read the wrong column.
int64_t CFieldExchange::LoadInt() { return sqlite3_column_int64(m_stmt, m_index++); }

void CFieldExchange::Key(const char* name, int32_t& v)
{
    switch (m_op) {
    case describe: Column(name, integer, true); break;
    case load: v = static_cast<int32_t>(LoadInt()); break;
    case bind: break;   // the engine numbers the key
    case reset: v = 0; break;
    }
}

void CFieldExchange::Field(const char* name, int32_t& v)
{
    switch (m_op) {
    case describe: Column(name, integer, false); break;
    case load: v = static_cast<int32_t>(LoadInt()); break;
    // Parameters count from 1, hence the raise before use. Key leaves the index alone when
    // binding, so the first field after it gets parameter 1.
    case bind: sqlite3_bind_int64(m_stmt, ++m_index, v); break;
    case reset: v = 0; break;
    }
}

void CFieldExchange::Field(const char* name, uint8_t& v)
{
    switch (m_op) {
    case describe: Column(name, integer, false); break;
    case load: v = static_cast<uint8_t>(LoadInt()); break;
    case bind: sqlite3_bind_int64(m_stmt, ++m_index, v); break;
    case reset: v = 0; break;
    }
}

void CFieldExchange::Field(const char* name, uint16_t& v)
{
    switch (m_op) {
    case describe: Column(name, integer, false); break;
    case load: v = static_cast<uint16_t>(LoadInt()); break;
    case bind: sqlite3_bind_int64(m_stmt, ++m_index, v); break;
    case reset: v = 0; break;
    }
}

void CFieldExchange::Field(const char* name, std::string& v)
{
    switch (m_op) {
    case describe: Column(name, text, false); break;
    case load: {
        // The text is fetched before its length, because the first call may convert the stored
        // value and the length must count the converted bytes. A NULL column loads as an empty
        // string.
        const unsigned char* p = sqlite3_column_text(m_stmt, m_index);
        int n = sqlite3_column_bytes(m_stmt, m_index);
        ++m_index;
        v.assign(p ? reinterpret_cast<const char*>(p) : "", p ? static_cast<size_t>(n) : 0);
        break;
    }
    case bind: sqlite3_bind_text(m_stmt, ++m_index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); break;
    case reset: v.clear(); break;
    }
}

void CFieldExchange::Field(const char* name, Bytes& v)
{
    switch (m_op) {
    case describe: Column(name, blob, false); break;
    case load: {
        const void* p = sqlite3_column_blob(m_stmt, m_index);
        int n = sqlite3_column_bytes(m_stmt, m_index);
        ++m_index;
        const uint8_t* b = static_cast<const uint8_t*>(p);
        if (b && n > 0) v.assign(b, b + n);
        else v.clear();
        break;
    }
    case bind:
        // A zero-length blob, never NULL, so that an empty value reads back empty.
        sqlite3_bind_blob(m_stmt, ++m_index, v.empty() ? "" : static_cast<const void*>(v.data()),
                          static_cast<int>(v.size()), SQLITE_TRANSIENT);
        break;
    case reset: v.clear(); break;
    }
}

// ---------------------------------------------------------------- record set

CRecordset::CRecordset(CDatabase* db) : m_pDatabase(db) {}

CRecordset::~CRecordset() { Close(); }

// Asks for the columns on first use and keeps them; the constructor could not yet reach the
// derived DoFieldExchange.
const std::vector<CFieldExchange::ColumnInfo>& CRecordset::Columns()
{
    if (m_columns.empty()) {
        CFieldExchange fx;
        fx.m_op = CFieldExchange::describe;
        fx.m_columns = &m_columns;
        DoFieldExchange(fx);
    }
    return m_columns;
}

// Ignores case but returns the set's own entry, so the spelling put into the SQL comes from
// DoFieldExchange and not from the caller.
const CFieldExchange::ColumnInfo& CRecordset::CheckColumn(const std::string& name)
{
    for (const auto& c : Columns())
        if (EqualsNoCase(c.name, name)) return c;
    throw CDbException(SQLITE_ERROR, CDbException::other,
                       std::string("Unknown field '") + name + "' in " + GetDefaultTable() + ".");
}

// Compiles on first use, then only rewinds and clears the bindings. Once the slot is filled `sql`
// is ignored, so a slot must serve a single text; inserts with and without a key therefore have
// separate slots.
sqlite3_stmt* CRecordset::Prepare(sqlite3_stmt*& slot, const std::string& sql)
{
    if (!slot) {
        int rc = sqlite3_prepare_v2(m_pDatabase->Handle(), sql.c_str(), -1, &slot, nullptr);
        if (rc != SQLITE_OK) {
            slot = nullptr;
            m_pDatabase->Throw(rc);
        }
    } else {
        sqlite3_reset(slot);
        sqlite3_clear_bindings(slot);
    }
    return slot;
}

// Placeholders follow the order of the terms, which BindFilter repeats. An eq term on Type and a
// ge term on Size give WHERE "Type" = ? AND "Size" >= ?; no terms give an empty string and so
// select the whole table.
std::string CRecordset::WhereClause()
{
    // Indexed by DbFilter::Op, so the order must match that enum.
    static const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
    std::string s;
    for (const auto& t : m_filter.Terms()) {
        const auto& c = CheckColumn(t.column);
        s += s.empty() ? " WHERE " : " AND ";
        s += "\"" + c.name + "\" " + ops[t.op] + " ?";
    }
    return s;
}

void CRecordset::BindFilter(sqlite3_stmt* st, int first)
{
    int i = first;
    for (const auto& t : m_filter.Terms()) {
        if (auto p = std::get_if<int64_t>(&t.value)) sqlite3_bind_int64(st, i, *p);
        else if (auto s = std::get_if<std::string>(&t.value))
            sqlite3_bind_text(st, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else {
            const Bytes& b = std::get<Bytes>(t.value);
            // An empty vector may have a null data pointer, which SQLite would bind as NULL, and a
            // comparison with NULL matches no row.
            sqlite3_bind_blob(st, i, b.empty() ? "" : static_cast<const void*>(b.data()),
                              static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
        ++i;
    }
}

// With the key ID, the sort "Name DESC, [Code]" becomes ORDER BY "Name" DESC, "Code", "ID". Empty
// parts between commas are skipped; an unknown column, a direction other than ASC or DESC, or a
// third word throws.
std::string CRecordset::OrderClause()
{
    std::string out;
    std::stringstream in(m_strSort);
    std::string part;
    while (std::getline(in, part, ',')) {
        std::stringstream words(part);
        std::string name, dir, extra;
        words >> name >> dir >> extra;
        if (name.empty()) continue;
        if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
        const auto& c = CheckColumn(name);
        bool desc = false;
        if (EqualsNoCase(dir, "DESC")) desc = true;
        else if (!dir.empty() && !EqualsNoCase(dir, "ASC"))
            throw CDbException(SQLITE_ERROR, CDbException::other, "Invalid sort '" + m_strSort + "'.");
        if (!extra.empty()) throw CDbException(SQLITE_ERROR, CDbException::other, "Invalid sort '" + m_strSort + "'.");
        out += out.empty() ? " ORDER BY " : ", ";
        out += "\"" + c.name + "\"" + (desc ? " DESC" : "");
    }
    // Rows that sort alike keep the order in which they were added.
    const std::string key = Columns().front().name;
    out += out.empty() ? " ORDER BY " : ", ";
    out += "\"" + key + "\"";
    return out;
}

void CRecordset::Open()
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw CDbException(SQLITE_MISUSE, CDbException::other, "The database is not open.");
    if (Columns().empty() || !Columns().front().key)
        throw CDbException(SQLITE_MISUSE, CDbException::other, "A record set needs its key as the first field.");
    if (!m_bOpen) {
        m_pDatabase->Attach(this);
        // Set before Requery, which would otherwise call back into Open without end. If the query
        // throws, the set stays open and attached.
        m_bOpen = true;
    }
    Requery();
}

void CRecordset::Finalize()
{
    for (sqlite3_stmt** s : {&m_stRow, &m_stInsert, &m_stInsertKey, &m_stUpdate, &m_stDelete}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

// Must call no virtual method, since the destructor runs it after the derived part is gone.
// Filter, sort and column list stay for a later Open.
void CRecordset::Close()
{
    if (!m_bOpen) return;
    Finalize();
    if (m_pDatabase) m_pDatabase->Detach(this);
    m_bOpen = false;
    m_mode = Mode::none;
    m_keys.clear();
    m_nLive = 0;
    m_pos = 0;
}

// Reads the matching keys in one go, so rows added elsewhere show up only after another Requery. A
// pending AddNew or Edit is dropped.
void CRecordset::Requery()
{
    if (!m_bOpen) return Open();
    m_mode = Mode::none;
    const auto& cols = Columns();
    std::string sql = "SELECT \"" + cols.front().name + "\" FROM \"" + GetDefaultTable() + "\"" + WhereClause() +
                      OrderClause();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_pDatabase->Handle(), sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) m_pDatabase->Throw(rc);
    BindFilter(st, 1);
    m_keys.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) m_keys.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        m_keys.clear();
        m_nLive = 0;
        m_pDatabase->Throw(rc);
    }
    m_nLive = static_cast<long>(m_keys.size());
    m_pos = -1;
    MoveNext();
}

bool CRecordset::IsEOF() const { return !m_bOpen || m_pos >= static_cast<long>(m_keys.size()); }
// A set with no live rows is at BOF wherever m_pos stands. After its only row is deleted m_pos is
// still 0 and IsEOF is false, so this test is what makes Edit and Delete refuse.
bool CRecordset::IsBOF() const { return !m_bOpen || m_pos < 0 || m_nLive == 0; }
long CRecordset::GetRecordCount() const { return m_bOpen ? m_nLive : 0; }

void CRecordset::SetFieldsNull()
{
    CFieldExchange fx;
    fx.m_op = CFieldExchange::reset;
    DoFieldExchange(fx);
}

// Fetches the row at m_pos, going forward over keys whose row is gone. With keys 5, 6, 7 and row 6
// deleted through another set, MoveNext from 5 marks 6 as 0, lowers the live count from 3 to 2 and
// lands on 7. When no row is left the members are reset.
void CRecordset::LoadCurrent()
{
    if (m_rowSql.empty()) {
        const auto& cols = Columns();
        m_rowSql = "SELECT ";
        for (size_t i = 0; i < cols.size(); ++i) m_rowSql += (i ? ", \"" : "\"") + cols[i].name + "\"";
        m_rowSql += std::string(" FROM \"") + GetDefaultTable() + "\" WHERE \"" + cols.front().name + "\" = ?1";
    }
    // Rows deleted by another set since the query are passed over.
    while (m_pos >= 0 && m_pos < static_cast<long>(m_keys.size())) {
        if (m_keys[m_pos] != 0) {
            sqlite3_stmt* st = Prepare(m_stRow, m_rowSql);
            sqlite3_bind_int64(st, 1, m_keys[m_pos]);
            int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                CFieldExchange fx;
                fx.m_op = CFieldExchange::load;
                fx.m_stmt = st;
                DoFieldExchange(fx);
                // Comes after the exchange, since the reset invalidates SQLite's text and blob
                // pointers. It also ends the read, which would otherwise stay open.
                sqlite3_reset(st);
                return;
            }
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) m_pDatabase->Throw(rc);
            m_keys[m_pos] = 0;
            --m_nLive;
        }
        ++m_pos;
    }
    SetFieldsNull();
}

void CRecordset::MoveFirst()
{
    m_mode = Mode::none;
    m_pos = 0;
    LoadCurrent();
}

void CRecordset::MoveNext()
{
    m_mode = Mode::none;
    if (m_pos < static_cast<long>(m_keys.size())) ++m_pos;
    LoadCurrent();
}

// Keys marked 0 are skipped here, because LoadCurrent would pass over them forwards and return to
// the row just left.
void CRecordset::MovePrev()
{
    m_mode = Mode::none;
    --m_pos;
    while (m_pos >= 0 && m_keys[m_pos] == 0) --m_pos;
    if (m_pos < 0) {
        m_pos = -1;
        SetFieldsNull();
        return;
    }
    LoadCurrent();
}

void CRecordset::MoveLast()
{
    m_mode = Mode::none;
    m_pos = static_cast<long>(m_keys.size()) - 1;
    while (m_pos >= 0 && m_keys[m_pos] == 0) --m_pos;
    if (m_pos < 0) {
        m_pos = static_cast<long>(m_keys.size());
        SetFieldsNull();
        return;
    }
    LoadCurrent();
}

// m_pos stays put, so CancelUpdate can reload the former row. SetNewKey counts only when called
// after this, which clears the key; 0 leaves the numbering to SQLite.
void CRecordset::AddNew()
{
    if (!m_bOpen) throw CDbException(SQLITE_MISUSE, CDbException::other, "The record set is not open.");
    SetFieldsNull();
    m_newKey = 0;
    m_mode = Mode::add;
}

void CRecordset::Edit()
{
    if (IsEOF() || IsBOF()) throw CDbException(SQLITE_MISUSE, CDbException::other, "No current record.");
    m_mode = Mode::edit;
}

void CRecordset::CancelUpdate()
{
    if (m_mode == Mode::none) return;
    m_mode = Mode::none;
    LoadCurrent();
}

// The mode is cleared only after SQLite accepts the statement, so a failed write can be corrected
// and repeated, or cancelled.
void CRecordset::Update()
{
    const auto& cols = Columns();
    if (m_mode == Mode::add) {
        const bool withKey = m_newKey != 0;
        std::string names, marks;
        for (size_t i = 1; i < cols.size(); ++i) {
            names += (i > 1 ? ", \"" : "\"") + cols[i].name + "\"";
            marks += i > 1 ? ", ?" : "?";
        }
        if (withKey) {
            names += ", \"" + cols.front().name + "\"";
            marks += ", ?";
        }
        sqlite3_stmt* st = Prepare(withKey ? m_stInsertKey : m_stInsert, std::string("INSERT INTO \"") +
                                       GetDefaultTable() + "\" (" + names + ") VALUES (" + marks + ")");
        CFieldExchange fx;
        fx.m_op = CFieldExchange::bind;
        fx.m_stmt = st;
        DoFieldExchange(fx);
        // The key was named last, so it takes the last parameter: with four columns the fields
        // bind 1 to 3 and the key 4.
        if (withKey) sqlite3_bind_int64(st, static_cast<int>(cols.size()), m_newKey);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) m_pDatabase->Throw(rc);
        m_mode = Mode::none;
        // The new row goes to the end of the list, whatever the filter and sort say, until the
        // next Requery. LoadCurrent then reads it back, which fills in the key member.
        m_keys.push_back(sqlite3_last_insert_rowid(m_pDatabase->Handle()));
        ++m_nLive;
        m_pos = static_cast<long>(m_keys.size()) - 1;
        LoadCurrent();
    } else if (m_mode == Mode::edit) {
        std::string sets;
        for (size_t i = 1; i < cols.size(); ++i) sets += (i > 1 ? ", \"" : "\"") + cols[i].name + "\" = ?";
        sqlite3_stmt* st = Prepare(m_stUpdate, std::string("UPDATE \"") + GetDefaultTable() + "\" SET " + sets +
                                                   " WHERE \"" + cols.front().name + "\" = ?");
        CFieldExchange fx;
        fx.m_op = CFieldExchange::bind;
        fx.m_stmt = st;
        DoFieldExchange(fx);
        // Taken from m_keys and not from the member, so a changed key member cannot send the
        // update to another row.
        sqlite3_bind_int64(st, static_cast<int>(cols.size()), m_keys[m_pos]);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) m_pDatabase->Throw(rc);
        m_mode = Mode::none;
    } else {
        throw CDbException(SQLITE_MISUSE, CDbException::other, "Update without AddNew or Edit.");
    }
}

void CRecordset::Delete()
{
    if (IsEOF() || IsBOF()) throw CDbException(SQLITE_MISUSE, CDbException::other, "No current record.");
    const auto& cols = Columns();
    sqlite3_stmt* st = Prepare(m_stDelete, std::string("DELETE FROM \"") + GetDefaultTable() + "\" WHERE \"" +
                                               cols.front().name + "\" = ?1");
    sqlite3_bind_int64(st, 1, m_keys[m_pos]);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) m_pDatabase->Throw(rc);
    // Marked instead of erased, so positions do not shift. The members keep the deleted row's
    // values until the next move.
    m_keys[m_pos] = 0;
    --m_nLive;
    m_mode = Mode::none;
}

// Deletes by the filter and not by m_keys, so rows that came to match since the last query go too.
// The result leaves out rows removed by triggers or cascades.
long CRecordset::DeleteAll()
{
    if (!m_bOpen) throw CDbException(SQLITE_MISUSE, CDbException::other, "The record set is not open.");
    std::string sql = std::string("DELETE FROM \"") + GetDefaultTable() + "\"" + WhereClause();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_pDatabase->Handle(), sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) m_pDatabase->Throw(rc);
    BindFilter(st, 1);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) m_pDatabase->Throw(rc);
    long n = sqlite3_changes(m_pDatabase->Handle());
    Requery();
    return n;
}

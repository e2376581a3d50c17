/*
 * Reads a Jet file's tables through libmdb and turns each fetched row into pairs of column name
 * and value. Open checks the file's header and loads the catalog, OpenTable binds one buffer to
 * each column, and NextRow has libmdb fill those buffers and converts them by column type. The
 * calls go in that order, NextRow being repeated until it returns false. One table is open at a
 * time: its definition and buffers live in Impl beside the file handle and are released before it.
 */
#include "platform/db/CJetReader.h"

#include "platform/archive/CMemFile.h"
#include "platform/text/Text.h"

#include <mdbtools.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

void CImportRow::Set(const std::string& column, DbValue value) { m_values.emplace_back(column, std::move(value)); }

// Set appends without looking for an equal name, so when a name occurs twice the first value is
// found. The pointer leads into the row and is good only until the row changes.
const DbValue* CImportRow::Get(const std::string& column) const
{
    for (const auto& [name, value] : m_values)
        if (EqualsNoCase(name, column)) return &value;
    return nullptr;
}

// Text is read as far as it is a decimal number: "12abc" gives 12, while "abc" and the empty text
// give `otherwise`, as a binary value does.
int64_t CImportRow::GetInt(const std::string& column, int64_t otherwise) const
{
    const DbValue* v = Get(column);
    if (!v) return otherwise;
    if (auto i = std::get_if<int64_t>(v)) return *i;
    if (auto s = std::get_if<std::string>(v)) {
        char* end = nullptr;
        long long n = std::strtoll(s->c_str(), &end, 10);
        return end != s->c_str() ? n : otherwise;
    }
    return otherwise;
}

std::string CImportRow::GetText(const std::string& column) const
{
    const DbValue* v = Get(column);
    if (!v) return {};
    if (auto s = std::get_if<std::string>(v)) return *s;
    if (auto i = std::get_if<int64_t>(v)) return std::to_string(*i);
    const Bytes& b = std::get<Bytes>(*v);
    return std::string(b.begin(), b.end());
}

// An integer gives no bytes, unlike GetText, which returns its digits.
Bytes CImportRow::GetBytes(const std::string& column) const
{
    const DbValue* v = Get(column);
    if (!v) return {};
    if (auto b = std::get_if<Bytes>(v)) return *b;
    if (auto s = std::get_if<std::string>(v)) return Bytes(s->begin(), s->end());
    return {};
}

bool IsJetDatabaseFile(const std::string& path)
{
    // Only a regular file is read: a pipe would block the read, a device feed it for ever.
    Bytes bytes;
    try {
        bytes = ReadFileHead(path, 20);
    } catch (const CFileException&) {
        return false;
    }
    // The comparisons below reach byte 18 (4 + 15 bytes), so a shorter head must be turned away
    // first.
    if (bytes.size() < 20) return false;
    const char* head = reinterpret_cast<const char*>(bytes.data());
    return head[0] == 0 && head[1] == 1 && head[2] == 0 && head[3] == 0 &&
           (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0);
}

struct CJetReader::Impl {
    MdbHandle* mdb = nullptr;
    MdbTableDef* table = nullptr;
    // Both vectors hold one entry per column. libmdb keeps pointers to the buffers and to the
    // elements of `lengths`, so neither vector may be resized while the table is bound.
    std::vector<char*> buffers;
    std::vector<int> lengths;

    void CloseTable()
    {
        for (char* b : buffers) g_free(b);
        buffers.clear();
        lengths.clear();
        if (table) mdb_free_tabledef(table);
        table = nullptr;
    }
};

CJetReader::CJetReader() : m(std::make_unique<Impl>()) {}
CJetReader::~CJetReader() { Close(); }

void CJetReader::Open(const std::string& path)
{
    Close();
    if (!IsJetDatabaseFile(path))
        throw CDbException(SQLITE_NOTADB, CDbException::notDatabase, "'" + path + "' is not a Jet database.");
    m->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    // A failed catalog read leaves an open handle; Close releases it, and also copes with a null
    // one.
    if (!m->mdb || !mdb_read_catalog(m->mdb, MDB_TABLE)) {
        Close();
        throw CDbException(SQLITE_CORRUPT, CDbException::damaged, "The Jet database '" + path + "' cannot be read.");
    }
    // Booleans then arrive as "1" or "0". As words they would have no digits for NextRow to parse,
    // and would all become 0.
    mdb_set_boolean_fmt_numbers(m->mdb);
}

void CJetReader::Close()
{
    if (!m) return;
    m->CloseTable();
    if (m->mdb) mdb_close(m->mdb);
    m->mdb = nullptr;
}

bool CJetReader::HasTable(const std::string& name)
{
    if (!m->mdb) return false;
    for (unsigned i = 0; i < m->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && EqualsNoCase(e->object_name, name)) return true;
    }
    return false;
}

void CJetReader::OpenTable(const std::string& name)
{
    m->CloseTable();
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; m->mdb && i < m->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m->mdb->catalog, i));
        // No break here: of several names that differ only in case, the last in the catalog is
        // opened.
        if (e->object_type == MDB_TABLE && EqualsNoCase(e->object_name, name)) entry = e;
    }
    if (!entry) throw CDbException(SQLITE_ERROR, CDbException::other, "The Jet database has no table '" + name + "'.");
    m->table = mdb_read_table(entry);
    if (!m->table || !mdb_read_columns(m->table) || mdb_rewind_table(m->table) != 0) {
        m->CloseTable();
        throw CDbException(SQLITE_CORRUPT, CDbException::damaged, "The Jet table '" + name + "' cannot be read.");
    }
    unsigned n = m->table->num_cols;
    m->buffers.assign(n, nullptr);
    m->lengths.assign(n, 0);
    for (unsigned c = 0; c < n; ++c) {
        // One zeroed byte more than bind_size, the most NextRow takes from a buffer. libmdb counts
        // columns from 1, hence c + 1.
        m->buffers[c] = static_cast<char*>(g_malloc0(m->mdb->bind_size + 1));
        mdb_bind_column(m->table, static_cast<int>(c + 1), m->buffers[c], &m->lengths[c]);
    }
}

bool CJetReader::NextRow(CImportRow& row)
{
    row.Clear();
    if (!m->table || !mdb_fetch_row(m->table)) return false;
    for (unsigned c = 0; c < m->table->num_cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(m->table->columns, c));
        const char* buf = m->buffers[c];
        // Kept within the buffer: a length of -1 becomes 0, and one above bind_size is cut to it.
        size_t len = static_cast<size_t>(std::max(0, m->lengths[c]));
        len = std::min(len, static_cast<size_t>(m->mdb->bind_size));
        switch (col->col_type) {
        case MDB_BOOL:
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT: {
            std::string text(buf, len);
            char* end = nullptr;
            long long v = std::strtoll(text.c_str(), &end, 10);
            // A column without digits, such as an empty one, becomes 0 and is still set, so GetInt
            // returns 0 for it and not the caller's `otherwise`.
            row.Set(col->name, static_cast<int64_t>(end != text.c_str() ? v : 0));
            break;
        }
        case MDB_BINARY: row.Set(col->name, Bytes(buf, buf + len)); break;
        case MDB_OLE: {
            size_t size = 0;
            // The bound buffer does not hold the whole object, so libmdb reads it into memory of
            // its own, which g_free releases below. A value above kMaxBinary (1,048,576 bytes) is
            // stored as empty bytes, so the column stays in the row.
            void* p = len ? mdb_ole_read_full(m->mdb, col, &size) : nullptr;
            if (p && size <= kMaxBinary) row.Set(col->name, Bytes(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + size));
            else row.Set(col->name, Bytes{});
            g_free(p);
            break;
        }
        case MDB_TEXT:
        case MDB_MEMO: row.Set(col->name, Utf8ToCp1252(std::string_view(buf, len))); break;
        default: row.Set(col->name, std::string(buf, len)); break;
        }
    }
    return true;
}

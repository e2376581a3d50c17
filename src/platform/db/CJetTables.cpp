/*
 * Reads chosen tables of a Jet file in a child process and then serves them from memory.
 * ReadJetFile has the child run WriteTables, which sends the rows as a tagged byte stream; Parse
 * rebuilds them in the parent as a CJetTables. HasTable, OpenTable and NextRow then work on that
 * copy without touching the file, so a crash of libmdb ends the child and not the program.
 * WriteTables and Parse must agree on the stream byte for byte.
 */
#include "platform/db/CJetTables.h"

#include "platform/process/ChildWriter.h"
#include "platform/process/IsolatedChild.h"
#include "platform/text/Text.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Handed out by mutable reference: a change made through it is seen by later callers throughout
// the process.
JetReadLimits& DefaultJetReadLimits()
{
    static JetReadLimits limits;
    return limits;
}

bool CJetTables::HasTable(const std::string& name)
{
    for (const Table& t : m_tables)
        if (EqualsNoCase(t.name, name)) return true;
    return false;
}

// m_current points into m_tables, which must therefore stay as it is while rows are read. Opening
// the same table again starts over at its first row.
void CJetTables::OpenTable(const std::string& name)
{
    m_current = nullptr;
    m_next = 0;
    for (const Table& t : m_tables)
        if (EqualsNoCase(t.name, name)) m_current = &t;
    if (!m_current) throw CDbException(SQLITE_ERROR, CDbException::other, "The Jet database has no table '" + name + "'.");
}

bool CJetTables::NextRow(CImportRow& row)
{
    row.Clear();
    if (!m_current || m_next >= m_current->rows.size()) return false;
    // Copied and not moved, so that the table can be read again after another OpenTable.
    row = m_current->rows[m_next++];
    return true;
}

namespace {
// The stream from the child: a tag byte, then its fields.
enum Tag : uint8_t { kTable = 'T', kRow = 'R', kDone = 'D' };
enum ValueType : uint8_t { kInt = 0, kText = 1, kBinary = 2 };

// Runs in the child and returns its exit status: 0 only when everything up to the closing kDone
// was flushed.
int WriteTables(int fd, const std::string& path, const std::vector<std::string>& tables)
{
    int status = 1;
    try {
        ChildWriter out(fd);
        CJetReader reader;
        reader.Open(path);
        for (const std::string& name : tables) {
            // A table the file lacks is left out of the stream, so HasTable is false for it in the
            // result and the caller decides whether that matters.
            if (!reader.HasTable(name)) continue;
            reader.OpenTable(name);
            out.U8(kTable);
            out.Data(name.data(), name.size());
            CImportRow row;
            while (reader.NextRow(row)) {
                out.U8(kRow);
                // The number of values goes first, since a row has no end mark of its own.
                out.U32(static_cast<uint32_t>(row.Size()));
                for (size_t i = 0; i < row.Size(); ++i) {
                    const auto& [column, value] = row.At(i);
                    out.Data(column.data(), column.size());
                    if (auto n = std::get_if<int64_t>(&value)) {
                        out.U8(kInt);
                        out.I64(*n);
                    } else if (auto s = std::get_if<std::string>(&value)) {
                        out.U8(kText);
                        out.Data(s->data(), s->size());
                    } else {
                        const Bytes& b = std::get<Bytes>(value);
                        out.U8(kBinary);
                        out.Data(b.data(), b.size());
                    }
                }
                if (!out.FlushWhenFull()) return 1;
            }
        }
        // Tells a complete stream from one that broke off between two rows, which would otherwise
        // look the same.
        out.U8(kDone);
        status = out.Flush() ? 0 : 1;
    } catch (...) {
        // The exception's text is lost here; the parent learns only that the child failed.
        status = 1;
    }
    return status;
}

// Takes fields off the front of the stream. Each read first compares its size with what is left,
// so m_pos never passes the end and the subtraction cannot wrap. A false return means the stream
// is too short.
class Reader {
public:
    Reader(const Bytes& b) : m_b(b) {}
    bool AtEnd() const { return m_pos >= m_b.size(); }
    bool U8(uint8_t& v)
    {
        if (m_b.size() - m_pos < 1) return false;
        v = m_b[m_pos++];
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (m_b.size() - m_pos < 4) return false;
        v = 0;
        // Lowest byte first: 01 02 00 00 gives 1 + 2 * 256 = 513.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_b[m_pos++]) << (8 * i);
        return true;
    }
    bool I64(int64_t& v)
    {
        if (m_b.size() - m_pos < 8) return false;
        // Put together unsigned, so that the top byte may set the sign bit: eight bytes of FF give
        // -1.
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(m_b[m_pos++]) << (8 * i);
        v = static_cast<int64_t>(u);
        return true;
    }
    template <class T>
    bool Data(T& out)
    {
        uint32_t n = 0;
        // Checked before anything is allocated: a length of 4,000,000,000 with 10 bytes left is
        // refused at once.
        if (!U32(n) || m_b.size() - m_pos < n) return false;
        out.assign(m_b.begin() + static_cast<std::ptrdiff_t>(m_pos), m_b.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
        m_pos += n;
        return true;
    }

private:
    const Bytes& m_b;
    size_t m_pos = 0;
};

// Rows belong to the table named last before them. On false, `out` may hold part of the tables and
// is to be discarded.
bool Parse(const Bytes& stream, CJetTables& out)
{
    Reader r(stream);
    for (;;) {
        uint8_t tag = 0;
        if (!r.U8(tag)) return false;
        // Bytes after the end mark make the stream invalid too.
        if (tag == kDone) return r.AtEnd();
        if (tag == kTable) {
            CJetTables::Table t;
            if (!r.Data(t.name)) return false;
            out.m_tables.push_back(std::move(t));
            continue;
        }
        if (tag != kRow || out.m_tables.empty()) return false;
        uint32_t n = 0;
        if (!r.U32(n)) return false;
        CImportRow row;
        // The count is not used to reserve memory; one that is too high simply runs out of stream
        // and fails.
        for (uint32_t i = 0; i < n; ++i) {
            std::string column;
            uint8_t type = 0;
            if (!r.Data(column) || !r.U8(type)) return false;
            if (type == kInt) {
                int64_t v = 0;
                if (!r.I64(v)) return false;
                row.Set(column, v);
            } else if (type == kText) {
                std::string s;
                if (!r.Data(s)) return false;
                row.Set(column, std::move(s));
            } else if (type == kBinary) {
                Bytes b;
                if (!r.Data(b)) return false;
                row.Set(column, std::move(b));
            } else {
                return false;
            }
        }
        out.m_tables.back().rows.push_back(std::move(row));
    }
}
} // namespace

CJetTables ReadJetFile(const std::string& path, const std::vector<std::string>& tables, const JetReadLimits& limits,
                       const std::function<void()>& whileWaiting)
{
    // Checked before a child is started, so that a file of another kind is reported as notDatabase
    // and not as damaged.
    if (!IsJetDatabaseFile(path))
        throw CDbException(SQLITE_NOTADB, CDbException::notDatabase, "'" + path + "' is not a Jet database.");
    const CDbException damaged(SQLITE_CORRUPT, CDbException::damaged,
                               "'" + path + "' could not be read: the file is damaged.");
    ChildLimits childLimits;
    childLimits.seconds = limits.seconds;
    childLimits.memoryBytes = limits.memoryBytes;
    childLimits.outputBytes = limits.outputBytes;
    Bytes stream;
    const ChildOutcome outcome = RunIsolatedChild(
        [&](int fd) { return WriteTables(fd, path, tables); }, childLimits, whileWaiting, stream);
    if (outcome == ChildOutcome::couldNotStart)
        throw CDbException(SQLITE_IOERR, CDbException::ioError, "'" + path + "' could not be read: " + std::strerror(errno));
    // Whatever else kept the child from finishing is reported as damage, as is a stream that does
    // not parse.
    if (outcome != ChildOutcome::finished) throw damaged;
    CJetTables result;
    if (!Parse(stream, result)) throw damaged;
    return result;
}

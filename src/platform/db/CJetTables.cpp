#include "platform/db/CJetTables.h"

#include "platform/text/Text.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define JY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JY_ADDRESS_SANITIZER 1
#endif
#endif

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
    row = m_current->rows[m_next++];
    return true;
}

namespace {
// The stream from the child: a tag byte, then its fields.
enum Tag : uint8_t { kTable = 'T', kRow = 'R', kDone = 'D' };
enum ValueType : uint8_t { kInt = 0, kText = 1, kBinary = 2 };

class Writer {
public:
    explicit Writer(int fd) : m_fd(fd) {}
    void U8(uint8_t v) { m_buf.push_back(v); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_buf.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I64(int64_t v)
    {
        const auto u = static_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) m_buf.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void Data(const void* p, size_t n)
    {
        U32(static_cast<uint32_t>(n));
        const auto* b = static_cast<const uint8_t*>(p);
        m_buf.insert(m_buf.end(), b, b + n);
    }
    bool Flush(bool always = false)
    {
        if (!always && m_buf.size() < (1u << 16)) return true;
        size_t done = 0;
        while (done < m_buf.size()) {
            ssize_t w = ::write(m_fd, m_buf.data() + done, m_buf.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<size_t>(w);
        }
        m_buf.clear();
        return true;
    }

private:
    int m_fd;
    Bytes m_buf;
};

[[noreturn]] void RunChild(int fd, const std::string& path, const std::vector<std::string>& tables,
                           const JetReadLimits& limits, size_t addressSpace)
{
    // libmdb warns on stderr for every fault it meets, millions of times on
    // some files: nothing of the child reaches the terminal.
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    rlimit cpu{limits.seconds + 1, limits.seconds + 2};
    ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef JY_ADDRESS_SANITIZER
    // The sanitizer reserves far more address space than it uses; its builds
    // rely on the parent's watch of the resident size alone.
    rlimit as{addressSpace + limits.memoryBytes, addressSpace + limits.memoryBytes};
    ::setrlimit(RLIMIT_AS, &as);
#endif
    int status = 1;
    try {
        Writer out(fd);
        CJetReader reader;
        reader.Open(path);
        for (const std::string& name : tables) {
            if (!reader.HasTable(name)) continue;
            reader.OpenTable(name);
            out.U8(kTable);
            out.Data(name.data(), name.size());
            CImportRow row;
            while (reader.NextRow(row)) {
                out.U8(kRow);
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
                if (!out.Flush()) ::_exit(1);
            }
        }
        out.U8(kDone);
        status = out.Flush(true) ? 0 : 1;
    } catch (...) {
        status = 1;
    }
    ::_exit(status);
}

// Resident and total size of a process, in bytes (0 when unknown).
std::pair<size_t, size_t> MemoryOf(const std::string& statm)
{
    std::ifstream f(statm);
    size_t total = 0, resident = 0;
    f >> total >> resident;
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return {resident * page, total * page};
}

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
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_b[m_pos++]) << (8 * i);
        return true;
    }
    bool I64(int64_t& v)
    {
        if (m_b.size() - m_pos < 8) return false;
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(m_b[m_pos++]) << (8 * i);
        v = static_cast<int64_t>(u);
        return true;
    }
    template <class T>
    bool Data(T& out)
    {
        uint32_t n = 0;
        if (!U32(n) || m_b.size() - m_pos < n) return false;
        out.assign(m_b.begin() + static_cast<std::ptrdiff_t>(m_pos), m_b.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
        m_pos += n;
        return true;
    }

private:
    const Bytes& m_b;
    size_t m_pos = 0;
};

bool Parse(const Bytes& stream, CJetTables& out)
{
    Reader r(stream);
    for (;;) {
        uint8_t tag = 0;
        if (!r.U8(tag)) return false;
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
    if (!IsJetDatabaseFile(path))
        throw CDbException(SQLITE_NOTADB, CDbException::notDatabase, "'" + path + "' is not a Jet database.");
    const CDbException damaged(SQLITE_CORRUPT, CDbException::damaged,
                               "'" + path + "' could not be read: the file is damaged.");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw CDbException(SQLITE_IOERR, CDbException::ioError, "'" + path + "' could not be read: " + std::strerror(errno));
    const auto [ownResident, ownTotal] = MemoryOf("/proc/self/statm");
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw CDbException(SQLITE_IOERR, CDbException::ioError, "'" + path + "' could not be read: " + std::strerror(err));
    }
    if (pid == 0) {
        ::close(fds[0]);
        RunChild(fds[1], path, tables, limits, ownTotal);
    }
    ::close(fds[1]);

    const std::string statm = "/proc/" + std::to_string(pid) + "/statm";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    Bytes stream;
    bool failed = false;
    char buf[1 << 16];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) {
            failed = true;
            break;
        }
        if (ready > 0) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n == 0) break;
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                failed = true;
                break;
            }
            if (n > 0) stream.insert(stream.end(), buf, buf + n);
        }
        if (stream.size() > limits.outputBytes || std::chrono::steady_clock::now() > deadline) {
            failed = true;
            break;
        }
        const size_t resident = MemoryOf(statm).first;
        if (resident > ownResident + limits.memoryBytes) {
            failed = true;
            break;
        }
        if (whileWaiting) whileWaiting();
    }
    ::close(fds[0]);
    if (failed) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw damaged;
    CJetTables result;
    if (!Parse(stream, result)) throw damaged;
    return result;
}

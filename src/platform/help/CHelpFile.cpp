#include "platform/help/CHelpFile.h"

#include "platform/process/ChildWriter.h"
#include "platform/process/IsolatedChild.h"

#include <chm_lib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {
std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What the child sends, per entry: u32 path length, path, u32 data length,
// data (a data length of 0xFFFFFFFF and no data for an entry past the
// entry limit); then a path length of 0xFFFFFFFF ends the stream.
constexpr uint32_t kEnd = 0xFFFFFFFFu;
constexpr uint32_t kTooLarge = 0xFFFFFFFFu;

struct ChildState {
    ChildWriter* out;
    size_t budget;
    size_t entryLimit;
    bool failed = false;
};

bool SendEntry(chmFile* h, chmUnitInfo* ui, ChildState& st)
{
    if (ui->length > st.entryLimit) {
        // Named, never expanded: the viewer says it cannot show it.
        const std::string path = ui->path;
        st.out->Data(path.data(), path.size());
        st.out->U32(kTooLarge);
        return st.out->Flush();
    }
    if (ui->length > st.budget) return false;
    Bytes data(static_cast<size_t>(ui->length));
    if (!data.empty()) {
        const LONGINT64 got = chm_retrieve_object(h, ui, data.data(), 0, static_cast<LONGINT64>(data.size()));
        if (got != static_cast<LONGINT64>(data.size())) return false;
    }
    st.budget -= data.size();
    const std::string path = ui->path;
    st.out->Data(path.data(), path.size());
    st.out->Data(data.data(), data.size());
    return st.out->Flush();
}

int OnEntry(chmFile* h, chmUnitInfo* ui, void* context)
{
    auto& st = *static_cast<ChildState*>(context);
    const size_t n = std::strlen(ui->path);
    if (n == 0 || ui->path[n - 1] == '/') return CHM_ENUMERATOR_CONTINUE;
    if (!SendEntry(h, ui, st)) {
        st.failed = true;
        return CHM_ENUMERATOR_FAILURE;
    }
    return CHM_ENUMERATOR_CONTINUE;
}

int WriteEntries(int fd, const std::string& path, const CHelpFile::Limits& limits)
{
    int status = 1;
    try {
        chmFile* h = chm_open(path.c_str());
        if (h) {
            ChildWriter out(fd);
            ChildState st{&out, limits.contentBytes, limits.entryBytes};
            // The start page is named in the file's system record, a special entry.
            chmUnitInfo system{};
            if (chm_resolve_object(h, "/#SYSTEM", &system) == CHM_RESOLVE_SUCCESS && !SendEntry(h, &system, st))
                st.failed = true;
            if (!st.failed &&
                !chm_enumerate(h, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, OnEntry, &st))
                st.failed = true;
            chm_close(h);
            if (!st.failed) {
                out.U32(kEnd);
                status = out.Flush() ? 0 : 1;
            }
        }
    } catch (...) {
        status = 1;
    }
    return status;
}

bool ReadU32(const Bytes& b, size_t& pos, uint32_t& v)
{
    if (b.size() - pos < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[pos++]) << (8 * i);
    return true;
}

// The default topic of a "#SYSTEM" entry: after a 4-byte version, records
// of a 16-bit code, a 16-bit length and that many bytes; code 2 holds it.
std::string TopicOfSystem(const Bytes& sys)
{
    size_t pos = 4;
    while (pos + 4 <= sys.size()) {
        const unsigned code = sys[pos] | sys[pos + 1] << 8;
        const size_t len = sys[pos + 2] | sys[pos + 3] << 8;
        pos += 4;
        if (len > sys.size() - pos) break;
        if (code == 2) {
            std::string topic(reinterpret_cast<const char*>(sys.data() + pos), len);
            topic.resize(std::strlen(topic.c_str()));
            return topic;
        }
        pos += len;
    }
    return {};
}

bool IsPage(const std::string& lowerPath)
{
    auto ends = [&](const char* s) {
        const size_t n = std::strlen(s);
        return lowerPath.size() >= n && lowerPath.compare(lowerPath.size() - n, n, s) == 0;
    };
    return ends(".htm") || ends(".html");
}
} // namespace

CHelpFile::Result CHelpFile::Open(const std::string& path, const Limits& limits,
                                  const std::function<void()>& whileWaiting)
{
    m_entries.clear();
    m_tooLarge.clear();
    m_defaultTopic.clear();
    m_openError.clear();
    // Looked at through what is opened, without waiting on a FIFO: a file
    // that is there but no file is named as such, never taken for missing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return missing;
        m_openError = std::strerror(err);
        return unreadable;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (!regular) return notAFile;
    // The child reads the very file looked at (its descriptor survives the fork).
    std::string opened = "/proc/self/fd/" + std::to_string(fd);
    if (::access(opened.c_str(), R_OK) != 0) opened = path;

    ChildLimits childLimits;
    childLimits.seconds = limits.seconds;
    childLimits.memoryBytes = limits.memoryBytes;
    // Paths and lengths come on top of the content itself.
    childLimits.outputBytes = limits.contentBytes + (size_t(16) << 20);
    Bytes stream;
    if (RunIsolatedChild([&](int out) { return WriteEntries(out, opened, limits); }, childLimits, whileWaiting, stream) !=
        ChildOutcome::finished)
        return damaged;

    std::map<std::string, Bytes> entries;
    std::set<std::string> tooLarge;
    Bytes system;
    size_t pos = 0;
    for (;;) {
        uint32_t n = 0;
        if (!ReadU32(stream, pos, n)) return damaged;
        if (n == kEnd) break;
        if (stream.size() - pos < n) return damaged;
        std::string name(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                         stream.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        uint32_t len = 0;
        if (!ReadU32(stream, pos, len)) return damaged;
        if (len == kTooLarge) {
            if (name == "/#SYSTEM") return damaged;
            tooLarge.insert(Lower(name));
            continue;
        }
        if (stream.size() - pos < len) return damaged;
        Bytes data(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                   stream.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
        if (name == "/#SYSTEM")
            system = std::move(data);
        else
            entries[Lower(name)] = std::move(data);
    }
    if (pos != stream.size()) return damaged;

    std::string topic = TopicOfSystem(system);
    if (!topic.empty() && topic[0] != '/') topic = "/" + topic;
    // A start page too large to show makes the whole file one that cannot be shown.
    if (!topic.empty() && tooLarge.count(Lower(topic))) return damaged;
    if (topic.empty() || !entries.count(Lower(topic))) {
        topic.clear();
        for (const auto& [name, data] : entries)   // in path order: the first page
            if (IsPage(name)) {
                topic = name;
                break;
            }
    }
    // A file without a single page shows nothing: as good as damaged.
    if (topic.empty()) return damaged;
    m_entries = std::move(entries);
    m_tooLarge = std::move(tooLarge);
    m_defaultTopic = topic;
    return ok;
}

namespace {
std::string KeyOf(const std::string& path)
{
    std::string key = Lower(path);
    if (key.empty() || key[0] != '/') key = "/" + key;
    return key;
}
} // namespace

bool CHelpFile::IsTooLarge(const std::string& path) const { return m_tooLarge.count(KeyOf(path)) != 0; }

const Bytes* CHelpFile::Find(const std::string& path) const
{
    auto it = m_entries.find(KeyOf(path));
    return it == m_entries.end() ? nullptr : &it->second;
}

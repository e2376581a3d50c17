/*
 * Keeps pane marks in a small checksummed file beside a library's work copy. Write notes the
 * copy's device and inode, Encode packs them with the marks, and the bytes reach the record's name
 * through a synced ".part" file and a rename. ReadFor goes the other way: it reads a bounded
 * amount, Decode checks it, and the marks are handed out only when the owner noted in them matches
 * the present work copy. A damaged or foreign record yields nothing, not a part of its marks.
 */
#include "library/LibraryMarksRecord.h"

#include "platform/archive/CMemFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

// Layout, all numbers little-endian:
//   "JyMarks1"                       8 bytes
//   device, inode of the work copy   2 x u64
//   library file name                u16 length + bytes
//   last brand                       u8 0/1, then (1) u16 length + bytes
//   nodes                            u32 count, then count x (i32 BCMID, u8 0/1)
//   CRC-32 of everything before      u32

namespace LibraryMarksRecord {
std::function<void()> beforeSync;
}

// Works node by node: {5: on, 7: on} merged with {7: off} gives {5: on, 7: off}. An unset brand in
// `newer` leaves the present one.
void PaneMarks::Merge(const PaneMarks& newer)
{
    for (const auto& [id, on] : newer.expanded) expanded[id] = on;
    if (newer.lastBrand) lastBrand = newer.lastBrand;
}

namespace {
constexpr char kMagic[8] = {'J', 'y', 'M', 'a', 'r', 'k', 's', '1'};

uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // `0u - (crc & 1u)` is all ones when the low bit is set and 0 otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the low byte first whatever the machine's own order: 0x0102 in two bytes becomes 02 01.
void Put(Bytes& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Cut to kMaxText, which fits the two-byte length and is the most that Reader::Text accepts.
void PutText(Bytes& out, const std::string& s)
{
    const size_t n = std::min(s.size(), LibraryMarksRecord::kMaxText);
    Put(out, n, 2);
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Reads fields in order up to `end`, which Decode sets just before the checksum. Once a read
// fails, `ok` stays false and later reads give 0 or an empty text, so several fields can be read
// before one check.
struct Reader {
    const Bytes& b;
    size_t at = 0;
    size_t end;
    bool ok = true;
    uint64_t Get(int bytes)
    {
        // `at` never passes `end`, so the subtraction cannot wrap.
        if (!ok || end - at < size_t(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(b[at + i]) << (8 * i);
        at += size_t(bytes);
        return v;
    }
    std::string Text()
    {
        const size_t n = Get(2);
        if (!ok || n > LibraryMarksRecord::kMaxText || end - at < n) {
            ok = false;
            return {};
        }
        std::string s(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return s;
    }
};

[[noreturn]] void Fail(const std::string& path, int err)
{
    throw CFileException(err == ENOSPC ? CFileException::diskFull : CFileException::generic, path,
                         "Cannot write " + path + ": " + std::strerror(err));
}

// Failure is passed over silently: the new record already has its name by then.
void SyncFolder(const std::string& path)
{
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

namespace LibraryMarksRecord {

std::string PathFor(const std::string& workCopy) { return workCopy + ".marks"; }

Bytes Encode(const Owner& owner, const PaneMarks& marks)
{
    Bytes out(kMagic, kMagic + sizeof kMagic);
    Put(out, owner.dev, 8);
    Put(out, owner.ino, 8);
    PutText(out, owner.libraryFile);
    out.push_back(marks.lastBrand ? 1 : 0);
    if (marks.lastBrand) PutText(out, *marks.lastBrand);
    // The count goes ahead of the nodes, so the loop must write exactly that many; past the limit
    // the nodes with the highest ids are left out.
    const uint32_t count = uint32_t(std::min<size_t>(marks.expanded.size(), kMaxNodes));
    Put(out, count, 4);
    uint32_t written = 0;
    for (const auto& [id, on] : marks.expanded) {
        if (written++ == count) break;
        Put(out, uint32_t(id), 4);
        out.push_back(on ? 1 : 0);
    }
    // The checksum is computed before Put appends to `out`, so it covers all the bytes before
    // itself, the magic included.
    Put(out, Crc32(out.data(), out.size()), 4);
    return out;
}

// Sets `owner` only on success; on any failure the caller's value is untouched.
std::optional<PaneMarks> Decode(const Bytes& bytes, Owner& owner)
{
    // The lower bound of 12 bytes also keeps `size() - 4` from wrapping and puts the reader's
    // start within its end.
    if (bytes.size() < sizeof kMagic + 4 || bytes.size() > kMaxBytes) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    const size_t body = bytes.size() - 4;
    Reader r{bytes, sizeof kMagic, body};
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= uint32_t(bytes[body + i]) << (8 * i);
    if (stored != Crc32(bytes.data(), body)) return std::nullopt;
    Owner o;
    o.dev = r.Get(8);
    o.ino = r.Get(8);
    o.libraryFile = r.Text();
    PaneMarks marks;
    const uint64_t hasBrand = r.Get(1);
    if (hasBrand > 1) return std::nullopt;
    if (hasBrand) marks.lastBrand = r.Text();
    const uint64_t count = r.Get(4);
    // A node takes 5 bytes, so a count of 3 needs exactly 15 left. Checking before the loop keeps
    // a wrong count from driving it.
    if (!r.ok || count > kMaxNodes || (body - r.at) != count * 5) return std::nullopt;
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t id = int32_t(uint32_t(r.Get(4)));
        const uint64_t on = r.Get(1);
        if (on > 1) return std::nullopt;
        marks.expanded[id] = on != 0;
    }
    if (!r.ok || r.at != body) return std::nullopt;
    owner = std::move(o);
    return marks;
}

void Write(const std::string& workCopy, const std::string& libraryFile, const PaneMarks& marks)
{
    const std::string path = PathFor(workCopy);
    struct stat st {};
    // The identity is taken at the time of writing, so the work copy must already exist.
    if (::stat(workCopy.c_str(), &st) != 0) Fail(workCopy, errno);
    const Bytes bytes = Encode({libraryFile, uint64_t(st.st_dev), uint64_t(st.st_ino)}, marks);
    const std::string part = path + ".part";
    ::unlink(part.c_str());
    // O_EXCL and O_NOFOLLOW make this a file newly created here, not one or a link that appeared
    // after the unlink.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) Fail(path, errno);
    int err = 0;
    for (size_t done = 0; done < bytes.size() && !err;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : ENOSPC;
        else done += size_t(n);
    }
    if (!err && beforeSync) beforeSync();
    // The bytes must be on disk before the rename, or a power cut could leave the record's name on
    // incomplete data.
    if (!err && ::fdatasync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(part.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(part.c_str());
        Fail(path, err);
    }
    // The rename itself lasts only once the folder is synced.
    SyncFolder(path);
}

bool CanWrite(const std::string& workCopy)
{
    const std::string path = PathFor(workCopy);
    for (const std::string& name : {path, path + ".part"}) {
        struct stat st {};
        // An existing name must be a regular file; a missing one is fine only if the error is
        // ENOENT. lstat makes a link count as a link, so it is refused.
        if (::lstat(name.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT) return false;
    }
    const size_t slash = path.find_last_of('/');
    // Without a slash the folder is "."; for "/x.marks" the slash is at 0 and the folder is "/".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<PaneMarks> ReadFor(const std::string& workCopy, const std::string& libraryFile)
{
    const std::string path = PathFor(workCopy);
    Bytes bytes;
    try {
        uint64_t size = 0;
        bytes = ReadFileHead(path, kMaxBytes, &size);
        // `size` is the whole file's length, so a file longer than the limit is refused, not
        // judged by its head.
        if (size != bytes.size()) return std::nullopt;
    } catch (const CFileException&) {
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(workCopy.c_str(), &st) != 0) return std::nullopt;
    Owner owner;
    std::optional<PaneMarks> marks = Decode(bytes, owner);
    // All three must agree: a copy that was replaced under the same path has another inode, and
    // its old marks are not used.
    if (!marks || !(owner == Owner{libraryFile, uint64_t(st.st_dev), uint64_t(st.st_ino)})) return std::nullopt;
    return marks;
}

void Remove(const std::string& workCopy)
{
    const std::string path = PathFor(workCopy);
    struct stat st {};
    // Only a file of ours: never follows a link or empties a folder.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
}

} // namespace LibraryMarksRecord

#pragma once
// An in-memory file: the stream under every archive (project files are read
// into one and written out of one; undo snapshots live in one).
#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

#include <cstring>
#include <string>

#include <sys/types.h>

class QFile;

class CMemFile {
public:
    explicit CMemFile(size_t growBytes = 1024) : m_grow(growBytes ? growBytes : 1024) {}
    explicit CMemFile(Bytes data) : m_data(std::move(data)), m_size(m_data.size()) {}

    // Reads `data` where it lies, without a copy (an undo step reads a whole
    // snapshot); the bytes must outlive the file. A write first copies them
    // into a buffer of the file's own.
    static CMemFile View(const Bytes& data) { return CMemFile(data.data(), data.size()); }
    // An empty file that writes into `buffer`'s storage (its bytes are
    // overwritten): a snapshot taken where an old one lay needs neither a
    // fresh allocation nor its pages cleared.
    static CMemFile Over(Bytes buffer, size_t growBytes)
    {
        CMemFile f(growBytes);
        buffer.resize(buffer.capacity());
        f.m_data = std::move(buffer);
        return f;
    }

    void Write(const void* p, size_t n)
    {
        // The buffer runs ahead of the file's length, so a store is one copy.
        if (!m_view && n <= m_data.size() - m_pos) {
            if (n == 0) return;   // an empty buffer may have no storage at all
            std::memcpy(m_data.data() + m_pos, p, n);
            m_pos += n;
            if (m_pos > m_size) m_size = m_pos;
            return;
        }
        WriteSlow(p, n);
    }
    // Room for the next n bytes, which the caller fills at once; the
    // position moves past them. Valid until the next write.
    uint8_t* Extend(size_t n)
    {
        if (m_view || n > m_data.size() - m_pos) Grow(n);
        uint8_t* p = m_data.data() + m_pos;
        m_pos += n;
        if (m_pos > m_size) m_size = m_pos;
        return p;
    }
    // Bytes actually read.
    size_t Read(void* p, size_t n)
    {
        const size_t k = n < Remaining() ? n : Remaining();
        if (k) std::memcpy(p, Base() + m_pos, k);
        m_pos += k;
        return k;
    }
    // The next n bytes where they lie, and the position past them; n must
    // not exceed Remaining(). Valid until the next write.
    const uint8_t* Take(size_t n)
    {
        const uint8_t* p = Base() + m_pos;
        m_pos += n;
        return p;
    }
    // The next byte, without reading it; Remaining() must not be 0.
    const uint8_t* Peek() const { return Base() + m_pos; }
    void SeekToBegin() { m_pos = 0; }
    void Seek(size_t pos) { m_pos = pos < m_size ? pos : m_size; }
    size_t GetPosition() const { return m_pos; }
    size_t GetLength() const { return m_size; }
    size_t Remaining() const { return m_size - m_pos; }
    void SetLength(size_t n);
    // Room for n bytes without growing.
    void Reserve(size_t n)
    {
        Own();
        if (n > m_data.size()) m_data.resize(n);
    }
    const Bytes& Data() const
    {
        Own();
        m_data.resize(m_size);
        return m_data;
    }
    Bytes Detach();

private:
    CMemFile(const uint8_t* view, size_t n) : m_size(n), m_view(view ? view : reinterpret_cast<const uint8_t*>("")) {}
    const uint8_t* Base() const { return m_view ? m_view : m_data.data(); }
    // Turns a view into a file of its own bytes.
    void Own() const
    {
        if (!m_view) return;
        m_data.assign(m_view, m_view + m_size);
        m_view = nullptr;
    }
    void WriteSlow(const void* p, size_t n);
    // Room for n more bytes at the position.
    void Grow(size_t n);

    mutable Bytes m_data;    // at least m_size bytes; those past it are spare
    size_t m_size = 0;
    size_t m_pos = 0;
    size_t m_grow = 1024;
    mutable const uint8_t* m_view = nullptr;   // the bytes read when not the file's own
};

// What a name led to when a file was read or written through it: the file
// itself, and whether the name was a link then and the link's text. A save
// writes only while the name still leads there.
struct NamedFileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool link = false;
    std::string linkTarget;
    // The folder that holds the name: a folder put in its place (renamed,
    // or a link to another) makes the name lead elsewhere too.
    bool folderKnown = false;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    // The folder that holds the file itself, the name's links followed: a
    // link leads the save into that folder or nowhere (a folder on the way
    // swapped for a link to another makes the name lead elsewhere).
    bool fileFolderKnown = false;
    dev_t fileFolderDevice = 0;
    ino_t fileFolderInode = 0;
};

// The folder that holds `path` now, as a write with it checks it (known
// stays false, folderKnown is set): what a file dialog returned, so that
// the write lands in that folder or nowhere. Not known when the folder
// cannot be opened (the write then says why).
NamedFileIdentity FolderIdentity(const std::string& path);

// A write that finds its name leading to another file than the one read or
// last written: nothing was written. `what` says what changed on the way
// (the file, a link, the folder of the name or the one its link leads into).
class CFileChangedException : public CFileException {
public:
    explicit CFileChangedException(const std::string& path);
    CFileChangedException(const std::string& path, const std::string& what);
};

// What a write did beyond the bytes: the file it left under the name, and
// whether that file kept the group of the one it replaced.
struct WriteOutcome {
    NamedFileIdentity written;
    bool groupKept = true;
    gid_t oldGroup = 0;
    gid_t newGroup = 0;
};

// Whole-file helpers. Reading fails with CFileException: a file larger than
// `maxBytes` (each kind of file states its own bound; the default suits only
// small settings-like files), something that is not a regular file (a FIFO
// would block the reader for ever), or too little memory. Writing goes
// through a temporary file in the target's folder that is renamed over the
// target on success, so a failed write never destroys the previous file.
constexpr size_t kDefaultReadBytes = size_t(1) << 20;
// `identity`, when given, receives what the name led to as it was read.
Bytes ReadWholeFile(const std::string& path, size_t maxBytes = kDefaultReadBytes, NamedFileIdentity* identity = nullptr);
// At most the first `maxBytes` of a regular file, and in `fileSize` (when
// given) the whole file's length; fails as ReadWholeFile does.
Bytes ReadFileHead(const std::string& path, size_t maxBytes, uint64_t* fileSize = nullptr);
// What a reader of `path` says when an allocation fails.
std::string NoMemoryText(const std::string& path);
// False only for an existing path that is not a regular file (a FIFO, a
// device, a folder), which no reader may block on or read without end.
bool IsRegularOrMissing(const std::string& path);
// Opens `path` for reading without ever waiting on it and answers the
// descriptor (the caller closes it); throws CFileException when it cannot be
// opened or is not a regular file. `identity` receives the opened file's.
int OpenRegularFileForReading(const std::string& path, NamedFileIdentity* identity = nullptr);
// The same, opened into `f`; throws CFileException as that does.
void OpenForReading(QFile& f, const std::string& path, NamedFileIdentity* identity = nullptr);
// Writes `data` whole or not at all: into a temporary file beside the file
// the name leads to, which then takes its place keeping its group and mode.
// Only a name that was a link when `expected` was taken is written through
// to the file it points at; any other link is replaced as a name (the link
// itself, never its file), and refused when it is another user's. The name
// is walked and the file checked through descriptors, so the name cannot be
// swapped between check and write. Refuses (CFileException, nothing
// written) a file the user cannot write and anything not a regular file;
// with `expected`, throws CFileChangedException when the name no longer
// leads to that file (another file, a link where there was none or one
// pointing elsewhere, another folder in place of its own or of the one its
// link led to). A name that leads to nothing in the file's own folder is
// created. An `expected` of a folder only (FolderIdentity) refuses the same
// way a name whose folder is another one now.
void WriteFileAtomically(const std::string& path, const Bytes& data, const NamedFileIdentity* expected = nullptr,
                         WriteOutcome* outcome = nullptr);
// Whether `path` now leads to another file than `identity` as a write with
// it would find; false when it cannot tell (the write then says why).
bool HasChangedOnDisk(const std::string& path, const NamedFileIdentity& identity);
// What changed, as a save refused for it says; empty when nothing did or it
// cannot tell.
std::string ChangedOnDiskText(const std::string& path, const NamedFileIdentity& identity);
// A write killed between its temporary file and the rename leaves that file
// beside the target for good: "<name>.saving-XXXXXX". Removes those of `path`
// that are regular files of this user (never links) beginning with `head`
// (what every file of the kind begins with), or empty (a write killed before
// its first byte); nothing happens for an empty head.
void RemoveWriteLeftovers(const std::string& path, const Bytes& head);
// True when `candidate` has the leftover pattern of a write to `target` (file names only).
bool IsWriteLeftoverName(const std::string& target, const std::string& candidate);

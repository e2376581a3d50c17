#pragma once
// A compiled help file (".chm"): its pages and pictures, read once by
// libchm. libchm trusts the file it reads, so the reading runs in a child
// process with limits on time and memory; the pages come back over a pipe.
// A damaged file, or a child that crashes or passes a limit, is an error
// naming the file; the file is never written.
#include "platform/core/Types.h"

#include <functional>
#include <map>
#include <set>
#include <string>

struct HelpReadLimits {
    unsigned seconds = 20;                     // the whole read, wall clock
    size_t memoryBytes = size_t(256) << 20;    // what the child may allocate
    size_t contentBytes = size_t(64) << 20;    // the pages it may hand back
    // One page or picture: more than a window can show is a damaged file
    // (a small file can expand into a page that costs the viewer gigabytes).
    size_t entryBytes = size_t(4) << 20;
};

class CHelpFile {
public:
    // notAFile: the path is there but is a FIFO, a device or a folder;
    // unreadable: it is there but cannot be opened (OpenError says why).
    enum Result { ok, missing, damaged, notAFile, unreadable };
    using Limits = HelpReadLimits;

    // Reads every page of the file. `whileWaiting` runs between short waits.
    Result Open(const std::string& path, const Limits& limits = Limits{},
                const std::function<void()>& whileWaiting = {});

    // The page the file names as its start ("/..." path), or the first
    // page found when it names none. Empty when the file has no page.
    const std::string& DefaultTopic() const { return m_defaultTopic; }
    // A page or picture by its path in the file ("/a/b.htm"; letter case
    // does not matter, as in the links of help pages); null when absent.
    const Bytes* Find(const std::string& path) const;
    // True for an entry the file holds but that is larger than the limit; it
    // is not read, and Find answers null for it.
    bool IsTooLarge(const std::string& path) const;
    size_t Size() const { return m_entries.size(); }
    // Why the last Open found the file unreadable, in the system's words.
    const std::string& OpenError() const { return m_openError; }

private:
    std::map<std::string, Bytes> m_entries;   // by lower-case path
    std::set<std::string> m_tooLarge;          // by lower-case path
    std::string m_defaultTopic;
    std::string m_openError;
};

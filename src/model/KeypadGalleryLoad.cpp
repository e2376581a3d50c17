/*
 * Loads a gallery from a file, but skips the read when the gallery still holds what the last
 * successful read of that same unchanged file left. One record, s_last, covers a single gallery
 * and file: loading another pair replaces it, and the first is then read in full again.
 */
#include "model/KeypadGalleryLoad.h"

#include "model/CButtonGallery.h"

#include <sys/stat.h>

#include <cstdint>
#include <tuple>

namespace {
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    int64_t mtime = 0, ctime = 0;   // ns
    bool operator==(const FileIdentity& o) const
    {
        return std::tie(dev, ino, size, mtime, ctime) == std::tie(o.dev, o.ino, o.size, o.mtime, o.ctime);
    }
};

bool IdentityOf(const std::string& path, FileIdentity& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctime = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// What the last full read left in which gallery.
struct LastLoad {
    const CButtonGallery* gallery = nullptr;
    std::string path;
    FileIdentity id;
    size_t images = 0;
};
LastLoad s_last;
} // namespace

bool LoadGalleryUnlessUnchanged(CButtonGallery& gallery, const std::string& path)
{
    FileIdentity before;
    const bool known = IdentityOf(path, before);
    // The gallery's own path and image count are compared too, since its content may have been
    // swapped or replaced without s_last knowing.
    if (known && s_last.gallery == &gallery && s_last.path == path && s_last.id == before &&
        gallery.GetPath() == path && static_cast<size_t>(gallery.GetImageCount()) == s_last.images)
        return true;
    // Cleared before the read, so that a failed load cannot pass for an unchanged one next time.
    s_last = LastLoad{};
    if (!gallery.LoadFromFile(path)) return false;
    // A file that changed while it was read is read again next time.
    FileIdentity after;
    if (known && IdentityOf(path, after) && after == before) s_last = {&gallery, path, before, static_cast<size_t>(gallery.GetImageCount())};
    return true;
}

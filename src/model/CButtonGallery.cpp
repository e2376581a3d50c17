/*
 * Holds the images and palette of one gallery and moves them between memory and a file.
 * LoadFromFile reads the bytes first, lets Serialize fill a separate gallery, and takes that
 * content over only when all of it was read. SaveToFile runs the same Serialize into a buffer
 * before it touches the target. The gallery owns its images, and callers get plain pointers that
 * end with the image.
 */
#include "model/CButtonGallery.h"

#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"
#include "platform/services/Services.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CButtonGallery, CObject)

namespace {
constexpr uint8_t kGalleryVersion = 1;
} // namespace

void CButtonGallery::Serialize(CArchive& ar)
{
    uint8_t palette[256 * 4];
    if (ar.IsStoring()) {
        ar << kGalleryVersion;
        ar << m_strName;
        std::memcpy(palette, m_palette.data(), sizeof palette);
        ar.Write(palette, sizeof palette);
        ar.WriteCount(uint32_t(m_images.size()));
        for (const auto& img : m_images) ar.WriteObject(img.get());
        return;
    }

    RemoveAll();
    if (ar.ReadByte() != kGalleryVersion) ar.Throw(CArchiveException::generic, "unknown gallery version");
    std::string name = ar.ReadString();
    ar.Read(palette, sizeof palette);
    uint32_t count = ar.ReadCount();
    // Each image is far larger than this; the bound keeps a damaged count
    // from reserving memory the data cannot fill.
    ar.Require(uint64_t(count) * 1100);
    // The images gather in a local list. A throw part way frees them and leaves this gallery
    // without images, its name and palette unchanged.
    std::vector<std::unique_ptr<CBtnGalleryImage>> images;
    images.reserve(count);
    uint64_t cost = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto img = ReadGalleryImage(ar);
        if (!img) ar.Throw(CArchiveException::generic, "empty gallery image");
        // Small pixels can stand for a large drawing copy (1 bit against 32):
        // the bound counts both, so that the gallery cannot grow past it
        // however many of its images are drawn.
        cost += img->MemoryCost();
        // Checked after each image, so reading stops at the first one past the limit. A total of
        // exactly 134217728 bytes still passes.
        if (cost > kMaxMemoryBytes) ar.Throw(CArchiveException::generic, "the pictures need more memory than a gallery may use");
        images.push_back(std::move(img));
    }
    m_images = std::move(images);
    m_strName = std::move(name);
    std::memcpy(m_palette.data(), palette, sizeof palette);
}

bool CButtonGallery::LoadFromFile(const std::string& path)
{
    // The old images go before the file is opened, so every failure below leaves the gallery
    // empty; name, palette and path keep their old values then.
    RemoveAll();
    Bytes data;
    try {
        data = ReadDocumentFile(path, kMaxGalleryFileBytes);
    } catch (const CFileException& e) {
        // A missing or locked file is reported only by the return value; other file errors also
        // show their text.
        if (e.m_cause != CFileException::fileNotFound && e.m_cause != CFileException::accessDenied)
            AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    } catch (const CArchiveException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CButtonGallery loaded;
    const bool read = ReadShowingErrors(path, [&] {
        CMemFile file(std::move(data));
        CArchive ar(file, CArchive::load, path);
        loaded.Serialize(ar);
        return true;
    });
    if (!read) return false;
    m_images = std::move(loaded.m_images);
    m_palette = loaded.m_palette;
    m_strName = std::move(loaded.m_strName);
    m_strPath = path;
    return true;
}

void CButtonGallery::SaveToFile(const std::string& path) const
{
    // Serialize is not const because it also loads. With a storing archive it only reads the
    // members, so the cast changes nothing here.
    Bytes out = StoreToBytes([this](CArchive& ar) { const_cast<CButtonGallery*>(this)->Serialize(ar); }, 40960);
    WriteFileAtomically(path, out);
}

CBtnGalleryImage* CButtonGallery::GetImageAt(int index) const
{
    if (index < 0 || index >= int(m_images.size())) return nullptr;
    return m_images[size_t(index)].get();
}

CBtnGalleryImage* CButtonGallery::FindImage(uint32_t id) const
{
    // With duplicate ids the image nearest the front wins.
    for (const auto& img : m_images)
        if (img->m_dwId == id) return img.get();
    return nullptr;
}

CBtnGalleryImage* CButtonGallery::Add(std::unique_ptr<CBtnGalleryImage> image)
{
    if (!image) return nullptr;
    m_images.push_back(std::move(image));
    // The list holds pointers, so this address stays valid when later additions make the list
    // grow.
    return m_images.back().get();
}

void CButtonGallery::CreatePalette(CPalette& palette) const
{
    palette.SetEntries(std::vector<PALETTEENTRY>(m_palette.begin(), m_palette.end()));
}

CPalette CButtonGallery::GetPalette() const
{
    CPalette p;
    CreatePalette(p);
    return p;
}

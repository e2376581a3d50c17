#pragma once
// A gallery file's images and its 256-colour palette: the key-image library
// "JyPad.dat" and the touch-panel themes (".thm").
#include "model/CBtnGalleryImage.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CButtonGallery : public CObject {
    DECLARE_DYNCREATE(CButtonGallery)
public:
    CButtonGallery() = default;
    CButtonGallery(const CButtonGallery&) = delete;
    CButtonGallery& operator=(const CButtonGallery&) = delete;
    ~CButtonGallery() override = default;

    // What one gallery's images may hold in memory, pixels and drawing
    // copies together. The key faces and panel pictures of a real gallery
    // need a few tens of megabytes; a gallery past it is refused whole.
    static constexpr uint64_t kMaxMemoryBytes = uint64_t(128) << 20;

    // Version byte 1, name, 1024 palette bytes (red, green, blue, flags),
    // image count, each image with its class tag. Loading replaces the
    // whole content, or leaves the gallery empty when it fails (damaged
    // data, or images past kMaxMemoryBytes).
    void Serialize(CArchive& ar) override;

    // Empties the gallery and reads the file; on success the path is kept.
    // FALSE when the file does not open (nothing shown) or its content is
    // damaged (the error's own text is shown); the gallery is then empty.
    bool LoadFromFile(const std::string& path);
    // Writes the gallery through a temporary file renamed over the target.
    void SaveToFile(const std::string& path) const;

    // Deletes every image; the name and path of the file stay.
    void RemoveAll() { m_images.clear(); }
    // Exchanges everything (images, palette, name, path) with `other`.
    void SwapContent(CButtonGallery& other) noexcept
    {
        m_images.swap(other.m_images);
        m_palette.swap(other.m_palette);
        m_strName.swap(other.m_strName);
        m_strPath.swap(other.m_strPath);
    }

    int GetImageCount() const { return int(m_images.size()); }
    bool IsEmpty() const { return m_images.empty(); }
    // Null outside 0 .. count - 1.
    CBtnGalleryImage* GetImageAt(int index) const;
    // The first image of that id; null when none.
    CBtnGalleryImage* FindImage(uint32_t id) const;
    // Appended; the gallery owns it.
    CBtnGalleryImage* Add(std::unique_ptr<CBtnGalleryImage> image);

    // The palette's 256 entries as they stand.
    void CreatePalette(CPalette& palette) const;
    CPalette GetPalette() const;

    const std::string& GetName() const { return m_strName; }
    const std::string& GetPath() const { return m_strPath; }

    std::vector<std::unique_ptr<CBtnGalleryImage>> m_images;
    std::array<PALETTEENTRY, 256> m_palette{};
    std::string m_strName;
    std::string m_strPath;
};

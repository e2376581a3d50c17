#pragma once
// The thumbnail list of an image gallery view, which a document fills with
// gallery images. The image class belongs to the model; here it is opaque.
#include <cstdint>
#include <string>

class CImage;

class ImageListSink {
public:
    virtual ~ImageListSink() = default;
    // Empties the list and sets the thumbnail size.
    virtual void SetImageSize(int initialCount, int width, int height) = 0;
    // Adds a thumbnail (scaled to fit when asked) and an item with that label
    // and data; the item's index.
    virtual int AddImage(const CImage& image, const std::string& label, uintptr_t data, bool fit) = 0;

    // The image group (or face image id) whose images the list shows, -1
    // none: fill hooks refill the list only when it changes.
    int GetShownGroup() const { return m_nShownGroup; }
    void SetShownGroup(int group) { m_nShownGroup = group; }

private:
    int m_nShownGroup = -1;
};

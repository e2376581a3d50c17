#pragma once
// The two galleries the whole program shares. They are never destroyed, so
// that no document or view that draws from them, whenever it goes away, can
// outlive them.
#include "model/CButtonGallery.h"

#include <memory>
#include <vector>

// The key-image library ("JyPad.dat"), loaded by every keypad-controller and
// multi-zone project document.
extern CButtonGallery& g_keypadGallery;
// The touch-panel theme ("PV20/Themes/Original.thm").
extern CButtonGallery& g_panelGallery;

// File names below the installation root.
inline constexpr const char* kKeypadGalleryFile = "JyPad.dat";
inline constexpr const char* kPanelGalleryFile = "PV20/Themes/Original.thm";

// Who a shared gallery's images belong to. A second project is made while
// the first is still open (and may be cancelled or fail to read): each
// document has images of its own, and the one that took the gallery last
// shows them in the shared gallery, which every window draws from. The
// others' images wait aside; a document that goes drops only its own, and
// when it was the one shown, the one before it is shown again.
class GalleryHolders {
public:
    explicit GalleryHolders(CButtonGallery& shared) : m_shared(shared) {}
    GalleryHolders(const GalleryHolders&) = delete;
    GalleryHolders& operator=(const GalleryHolders&) = delete;

    // `holder` is shown from now on, with the images it had (none when it
    // is new: the shared gallery's stay for the first holder only).
    void Take(const void* holder);
    // `holder`'s images go; when it was shown, the holder before it is
    // shown again, or, when none is left, the shared gallery is empty.
    void Release(const void* holder);
    // The gallery that holds `holder`'s images: the shared one while it is
    // shown (or holds nothing), else its images waiting aside.
    CButtonGallery& Of(const void* holder);
    bool Shows(const void* holder) const { return !m_holders.empty() && m_holders.back().who == holder; }
    int Count() const { return int(m_holders.size()); }

private:
    struct Holder {
        const void* who;
        std::unique_ptr<CButtonGallery> aside;   // while another holder is shown
    };
    CButtonGallery& m_shared;
    std::vector<Holder> m_holders;   // in the order they took it: the last is shown
};

// The holders of g_panelGallery: the touch-panel documents.
GalleryHolders& PanelGalleryHolders();

#include "model/Galleries.h"

#include <algorithm>

namespace {
// Storage whose destructor does nothing: the galleries stay until the
// process ends, whatever is destroyed at exit and in which order. The
// references below are bound before any code runs.
union ImmortalGallery {
    CButtonGallery gallery;
    ImmortalGallery() : gallery() {}
    ~ImmortalGallery() {}
};
ImmortalGallery s_keypad;
ImmortalGallery s_panel;

union ImmortalHolders {
    GalleryHolders holders;
    ImmortalHolders() : holders(s_panel.gallery) {}
    ~ImmortalHolders() {}
};
} // namespace

CButtonGallery& g_keypadGallery = s_keypad.gallery;
CButtonGallery& g_panelGallery = s_panel.gallery;

GalleryHolders& PanelGalleryHolders()
{
    static ImmortalHolders s_holders;
    return s_holders.holders;
}

void GalleryHolders::Take(const void* holder)
{
    if (Shows(holder)) return;
    std::unique_ptr<CButtonGallery> own;
    const auto it = std::find_if(m_holders.begin(), m_holders.end(), [&](const Holder& h) { return h.who == holder; });
    if (it != m_holders.end()) {
        own = std::move(it->aside);
        m_holders.erase(it);
    }
    if (!m_holders.empty()) {
        Holder& shown = m_holders.back();
        shown.aside = std::make_unique<CButtonGallery>();
        shown.aside->SwapContent(m_shared);
        if (own) m_shared.SwapContent(*own);
    }
    m_holders.push_back({holder, nullptr});
}

void GalleryHolders::Release(const void* holder)
{
    const auto it = std::find_if(m_holders.begin(), m_holders.end(), [&](const Holder& h) { return h.who == holder; });
    if (it == m_holders.end()) return;
    const bool shown = std::next(it) == m_holders.end();
    m_holders.erase(it);
    if (!shown) return;
    // Path and name go with the images: the next load must not take the
    // empty gallery for the file it names.
    CButtonGallery none;
    m_shared.SwapContent(none);
    if (!m_holders.empty() && m_holders.back().aside) {
        m_shared.SwapContent(*m_holders.back().aside);
        m_holders.back().aside.reset();
    }
}

CButtonGallery& GalleryHolders::Of(const void* holder)
{
    for (Holder& h : m_holders)
        if (h.who == holder && &h != &m_holders.back()) {
            if (!h.aside) h.aside = std::make_unique<CButtonGallery>();
            return *h.aside;
        }
    return m_shared;
}

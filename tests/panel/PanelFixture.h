#pragma once
// Small panel galleries made in memory, and a touch-panel project on the
// fakes of the services.
#include "model/Galleries.h"
#include "model/AppGlobals.h"
#include "panel/CPV20Doc.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/services/CProgressDlg.h"
#include "support/FakeServices.h"
#include "support/SimulatedPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace panelfixture {

// An 8-bit gallery image of w x h pixels given top row first. Its colour
// table is grey level i at index i; `key` (0..255) is its colour key, -1 none.
inline std::unique_ptr<CBtnGalleryImage> MakeImage(uint32_t id, int w, int h, const Bytes& pixels, int key = -1)
{
    CDib dib;
    dib.header.biWidth = w;
    dib.header.biHeight = h;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    const int stride = (w + 3) & ~3;
    dib.header.biSizeImage = uint32_t(stride * h);
    dib.bits.assign(size_t(stride * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.bits[size_t((h - 1 - y) * stride + x)] = pixels[size_t(y * w + x)];
    for (int i = 0; i < 256; ++i) dib.colors.push_back(RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0});
    auto image = std::make_unique<CBtnGalleryImage>();
    if (key >= 0) {
        image->m_bColorKey = 1;
        image->m_colorKey = MakeARGB(255, uint8_t(key), uint8_t(key), uint8_t(key));
    }
    EXPECT_TRUE(image->SetFromBitmap(&dib));
    image->m_dwId = id;
    return image;
}

// Every pixel of one index.
inline std::unique_ptr<CBtnGalleryImage> Filled(uint32_t id, int w, int h, uint8_t index, int key = -1)
{
    return MakeImage(id, w, h, Bytes(size_t(w * h), index), key);
}

// An image of one index throughout: its id, its size and the index.
struct FilledImage {
    uint32_t id;
    int w;
    int h;
    uint8_t index;
};

inline void AddFilled(CButtonGallery& gallery, std::initializer_list<FilledImage> images)
{
    for (const FilledImage& i : images) gallery.Add(Filled(i.id, i.w, i.h, i.index));
}

// Fills the shared panel gallery for a test, and empties it afterwards.
struct GalleryScope {
    GalleryScope() { g_panelGallery.RemoveAll(); }
    ~GalleryScope()
    {
        g_panelGallery.RemoveAll();
        g_panelGallery.m_palette.fill(PALETTEENTRY{});
    }
    CBtnGalleryImage* Add(std::unique_ptr<CBtnGalleryImage> image) { return g_panelGallery.Add(std::move(image)); }
    void AddFilled(std::initializer_list<FilledImage> images) { panelfixture::AddFilled(g_panelGallery, images); }
    // The palette as grey levels, so that rendering maps every index to itself.
    void GreyPalette()
    {
        for (int i = 0; i < 256; ++i) g_panelGallery.m_palette[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
};

inline Bytes Store(CObject& o)
{
    CMemFile f;
    CArchive ar(f, CArchive::store);
    o.Serialize(ar);
    return f.Data();
}

template <class T>
bool Load(T& o, const Bytes& bytes)
{
    CMemFile f(bytes);
    CArchive ar(f, CArchive::load);
    o.Serialize(ar);
    return ar.OldFormatRead();
}

// A touch-panel project document on the fakes, in a temporary projects folder.
class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_progressDlg.AttachView(&progress);
        g_strProjectsDir = profile.dir.Path();
        g_strRootDir = profile.dir.Path();   // no theme installed here
        g_nIrDatabase = 2;
        RegisterPV20Template();
    }
    void TearDown() override { g_progressDlg.AttachView(nullptr); }

    std::unique_ptr<CPV20Doc> Make()
    {
        std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("Pelvanta Project")->CreateNewDocument();
        return std::unique_ptr<CPV20Doc>(dynamic_cast<CPV20Doc*>(d.release()));
    }
    std::unique_ptr<CPV20Doc> New(const std::string& name = "p_401.jtp")
    {
        auto doc = Make();
        services.files.choices.push_back(profile.dir.File(name));
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }

    TempProfile profile;
    FakeServices services;
    NoteRecorder progress;
};

} // namespace panelfixture

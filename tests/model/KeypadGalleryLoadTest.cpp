// The key-image library is read again only when its file changed.
#include "model/CButtonGallery.h"
#include "model/KeypadGalleryLoad.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(KeypadGalleryLoad, AnUnchangedFileIsNotReadAgainAChangedOneIs)
{
    FakeServices services;
    TempDir dir;
    const std::string path = dir.File("JyPad.dat");
    std::filesystem::copy_file(std::string(JY_SOURCE_DIR) + "/resources/JyPad.dat", path);
    CButtonGallery gallery;
    ASSERT_TRUE(LoadGalleryUnlessUnchanged(gallery, path));
    ASSERT_GT(gallery.GetImageCount(), 2);
    const CBtnGalleryImage* first = gallery.GetImageAt(0);
    ASSERT_TRUE(LoadGalleryUnlessUnchanged(gallery, path));
    EXPECT_EQ(gallery.GetImageAt(0), first);   // the same images: not read again

    // Replaced by a smaller library: read again.
    {
        CButtonGallery smaller;
        ASSERT_TRUE(smaller.LoadFromFile(path));
        while (smaller.GetImageCount() > 2) smaller.m_images.pop_back();
        smaller.SaveToFile(path);
    }
    ASSERT_TRUE(LoadGalleryUnlessUnchanged(gallery, path));
    EXPECT_EQ(gallery.GetImageCount(), 2);

    // Another gallery object, or a gallery emptied since, reads the file.
    CButtonGallery other;
    ASSERT_TRUE(LoadGalleryUnlessUnchanged(other, path));
    EXPECT_EQ(other.GetImageCount(), 2);
    gallery.RemoveAll();
    ASSERT_TRUE(LoadGalleryUnlessUnchanged(gallery, path));
    EXPECT_EQ(gallery.GetImageCount(), 2);

    // Gone: the load fails as it always did.
    std::filesystem::remove(path);
    EXPECT_FALSE(LoadGalleryUnlessUnchanged(gallery, path));
    EXPECT_EQ(gallery.GetImageCount(), 0);
}

#pragma once
// Every keypad-controller and multi-zone project loads the key-image library
// when it is made. Reading it again is needed only when the file changed
// since it was last read whole: a File Open costs no second read of an
// unchanged library.
#include <string>

class CButtonGallery;

// Loads `path` into `gallery` as CButtonGallery::LoadFromFile does (with its
// messages), unless the gallery already holds that very file as it is on
// disk now (same file, size and times). Answers whether the gallery holds it.
bool LoadGalleryUnlessUnchanged(CButtonGallery& gallery, const std::string& path);

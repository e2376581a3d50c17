#pragma once
// Large files for the tests of hostile input, written sparse: the bytes a
// reader must refuse or bound cost the disk almost nothing.
#include <cstdint>
#include <string>

// A gallery file (key-image library or theme) of `count` gallery images of
// width x height at `bitsPerPixel`, their pixels and colour tables zero and
// left as holes in the file. Ids run 0x10000, 0x10001, ...
void WriteSparseGallery(const std::string& path, int count, int width, int height, int bitsPerPixel);

// Makes the file `bytes` long; what it gains reads as zeros.
void ResizeSparse(const std::string& path, uint64_t bytes);

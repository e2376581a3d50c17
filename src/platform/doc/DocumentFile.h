#pragma once
// Reading a document file (project, template, gallery) whole, once its size
// shows it can be one: the largest project the models allow is about 1.3 MB,
// so a file far larger is refused before a byte of it is read.
#include "platform/core/Types.h"

#include <cstddef>
#include <string>

struct NamedFileIdentity;

constexpr size_t kMaxDocumentFileBytes = size_t(8) << 20;
// Galleries also hold panel pictures.
constexpr size_t kMaxGalleryFileBytes = size_t(64) << 20;

// Throws CArchiveException naming the file when it is larger than
// `maxBytes`, CFileException when it cannot be read. `identity`, when given,
// receives what the name led to as it was read.
Bytes ReadDocumentFile(const std::string& path, size_t maxBytes = kMaxDocumentFileBytes,
                       NamedFileIdentity* identity = nullptr);

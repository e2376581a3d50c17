/*
 * Puts a cheap size check in front of the whole-file read.
 */
#include "platform/doc/DocumentFile.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"

#include <filesystem>
#include <system_error>

Bytes ReadDocumentFile(const std::string& path, size_t maxBytes, NamedFileIdentity* identity)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // When the size query fails, the read still runs under the same limit; a file of exactly
    // maxBytes passes here.
    if (!ec && size > maxBytes)
        throw CArchiveException(CArchiveException::generic, path, "the file is far larger than any Jy Tools file");
    return ReadWholeFile(path, maxBytes, identity);
}

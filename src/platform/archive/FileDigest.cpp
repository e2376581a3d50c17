#include "platform/archive/FileDigest.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Text.h"

#include <openssl/evp.h>

#include <cerrno>
#include <vector>

#include <unistd.h>

std::string Sha256OfFile(const std::string& path)
{
    int fd = -1;
    try {
        fd = OpenRegularFileForReading(path);
    } catch (const CFileException&) {
        return {};
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    std::vector<unsigned char> buf(1 << 20);
    while (ok) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = EVP_DigestUpdate(ctx, buf.data(), size_t(n)) == 1;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, md, &len) == 1;
    EVP_MD_CTX_free(ctx);
    ::close(fd);
    if (!ok) return {};
    std::string hex;
    for (unsigned int i = 0; i < len; ++i) hex += Format("%02x", md[i]);
    return hex;
}

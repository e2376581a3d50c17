/*
 * Computes SHA-256 through OpenSSL's EVP calls, for bytes given in pieces or a whole file read in
 * blocks. One success flag, set at construction, carries a failed step through Update to
 * HexDigest, which then returns an empty string.
 */
#include "platform/archive/FileDigest.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Text.h"

#include <openssl/evp.h>

#include <cerrno>
#include <vector>

#include <unistd.h>

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
    bool ok = false;
};

Sha256::Sha256() : m_state(std::make_unique<State>())
{
    m_state->ctx = EVP_MD_CTX_new();
    m_state->ok = m_state->ctx && EVP_DigestInit_ex(m_state->ctx, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_state->ctx); }

void Sha256::Update(const void* data, size_t n)
{
    if (m_state->ok && n) m_state->ok = EVP_DigestUpdate(m_state->ctx, data, n) == 1;
}

std::string Sha256::HexDigest()
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    const bool ok = m_state->ok && EVP_DigestFinal_ex(m_state->ctx, md, &len) == 1;
    // Finalising ends the context: a second HexDigest returns empty and a later Update does
    // nothing.
    m_state->ok = false;
    if (!ok) return {};
    std::string hex;
    for (unsigned int i = 0; i < len; ++i) hex += Format("%02x", md[i]);
    return hex;
}

std::string Sha256OfFile(const std::string& path)
{
    int fd = -1;
    try {
        fd = OpenRegularFileForReading(path);
    } catch (const CFileException&) {
        return {};
    }
    Sha256 digest;
    bool ok = true;
    std::vector<unsigned char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        // A signal can interrupt read before any byte arrives; that is retried, not counted as a
        // failure.
        if (n < 0 && errno == EINTR) continue;
        // Without this, the digest of the bytes read so far would pass for the whole file's.
        if (n < 0) ok = false;
        if (n <= 0) break;
        digest.Update(buf.data(), size_t(n));
    }
    ::close(fd);
    std::string hex = digest.HexDigest();
    return ok ? hex : std::string();
}

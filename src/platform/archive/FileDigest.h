#pragma once
#include <cstddef>
#include <memory>
#include <string>

// SHA-256 of the regular file's bytes in lower-case hex; empty when it cannot
// be read.
std::string Sha256OfFile(const std::string& path);

// SHA-256 of bytes handed over piece by piece (a copy digests what passes
// through its buffer instead of reading the file again).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, size_t n);
    // Lower-case hex; empty when the digest failed. Ends the digest.
    std::string HexDigest();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

#pragma once
// What an isolated child sends its parent: little-endian numbers and
// length-prefixed byte runs, buffered and written whole to the pipe.
#include "platform/core/Types.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

class ChildWriter {
public:
    explicit ChildWriter(int fd) : m_fd(fd) {}
    void U8(uint8_t v) { m_buf.push_back(v); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_buf.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I64(int64_t v)
    {
        const auto u = static_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) m_buf.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    // A u32 length, then the bytes.
    void Data(const void* p, size_t n)
    {
        U32(static_cast<uint32_t>(n));
        const auto* b = static_cast<const uint8_t*>(p);
        m_buf.insert(m_buf.end(), b, b + n);
    }
    // Writes out what is buffered; false when the pipe takes no more.
    bool Flush()
    {
        size_t done = 0;
        while (done < m_buf.size()) {
            const ssize_t w = ::write(m_fd, m_buf.data() + done, m_buf.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<size_t>(w);
        }
        m_buf.clear();
        return true;
    }
    // Flush once a large piece has gathered.
    bool FlushWhenFull() { return m_buf.size() < (1u << 16) || Flush(); }

private:
    int m_fd;
    Bytes m_buf;
};

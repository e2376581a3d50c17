#pragma once
// Helpers of the record tests: store an object, load bytes through a reader.
#include "platform/archive/CArchive.h"
#include "support/Bytes.h"

#include <algorithm>
#include <gtest/gtest.h>

template <class T>
Bytes StoreRecord(T& record)
{
    return StoreToBytes([&](CArchive& ar) { record.Serialize(ar); });
}

// What the archive of a load noted.
struct Loaded {
    bool oldFormat = false;
};

// Loads the bytes into the record through an archive of its own; fails the
// test unless every byte was consumed.
template <class T>
Loaded LoadRecord(const Bytes& bytes, T& record)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load, "project.jtp");
    record.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u) << "bytes left unread";
    return {ar.OldFormatRead()};
}

// True when loading the bytes raises an archive exception naming the file;
// oldFormat, when given, tells whether the archive noted an older version.
template <class T>
bool LoadFails(const Bytes& bytes, bool* oldFormat = nullptr)
{
    T record;
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load, "project.jtp");
    bool failed = false;
    try {
        record.Serialize(ar);
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, "project.jtp");
        failed = true;
    }
    if (oldFormat) *oldFormat = ar.OldFormatRead();
    return failed;
}

inline Bytes Le32(int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// An archive string of fewer than 255 bytes: its length byte and the bytes.
inline Bytes S(const std::string& s)
{
    Bytes b(s.size() + 1);
    b[0] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

inline Bytes Repeat(const Bytes& b, int n)
{
    Bytes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), b.begin(), b.end());
    return out;
}

#pragma once
// Helpers of the record tests: store an object, load bytes through a reader.
#include "model/AppGlobals.h"
#include "platform/archive/CArchive.h"
#include "support/Bytes.h"

#include <algorithm>
#include <gtest/gtest.h>

template <class T>
Bytes StoreRecord(T& record)
{
    return StoreToBytes([&](CArchive& ar) { record.Serialize(ar); });
}

// Loads the bytes into the record, clearing the old-format flag first; fails
// the test unless every byte was consumed.
template <class T>
void LoadRecord(const Bytes& bytes, T& record)
{
    g_bOldFormatLoaded = false;
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load, "project.jtp");
    record.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u) << "bytes left unread";
}

// True when loading the bytes raises an archive exception naming the file.
template <class T>
bool LoadFails(const Bytes& bytes)
{
    T record;
    g_bOldFormatLoaded = false;
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load, "project.jtp");
    try {
        record.Serialize(ar);
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, "project.jtp");
        return true;
    }
    return false;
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

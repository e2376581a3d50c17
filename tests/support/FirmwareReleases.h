#pragma once
// Firmware releases written into a folder for the wizard to load, from text
// records given line by line.
#include "device/CJyFirmware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// 01 02 03 04 at 0, AA BB CC DD at 0x10, then the end of file.
inline const std::vector<std::string> kLowRecords = {":0400000001020304F2", ":04001000AABBCCDDDE", ":00000001FF"};

inline void WriteRelease(const std::string& path, uint8_t productType, uint16_t version, const std::string& text,
                         const std::vector<std::string>& lines = kLowRecords, const std::string& notes = "Notes")
{
    CJyFirmware f;
    for (const std::string& l : lines) EXPECT_TRUE(f.AddTextRecord(l)) << l;
    f.m_wCrc = f.ComputeCrc();
    f.m_nProductType = productType;
    f.m_wVersion = version;
    f.m_strVersion = text;
    f.m_strNotes = notes;
    f.WriteFile(path);
}

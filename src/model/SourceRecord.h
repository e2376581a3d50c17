#pragma once
// The fixed description of one source (an input of a controller project).
#include "platform/archive/CArchive.h"

#include <cstdint>
#include <string>

struct SourceRecord {
    // Source kinds.
    enum Kind : int32_t {
        kindNormal = 0,
        kindAuxInput = 1,
        kindJukebox = 2,
        kindTuner = 4,
        kindNoSource = 255,
    };

    std::string m_strDescription;   // shown behind the name in the project tree
    std::string m_strSourceName;    // name of the source type
    std::string m_strExtra1;        // carried unchanged
    int32_t m_nIconImageId = -1;    // gallery id of the icon; -1 = no source assigned
    uint8_t m_nAddress = 0;         // low nibble the bus address, high nibble the kind's code
    int32_t m_nOption = 0;          // kind-dependent (kind 1: second output bank 1 or 2)
    std::string m_strSecondName;    // kind 1: second output; kinds 2 and 4: pending custom name
    std::string m_strExtra2;        // carried unchanged
    std::string m_strCustomName;    // the installer's short name
    int32_t m_nKind = 0;            // Kind

    void Serialize(CArchive& ar);
    void CopyFrom(const SourceRecord& other) { *this = other; }
};

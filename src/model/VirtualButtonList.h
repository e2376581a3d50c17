#pragma once
// The named extra commands of one source of a zone (virtual buttons): item
// names and command ids in parallel, in list order.
#include "platform/archive/CArchive.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct VirtualButtonList {
    static constexpr size_t kMaxNameLength = 10;

    uint8_t m_nSourceId = 0;             // 0-7 a slot; 8-15, 16-23 its second and third bank
    std::vector<std::string> m_names;    // one per item
    Bytes m_commandIds;                  // one per item, parallel to m_names

    int GetCount() const { return static_cast<int>(m_commandIds.size()); }
    // Index of the item with that command id, -1 when none.
    int FindCommandId(uint8_t commandId) const;

    void Serialize(CArchive& ar);
    void CopyTo(VirtualButtonList& destination) const { destination = *this; }
};

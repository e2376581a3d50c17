#pragma once
// The framed device protocol over the global serial port. Made on the stack
// for one operation.
#include "platform/core/Types.h"

#include <cstdint>

class CJyProtocol {
public:
    CJyProtocol() = default;
    virtual ~CJyProtocol() = default;
    CJyProtocol(const CJyProtocol&) = delete;
    CJyProtocol& operator=(const CJyProtocol&) = delete;

    // Frames the payload and writes the packet; false when the port is not open.
    virtual bool SendPacket(const Bytes& payload) { return false; }
    // Reads one length-prefixed record; with a caption a progress level shows while it waits.
    virtual bool ReadResponse(Bytes& reply, uint32_t timeoutMs, const char* caption = nullptr,
                              const char* text = nullptr) { return false; }
};

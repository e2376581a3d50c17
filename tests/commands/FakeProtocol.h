#pragma once
// A protocol that records what a command sends and answers replies from a
// script; waiting for a reply that does not come takes its whole timeout on
// the clock.
#include "device/CJyProtocol.h"
#include "platform/services/Services.h"

#include <vector>

class FakeProtocol : public CJyProtocol {
public:
    bool SendPacket(const Bytes& payload) override
    {
        sent.push_back(payload);
        return sendResult;
    }
    bool ReadResponse(Bytes& reply, uint32_t timeoutMs, const char*, const char*) override
    {
        waits.push_back(timeoutMs);
        if (!replyComes) Sleep(timeoutMs);
        reply = {0x06};
        return replyComes;
    }
    bool sendResult = true;
    bool replyComes = true;
    std::vector<Bytes> sent;
    std::vector<uint32_t> waits;
};

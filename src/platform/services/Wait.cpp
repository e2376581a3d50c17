#include "platform/services/Wait.h"

#include "platform/services/Services.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>

namespace {

uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t g_lastDelivery = 0;

// A transfer waits thousands of times a second for a few bytes each; events
// need no more than one delivery a slice.
void DeliverEventsIfDue()
{
    if (NowMs() - g_lastDelivery < kWaitSliceMs) return;
    Services::Input().ProcessPaintEvents();
    g_lastDelivery = NowMs();
}

} // namespace

WaitEnd WaitOnDescriptor(int fd, short events, uint32_t ms, short* revents)
{
    if (revents) *revents = 0;
    const uint64_t deadline = NowMs() + ms;
    pollfd p{fd, events, 0};
    int slice = 0;   // look once before anything else: the answer is often there
    for (;;) {
        const int r = fd >= 0 ? ::poll(&p, 1, slice) : ::poll(nullptr, 0, slice);
        if (r < 0 && errno != EINTR) return WaitEnd::Failed;
        if (r > 0) {
            if (revents) *revents = p.revents;
            return WaitEnd::Ready;
        }
        if (NowMs() >= deadline) return WaitEnd::Timeout;
        DeliverEventsIfDue();
        const uint64_t now = NowMs();
        if (now >= deadline) {
            slice = 0;   // one last look after the events
            continue;
        }
        slice = static_cast<int>(std::min<uint64_t>(deadline - now, kWaitSliceMs));
    }
}

void WaitFor(uint32_t ms) { WaitOnDescriptor(-1, 0, ms); }

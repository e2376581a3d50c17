#pragma once
// The global port on COM3 with a simulated device behind it, the notes the
// progress window ends operations with, and the requests the device was sent.
#include "device/CMyComm.h"
#include "platform/services/CProgressDlg.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"

#include <string>
#include <vector>

// COM3 becomes the simulator, opened at 57600. A quiet device never sends the
// XON that each packet would otherwise first wait a second for.
inline bool OpenSimulatedPort(DeviceSimulator& sim)
{
    sim.MapToPort(3);
    if (!g_comm.Open(3, 57600)) return false;
    g_comm.m_bIdleInput = false;
    return true;
}

// The port open on a simulator for as long as it lives.
struct SimulatedPort {
    SimulatedPort() { open = OpenSimulatedPort(sim); }
    ~SimulatedPort() { g_comm.Close(); }
    SimulatedPort(const SimulatedPort&) = delete;
    DeviceSimulator sim;
    bool open = false;
};

// The requests of one command byte, in order.
inline std::vector<Bytes> RequestsOf(const DeviceSimulator& sim, uint8_t command)
{
    std::vector<Bytes> r;
    for (const Bytes& p : sim.Requests())
        if (!p.empty() && p[0] == command) r.push_back(p);
    return r;
}

// A little-endian word of a request.
inline uint32_t RequestWord(const Bytes& p, size_t at)
{
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}

// A refused download: the progress window says so, nothing was erased or
// programmed, and the memory from start holds what it held.
void ExpectNothingWritten(const DeviceSimulator& sim, uint32_t start, const Bytes& stored);

// The progress window's text when its outermost level closes: the note an
// operation ended with.
class NoteRecorder : public ProgressView {
public:
    void Create() override {}
    void Destroy() override { notes.push_back(g_progressDlg.Text()); }
    void Refresh(bool) override {}
    std::string Last() const { return notes.empty() ? std::string() : notes.back(); }
    std::vector<std::string> notes;
};

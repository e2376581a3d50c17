#pragma once
// A pseudo-terminal pair that stands in for a serial cable: the program opens
// the slave path as its port, a simulated device works on the master.
//
// The pair holds a descriptor of the slave itself, so the device side keeps
// working while the program closes and reopens its port; the slave starts in
// raw mode, so nothing is echoed before the program configures it. Use the
// master, Baud and Hangup from one thread (the device's).
#include "platform/core/Types.h"

#include <cstdint>
#include <string>

class PtyPair {
public:
    PtyPair();    // throws std::runtime_error when no pseudo-terminal can be made
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    bool Alive() const { return m_master >= 0; }

    // The baud rate the program set on its end (0 when unknown).
    uint32_t Baud() const;

    // Closes both ends held here: the program's port hangs up, as when a USB
    // adapter is pulled out.
    void Hangup();

    // Makes the slave path COM<port> in the current profile, with the
    // automatic map off, so only mapped ports exist.
    void MapToPort(int port) const;
    // Makes COM<port> a link of the test's own to the slave, which Hangup
    // removes first, as an unplugged adapter's name goes: the number of a
    // pseudo-terminal that hung up may be taken at once by another program's
    // new one, which the program would then take for its device come back.
    // Call it before the device thread can hang up.
    void MapToPortThroughLink(int port, const std::string& link);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_link;
};

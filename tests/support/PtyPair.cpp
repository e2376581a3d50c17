/*
 * Makes a pseudo-terminal and hands the program its slave path through the profile's serial port
 * section. The constructor closes what it has opened before it throws, because no destructor runs
 * for an object that was never finished. After that, Hangup alone releases the pair, and the -1 it
 * leaves in both descriptors is what Alive and Baud test.
 */
#include "support/PtyPair.h"

#include "platform/serial/SerialPorts.h"
#include "platform/settings/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        if (m_master >= 0) ::close(m_master);
        throw std::runtime_error("cannot make a pseudo-terminal");
    }
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        throw std::runtime_error("cannot name the pseudo-terminal");
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        ::close(m_master);
        throw std::runtime_error("cannot open the pseudo-terminal slave");
    }
    termios t{};
    ::tcgetattr(m_slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
    // F_SETFL replaces the whole set of status flags, so the present ones are read first. A read
    // of the master with nothing waiting then fails with EAGAIN instead of blocking.
    int fl = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, fl | O_NONBLOCK);
}

PtyPair::~PtyPair() { Hangup(); }

void PtyPair::Hangup()
{
    if (!m_link.empty()) ::unlink(m_link.c_str());
    m_link.clear();
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    // Makes a second call harmless, such as the destructor's after a test's own Hangup.
    m_slave = m_master = -1;
}

uint32_t PtyPair::Baud() const
{
    if (m_slave < 0) return 0;
    termios t{};
    if (::tcgetattr(m_slave, &t) != 0) return 0;
    // The settings belong to the terminal, not to a descriptor, so the slave held here shows the
    // speed set through the program's own. A speed missing from the table gives 0.
    switch (::cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

void PtyPair::MapToPort(int port) const
{
    char entry[16];
    std::snprintf(entry, sizeof entry, "COM%d", port);
    WriteProfileString(kSerialPortsSection, entry, m_slavePath);
    WriteProfileInt(kSerialPortsSection, "AutoMap", 0);
}

void PtyPair::MapToPortThroughLink(int port, const std::string& link)
{
    ::unlink(link.c_str());
    if (::symlink(m_slavePath.c_str(), link.c_str()) != 0) return;   // the open then fails and says so
    m_link = link;
    char entry[16];
    std::snprintf(entry, sizeof entry, "COM%d", port);
    WriteProfileString(kSerialPortsSection, entry, link);
    WriteProfileInt(kSerialPortsSection, "AutoMap", 0);
}

#pragma once
// COM port numbers on a system that names its serial devices by path.
//
// Port n is the path stored in the profile under section "Settings\SerialPorts",
// value "COM<n>", when there is one; otherwise the n-th serial device found in
// /dev/serial/by-id, then ttyUSB*, ttyACM* and ttyS* (ports with hardware
// only), each device once. Setting "AutoMap" of that section to 0 leaves only
// the stored paths (tests map their ports to pseudo-terminals this way).
#include <string>
#include <vector>

inline constexpr const char* kSerialPortsSection = "Settings\\SerialPorts";

// The device path of COM<n>; empty when there is none.
std::string SerialPortPath(int n);

// The serial devices of this system, in the order described above.
std::vector<std::string> FindSerialDevices();

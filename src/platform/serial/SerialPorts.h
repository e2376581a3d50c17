#pragma once
// COM port numbers on a system that names its serial devices by path.
//
// Port n is the path stored in the profile under section "Settings\SerialPorts",
// value "COM<n>", when there is one: the number is bound to that device and
// keeps meaning it, present or not. The numbers nobody bound take, in
// ascending order, the serial devices nobody bound: those of
// /dev/serial/by-id, then ttyUSB*, ttyACM* and ttyS* (ports with hardware
// only), each device once, the system console after all others (so that
// the first port is an adapter whenever there is one). Setting "AutoMap" of that section to 0 leaves only
// the stored paths (tests map their ports to pseudo-terminals this way).
#include <string>
#include <vector>

inline constexpr const char* kSerialPortsSection = "Settings\\SerialPorts";

// The device path of COM<n>; empty when there is none.
std::string SerialPortPath(int n);

// The serial devices of this system, in the order described above.
std::vector<std::string> FindSerialDevices();

// Binds COM<n> to the device it names now, by the device's stable path (its
// /dev/serial/by-id name where it has one), so that a replug or another
// adapter does not move the number. A binding of another number to the same
// device goes. False when COM<n> names no device.
bool BindSerialPort(int n);
// True when COM<n> is bound to a device (which may be absent).
bool SerialPortBound(int n);
// True for a device's stable name (one of /dev/serial/by-id), which stays
// with that adapter over a replug.
bool IsStableSerialPath(const std::string& path);

// True when a device is behind the path: its node is a character device
// and, for a kind of device the kernel lists, its entry in the kernel's tty
// folder is there. Whether this user may open it is the open's question
// (ProbeSerialAccess).
bool SerialDeviceExists(const std::string& path);

// What COM<n> is, for port lists: "ttyUSB0, FTDI FT232R USB UART"; "absent"
// for a bound port whose device is not there; empty when it names nothing.
// A device this user may not take says why: "ttyUSB0, not permitted",
// "ttyUSB0, in use by minicom (process 1234)"; the system console says so:
// "ttyS0, system console".
std::string SerialPortDescription(int n);
// "2 — ttyUSB0, FTDI FT232R USB UART" (Windows-1252), or "2" alone.
std::string SerialPortLabel(int n);

// The kernel's name of the device behind a path ("ttyUSB0", "pts/3"): a
// by-id link names its target, a path under the device folder itself.
std::string SerialKernelName(const std::string& path);
// True for a port the system itself uses as its console (the kernel writes
// its messages there, and a login may wait on it).
bool IsSystemConsole(const std::string& path);

// The folders the lookup reads; tests point them at a fake device tree.
struct SerialDeviceFolders {
    std::string dev = "/dev";
    std::string byId = "/dev/serial/by-id";
    std::string sysTty = "/sys/class/tty";
    // Where serial programs keep their "LCK..<name>" lock files.
    std::string lock = "/run/lock";
    // The kernel's list of the terminals it uses as the system console.
    std::string console = "/sys/class/tty/console/active";
};
void SetSerialDeviceFolders(const SerialDeviceFolders& folders);
const SerialDeviceFolders& GetSerialDeviceFolders();

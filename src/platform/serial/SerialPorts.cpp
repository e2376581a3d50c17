/*
 * Maps COM numbers to serial device paths by joining two sources: bindings stored in the profile
 * and a scan of the device folders. A stored path always wins; unbound numbers are resolved again
 * on every call, so they can shift as devices come and go until BindSerialPort stores one. Devices
 * are compared by resolved path, because a by-id link and its ttyUSB node are the same adapter.
 * The folder set is process-wide state that the scan, the kernel name lookup and the lock file
 * code all read.
 */
#include "platform/serial/SerialPorts.h"

#include "platform/serial/SerialLine.h"
#include "platform/settings/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The scans for bindings cover at least COM1 to this number. It is no limit on lookup:
// SerialPortPath accepts a higher n and widens its scan to reach it.
constexpr int kLastPort = 50;

SerialDeviceFolders& Folders()
{
    static SerialDeviceFolders folders;
    return folders;
}

// A folder that cannot be opened gives an empty list, the same as an empty one. The order is
// whatever readdir returns, so callers sort before they rely on it.
std::vector<std::string> ListDir(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    return names;
}

// A path that does not resolve comes back unchanged, so a binding to an absent device still has
// something to compare by.
std::string RealPath(const std::string& path)
{
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return path;
    std::string s = r;
    std::free(r);
    return s;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Empty for a folder directly under the root, which ends the climb in HardwareOf.
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// The first line, up to 255 characters, without trailing blanks. A missing file and an empty line
// both give an empty string.
std::string ReadLine(const std::string& file)
{
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return {};
    char buf[256] = {};
    std::string s = std::fgets(buf, sizeof buf, f) ? buf : "";
    std::fclose(f);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// "ttyUSB10" after "ttyUSB9".
std::vector<std::string> NumberedDevices(const std::vector<std::string>& names, const std::string& prefix)
{
    std::vector<std::pair<long, std::string>> found;
    for (const auto& n : names) {
        // Requiring a longer name drops a bare "ttyS", so the digit test below never passes on an
        // empty string.
        if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = n.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        found.emplace_back(std::strtol(digits.c_str(), nullptr, 10), n);
    }
    // Pairs sort by number first; sorting the names as text would put "ttyUSB10" before "ttyUSB9".
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// The kernel makes a ttyS node for every possible legacy UART; only those
// with hardware behind them count as ports (a UART of type 0 is none).
bool LegacyPortPresent(const std::string& name)
{
    const std::string sys = Folders().sysTty + "/" + name;
    if (::access((sys + "/device").c_str(), F_OK) != 0) return false;
    FILE* f = std::fopen((sys + "/type").c_str(), "r");
    // Only a type that reads as 0 rules the port out; a tty with a device but no readable type
    // counts as present.
    if (!f) return true;
    int type = -1;
    bool read = std::fscanf(f, "%d", &type) == 1;
    std::fclose(f);
    return !read || type != 0;
}

std::string Entry(int n)
{
    char entry[16];
    std::snprintf(entry, sizeof entry, "COM%d", n);
    return entry;
}

std::string BoundPath(int n) { return GetProfileString(kSerialPortsSection, Entry(n)); }

// The slash is checked so that a sibling folder whose name merely begins the same way does not
// match.
bool InById(const std::string& path)
{
    const std::string& byId = Folders().byId;
    return path.size() > byId.size() && path.compare(0, byId.size(), byId) == 0 && path[byId.size()] == '/';
}

// The by-id name of a device where it has one, else the path itself.
std::string StablePath(const std::string& path)
{
    if (InById(path)) return path;
    const std::string real = RealPath(path);
    std::vector<std::string> byId = ListDir(Folders().byId);
    // When several links lead to one device, the first in name order wins, the same one
    // FindSerialDevices keeps.
    std::sort(byId.begin(), byId.end());
    for (const auto& n : byId) {
        const std::string p = Folders().byId + "/" + n;
        if (RealPath(p) == real) return p;
    }
    return path;
}

std::string KernelName(const std::string& path) { return SerialKernelName(path); }

// Maker and product of the USB device behind a tty, as the kernel reports them.
std::string HardwareOf(const std::string& name)
{
    std::string dir = RealPath(Folders().sysTty + "/" + name + "/device");
    // Looks in the tty's device folder and up to two parents, since a USB tty hangs below the
    // interface, which hangs below the device that carries the product text.
    for (int up = 0; up < 3 && !dir.empty(); ++up, dir = ParentOf(dir)) {
        const std::string product = ReadLine(dir + "/product");
        if (product.empty()) continue;
        const std::string maker = ReadLine(dir + "/manufacturer");
        // A product that already begins with its maker is not given it twice: "FTDI" and "FTDI
        // FT232R" yield "FTDI FT232R".
        if (maker.empty() || product.compare(0, maker.size(), maker) == 0) return product;
        return maker + " " + product;
    }
    return {};
}

} // namespace

std::string SerialKernelName(const std::string& path)
{
    if (InById(path)) {
        char target[512];
        // Reads the link's own text rather than resolving it, so "../../ttyUSB0" gives "ttyUSB0"
        // even when the node is gone.
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0) return BaseName(std::string(target, static_cast<size_t>(n)));
    }
    const std::string& dev = Folders().dev;
    if (path.size() > dev.size() + 1 && path.compare(0, dev.size(), dev) == 0 && path[dev.size()] == '/')
        return path.substr(dev.size() + 1);
    return BaseName(path);
}

bool IsSystemConsole(const std::string& path)
{
    if (path.empty()) return false;
    const std::string name = SerialKernelName(path);
    // "tty0 ttyS0": every terminal the kernel writes its console to.
    std::istringstream active(ReadLine(Folders().console));
    for (std::string console; active >> console;)
        if (console == name) return true;
    return false;
}

void SetSerialDeviceFolders(const SerialDeviceFolders& folders) { Folders() = folders; }
const SerialDeviceFolders& GetSerialDeviceFolders() { return Folders(); }

std::vector<std::string> FindSerialDevices()
{
    const SerialDeviceFolders& where = Folders();
    std::vector<std::string> out;
    std::set<std::string> seen;
    // The first path added for a device is the one kept. By-id names go in first, so an adapter
    // that has one is not listed again as ttyUSB or ttyACM.
    auto add = [&](const std::string& path) {
        if (seen.insert(RealPath(path)).second) out.push_back(path);
    };
    std::vector<std::string> byId = ListDir(where.byId);
    std::sort(byId.begin(), byId.end());
    for (const auto& n : byId) add(where.byId + "/" + n);
    std::vector<std::string> dev = ListDir(where.dev);
    for (const auto& n : NumberedDevices(dev, "ttyUSB")) add(where.dev + "/" + n);
    for (const auto& n : NumberedDevices(dev, "ttyACM")) add(where.dev + "/" + n);
    for (const auto& n : NumberedDevices(dev, "ttyS"))
        if (LegacyPortPresent(n)) add(where.dev + "/" + n);
    // The console is nobody's adapter: it comes last, so that it is the
    // first port only on a machine that has no other.
    std::stable_partition(out.begin(), out.end(), [](const std::string& p) { return !IsSystemConsole(p); });
    return out;
}

std::string SerialPortPath(int n)
{
    if (n < 1) return {};
    std::string stored = BoundPath(n);
    if (!stored.empty()) return stored;
    if (GetProfileInt(kSerialPortsSection, "AutoMap", 1) == 0) return {};
    // A bound device is never a second number, and a bound number is never
    // another device: the unbound numbers share out the unbound devices.
    std::set<std::string> boundDevices;
    // The position of n among the unbound numbers. With only COM1 bound, n = 3 counts COM2 and
    // COM3, so rank is 2 and the second unbound device is returned.
    int rank = 0;
    // Goes past n because a binding on a higher number also takes its device out of the share.
    for (int m = 1; m <= std::max(n, kLastPort); ++m) {
        const std::string p = m == n ? std::string() : BoundPath(m);
        if (!p.empty()) boundDevices.insert(RealPath(p));
        else if (m <= n) ++rank;
    }
    for (const std::string& path : FindSerialDevices()) {
        if (boundDevices.count(RealPath(path))) continue;
        if (--rank == 0) return path;
    }
    return {};
}

bool SerialPortBound(int n) { return n >= 1 && !BoundPath(n).empty(); }

bool SerialDeviceExists(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    // A node left behind by a device that went has no entry among the
    // kernel's ttys; pseudo-terminals ("pts/3") are never listed there.
    const std::string name = KernelName(path);
    const bool listed = name.size() > 3 && name.compare(0, 3, "tty") == 0 &&
                        name.find('/') == std::string::npos;
    return !listed || Exists(Folders().sysTty + "/" + name);
}

bool IsStableSerialPath(const std::string& path) { return InById(path); }

bool BindSerialPort(int n)
{
    const std::string path = SerialPortPath(n);
    if (!SerialDeviceExists(path)) return false;
    // The path is settled before any binding is deleted, since a deletion changes which devices
    // the unbound numbers share out.
    const std::string stable = StablePath(path);
    const std::string real = RealPath(stable);
    for (int m = 1; m <= kLastPort; ++m) {
        if (m == n) continue;
        const std::string other = BoundPath(m);
        // Resolved paths are compared, so an old binding by ttyUSB name is found when the new one
        // uses the by-id name.
        if (!other.empty() && RealPath(other) == real) DeleteProfileValue(kSerialPortsSection, Entry(m));
    }
    WriteProfileString(kSerialPortsSection, Entry(n), stable);
    return true;
}

std::string SerialPortDescription(int n)
{
    const std::string path = SerialPortPath(n);
    if (path.empty()) return {};
    if (!SerialDeviceExists(path)) return "absent";
    const std::string name = KernelName(path);
    const std::string hardware = HardwareOf(name);
    std::string what = hardware.empty() ? name : name + ", " + hardware;
    if (IsSystemConsole(path)) what += ", system console";
    // The probe really opens the device and closes it again, so building a description touches the
    // port. A port that is free adds no note.
    const std::string note = SerialAccessNote(ProbeSerialAccess(path));
    return note.empty() ? what : what + ", " + note;
}

std::string SerialPortLabel(int n)
{
    const std::string what = SerialPortDescription(n);
    return what.empty() ? std::to_string(n) : std::to_string(n) + " \x97 " + what;
}

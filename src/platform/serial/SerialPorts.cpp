#include "platform/serial/SerialPorts.h"

#include "platform/settings/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <unistd.h>

namespace {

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

std::string RealPath(const std::string& path)
{
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return path;
    std::string s = r;
    std::free(r);
    return s;
}

// "ttyUSB10" after "ttyUSB9".
std::vector<std::string> NumberedDevices(const std::vector<std::string>& names, const std::string& prefix)
{
    std::vector<std::pair<long, std::string>> found;
    for (const auto& n : names) {
        if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = n.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        found.emplace_back(std::strtol(digits.c_str(), nullptr, 10), n);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// The kernel makes a ttyS node for every possible legacy UART; only those
// with hardware behind them count as ports (a UART of type 0 is none).
bool LegacyPortPresent(const std::string& name)
{
    const std::string sys = "/sys/class/tty/" + name;
    if (::access((sys + "/device").c_str(), F_OK) != 0) return false;
    FILE* f = std::fopen((sys + "/type").c_str(), "r");
    if (!f) return true;
    int type = -1;
    bool read = std::fscanf(f, "%d", &type) == 1;
    std::fclose(f);
    return !read || type != 0;
}

} // namespace

std::vector<std::string> FindSerialDevices()
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& path) {
        if (seen.insert(RealPath(path)).second) out.push_back(path);
    };
    std::vector<std::string> byId = ListDir("/dev/serial/by-id");
    std::sort(byId.begin(), byId.end());
    for (const auto& n : byId) add("/dev/serial/by-id/" + n);
    std::vector<std::string> dev = ListDir("/dev");
    for (const auto& n : NumberedDevices(dev, "ttyUSB")) add("/dev/" + n);
    for (const auto& n : NumberedDevices(dev, "ttyACM")) add("/dev/" + n);
    for (const auto& n : NumberedDevices(dev, "ttyS"))
        if (LegacyPortPresent(n)) add("/dev/" + n);
    return out;
}

std::string SerialPortPath(int n)
{
    if (n < 1) return {};
    char entry[16];
    std::snprintf(entry, sizeof entry, "COM%d", n);
    std::string stored = GetProfileString(kSerialPortsSection, entry);
    if (!stored.empty()) return stored;
    if (GetProfileInt(kSerialPortsSection, "AutoMap", 1) == 0) return {};
    std::vector<std::string> found = FindSerialDevices();
    if (static_cast<size_t>(n) > found.size()) return {};
    return found[static_cast<size_t>(n) - 1];
}

// Every test program looks for serial devices in an empty device tree of its
// own, never in the machine's /dev and /sys, and keeps its lock files in a
// folder of its own, never in /run/lock: a USB adapter plugged into the
// machine, or a program using it, must not change what a test sees. FakeSerialDevices fills a tree
// of its own for the tests that need devices.
#include "platform/serial/SerialPorts.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct PrivateSerialFolders {
    PrivateSerialFolders()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "jytest-serial-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) std::abort();   // no test may fall back on the real tree
        root = pattern;
        for (const char* d : {"dev/serial/by-id", "sys", "lock"}) fs::create_directories(root + "/" + d);
        SerialDeviceFolders folders;
        folders.dev = root + "/dev";
        folders.byId = root + "/dev/serial/by-id";
        folders.sysTty = root + "/sys";
        folders.lock = root + "/lock";
        folders.console = root + "/sys/console/active";   // no console unless a test names one
        SetSerialDeviceFolders(folders);
    }
    ~PrivateSerialFolders()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string root;
};

const PrivateSerialFolders g_privateSerialFolders;

} // namespace

#pragma once
// A device tree of our own for the serial port lookup: a /dev folder whose
// tty names link to real terminals (pseudo-terminals of the tests), a by-id
// folder of stable names linking into it, and the kernel's tty folder with
// the maker and product of each adapter. The lookup reads it while the
// object lives.
#include "platform/serial/SerialPorts.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

class FakeSerialDevices {
public:
    FakeSerialDevices() : m_saved(GetSerialDeviceFolders())
    {
        namespace fs = std::filesystem;
        for (const char* d : {"dev", "dev/serial/by-id", "sys"}) fs::create_directories(m_root.File(d));
        // The lock folder stays the test program's own.
        SerialDeviceFolders folders = m_saved;
        folders.dev = m_root.File("dev");
        folders.byId = m_root.File("dev/serial/by-id");
        folders.sysTty = m_root.File("sys");
        folders.console = m_root.File("sys/console/active");
        SetSerialDeviceFolders(folders);
    }
    ~FakeSerialDevices() { SetSerialDeviceFolders(m_saved); }
    FakeSerialDevices(const FakeSerialDevices&) = delete;

    // /dev/<name> is the terminal at `terminal`, listed among the kernel's ttys.
    void Plug(const std::string& name, const std::string& terminal)
    {
        std::filesystem::create_symlink(terminal, Dev(name));
        std::filesystem::create_directories(m_root.File("sys/" + name));
    }
    // A stable name for /dev/<name>, as the kernel links it.
    void ById(const std::string& id, const std::string& name)
    {
        std::filesystem::create_symlink("../../" + name, m_root.File("dev/serial/by-id/" + id));
    }
    void Hardware(const std::string& name, const std::string& maker, const std::string& product)
    {
        const std::string dir = m_root.File("sys/" + name + "/device");
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/manufacturer") << maker << "\n";
        std::ofstream(dir + "/product") << product << "\n";
    }
    // The adapter is pulled out: its tty and its stable name go.
    void Unplug(const std::string& name, const std::string& id = {})
    {
        std::filesystem::remove(Dev(name));
        std::filesystem::remove_all(m_root.File("sys/" + name));
        if (!id.empty()) std::filesystem::remove(m_root.File("dev/serial/by-id/" + id));
    }
    // The kernel writes its console to these terminals ("tty0 ttyS0").
    void Console(const std::string& names)
    {
        std::filesystem::create_directories(m_root.File("sys/console"));
        std::ofstream(m_root.File("sys/console/active")) << names << "\n";
    }
    std::string Dev(const std::string& name) const { return m_root.File("dev/" + name); }
    std::string Id(const std::string& id) const { return m_root.File("dev/serial/by-id/" + id); }

private:
    TempDir m_root;
    SerialDeviceFolders m_saved;
};

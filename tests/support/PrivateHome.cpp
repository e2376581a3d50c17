// Every test, benchmark and fuzz program runs on folders of its own: before
// main, the home folder and the user's configuration, data, cache and state
// folders point into a private temporary folder, removed at the end. No run
// reads or writes the user's own settings (~/.config) or data, whatever the
// code under test falls back to.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {
class PrivateHome {
public:
    PrivateHome()
    {
        // A program a run starts again (a test rerun as another user) keeps
        // the folders of the run that started it, which removes them.
        const char* given = std::getenv("JY_PRIVATE_HOME");
        std::error_code exists;
        if (given && std::filesystem::path(given).filename().string().rfind("jyhome-", 0) == 0 &&
            std::filesystem::is_directory(given, exists)) {
            PointInto(given);
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/jyhome-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) std::abort();   // never run on the user's folders
        m_path = name.data();
        m_owner = ::getpid();
        PointInto(m_path);
    }
    // Only the process that made it removes it: a forked child that ends
    // through exit() leaves its parent's folder.
    ~PrivateHome()
    {
        if (m_path.empty() || ::getpid() != m_owner) return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

private:
    static void PointInto(const std::string& root)
    {
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("JY_PRIVATE_HOME", root.c_str(), 1);
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            std::string dir = root + "/" + var;
            std::error_code ec;
            std::filesystem::create_directory(dir, ec);
            ::setenv(var, dir.c_str(), 1);
        }
    }

    std::string m_path;
    pid_t m_owner = 0;
};

PrivateHome s_home;
} // namespace

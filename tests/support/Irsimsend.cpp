/*
 * Runs irsimsend as a child process and turns its text output into a list of durations that
 * alternates pulse and space. Send writes the key list, removes an old result, forks, waits for
 * the child and then parses the file it left in the work folder. SplitRemotes cuts a definition
 * file into single remotes, the form Send expects.
 */
#include "support/Irsimsend.h"
#include "support/ChildWait.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace Irsimsend {

std::string Path()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        const std::string p = d + "/irsimsend";
        if (!d.empty() && access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

std::string RemotesFolder()
{
    const char* dir = "/usr/share/lirc/remotes";
    std::error_code ec;
    // With the error code given, a folder that can't be examined counts as absent instead of
    // throwing.
    return fs::is_directory(dir, ec) ? dir : std::string();
}

bool Send(const std::string& conf, const std::vector<std::string>& keys, int count, const std::string& workDir,
          IrTimes& out, std::string& why)
{
    out.clear();
    const std::string program = Path();
    if (program.empty()) {
        why = "irsimsend is not installed";
        return false;
    }
    const std::string list = workDir + "/keys.txt", result = workDir + "/simsend.out";
    {
        std::ofstream f(list);
        for (const std::string& k : keys) f << k << "\n";
    }
    std::error_code ec;
    // A result left by an earlier run would otherwise be taken for this one's when irsimsend
    // writes nothing.
    fs::remove(result, ec);
    const std::string countText = std::to_string(count);
    const pid_t pid = fork();
    if (pid < 0) {
        why = "fork failed";
        return false;
    }
    if (pid == 0) {
        // Only the child changes folder. conf and workDir should be absolute paths, since the
        // child uses them after this step. It leaves by _exit, so the exit handlers of the test
        // process don't run twice.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        // irsimsend logs into the cache folder of the home folder: both in the work folder.
        setenv("HOME", workDir.c_str(), 1);
        setenv("XDG_CACHE_HOME", (workDir + "/cache").c_str(), 1);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), "-c", countText.c_str(), "-l", list.c_str(), conf.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (!WaitForChild(pid, std::chrono::seconds(30))) {
        why = "irsimsend did not finish within 30 s";
        return false;
    }
    // irsimsend ends on a signal of its own after sending; what it wrote counts.
    std::ifstream f(result);
    if (!f) {
        why = "irsimsend wrote nothing";
        return false;
    }
    std::string kind;
    uint64_t v = 0;
    while (f >> kind >> v) {
        const bool pulse = kind == "pulse";
        if (!pulse && kind != "space") {
            why = "irsimsend wrote \"" + kind + "\", not pulses and spaces";
            return false;
        }
        // Spaces before the first pulse are dropped, so even positions hold pulses and odd ones
        // spaces.
        if (out.empty() && !pulse) continue;
        // An odd size means the last entry is a pulse. An entry of the same kind is added to it:
        // pulse 500, pulse 400, space 300 gives 900, 300.
        if ((out.size() % 2 == 1) == pulse) out.back() += static_cast<uint32_t>(v);
        else out.push_back(static_cast<uint32_t>(v));
    }
    return true;
}

// Lines outside a block are dropped, and so is a block whose end line never comes. Only the first
// two words of a line are compared, so indentation doesn't matter.
std::vector<std::string> SplitRemotes(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        std::stringstream words(line);
        std::string a, b;
        words >> a >> b;
        if (!inside && a == "begin" && b == "remote") inside = true;
        // Placed between the two tests so that both the begin line and the end line land in the
        // block.
        if (inside) block += line + "\n";
        if (inside && a == "end" && b == "remote") {
            out.push_back(block);
            block.clear();
            inside = false;
        }
    }
    return out;
}

} // namespace Irsimsend

#pragma once
// The whole program from the command line to the end of its message loop.
#include <functional>
#include <string>
#include <vector>

// `beforeExit` runs once the message loop has ended, before the program's
// end (a benchmark's last change of the library, as a user's would be).
int RunJyTools(int argc, char** argv, const std::function<void()>& beforeExit = {});

// What the command line asks for; read before anything needs a display.
struct CommandLine {
    enum Action { Run, Help, Version, Refused } action = Run;
    std::string file;      // the project to open; empty for none
    std::string problem;   // why it was refused
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The texts of --help and --version.
std::string UsageText();
std::string VersionText();
// What a start given a file says when a program runs but the file could
// not be handed to it (`socket`: where it was asked).
std::string HandOverFailedText(const std::string& file, const std::string& socket);

#pragma once
// The whole program from the command line to the end of its message loop.
#include <string>
#include <vector>

int RunJyTools(int argc, char** argv);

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

#pragma once
// The whole program from the command line to the end of its message loop.
int RunJyTools(int argc, char** argv);

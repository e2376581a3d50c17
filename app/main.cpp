// The executable: builds the application object and runs it.
#include "app/RunJyTools.h"

int main(int argc, char** argv) { return RunJyTools(argc, argv); }

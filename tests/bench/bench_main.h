#pragma once

#include <string>

// The entry of a benchmark program: `PROGRAM [GAME_FOLDER] [--benchmark_... options]`. Sets
// gameFolder from the command line, runs every benchmark and returns the exit status.
int runBenchmarkProgram(int argc, char** argv, std::string& gameFolder);

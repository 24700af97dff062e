/*
 * Lets the benchmark library take its own options first, then reads what is left as at most one
 * folder.
 */
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

int runBenchmarkProgram(int argc, char** argv, std::string& gameFolder) {
  benchmark::Initialize(&argc, argv);
  // Initialize removes the options it knows, so a leftover dash means an unknown one.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::cerr << "usage: " << argv[0] << " [GAME_FOLDER] [--benchmark_... options]" << std::endl;
    return 1;
  }
  if (argc == 2) gameFolder = argv[1];
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& error) {
    std::cerr << error.what() << std::endl;
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}

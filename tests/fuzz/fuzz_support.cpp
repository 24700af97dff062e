#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

void quietConsole() {
  std::cout.setstate(std::ios::badbit);
}

void boundInputs(int* argc, char*** argv, std::size_t longest) {
  for (int k = 1; k < *argc; ++k)
    if (std::string_view((*argv)[k]).starts_with("-max_len=")) return;
  // The fuzzer keeps the arguments for its whole run.
  static std::string bound;
  static std::vector<char*> arguments;
  bound = "-max_len=" + std::to_string(longest);
  arguments.assign(*argv, *argv + *argc);
  // The bound goes before the corpus folders, among the flags.
  arguments.insert(arguments.begin() + 1, bound.data());
  arguments.push_back(nullptr);
  *argv = arguments.data();
  ++*argc;
}

void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

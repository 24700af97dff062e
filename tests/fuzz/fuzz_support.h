#pragma once

#include <cstddef>

// Keeps the console quiet: the readers name every bad data file there, which would drown the
// fuzzer's own lines.
void quietConsole();

// Holds the fuzzer to inputs of at most longest bytes, unless its command line names a bound of
// its own (-max_len). Called from LLVMFuzzerInitialize.
void boundInputs(int* argc, char*** argv, std::size_t longest);

// Ends the run with a report when a property of the input does not hold, so that the fuzzer keeps
// the input that broke it.
void require(bool holds, const char* property);

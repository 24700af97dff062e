#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Moves the fuzzer into a temporary game folder with a data folder, once per process.
void enterScratchFolder();

// Replaces a file with the fuzzer's bytes.
void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size);

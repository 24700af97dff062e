// Any bytes as the object file, read in memory: each value wholly present is taken bit for bit,
// every other one keeps what it had. Inputs go up to 256 bytes, past the file's 192.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz_support.h"
#include "game/game_state.h"
#include "game/world/object_file.h"

namespace {

// Compares bit patterns because input bytes can form a NaN, which == never finds equal to itself,
// or -0.0, which == takes for 0.0.
bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

double expectedValue(const std::uint8_t* data, std::size_t size, std::size_t index, double old) {
  if (size < 8 * (index + 1) || index >= 24) return old;
  double value = 0.0;
  std::memcpy(&value, data + 8 * index, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 256);
  quietConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(100.0 * k, 200.0);
  gameState.loveBird = LoveBird(2416.0, 4368.0);
  double startX = 800.0;
  double startY = 4800.0;
  readObjects(std::span(data, size), startX, startY, objectFilePath);
  require(sameBits(startX, expectedValue(data, size, 0, 800.0)), "the start's x");
  require(sameBits(startY, expectedValue(data, size, 1, 4800.0)), "the start's y");
  require(sameBits(gameState.loveBird.x, expectedValue(data, size, 2, 2416.0)), "the bird's x");
  require(sameBits(gameState.loveBird.y, expectedValue(data, size, 3, 4368.0)), "the bird's y");
  for (std::size_t k = 0; k < 10; ++k) {
    require(sameBits(gameState.memories[k].x,
                     expectedValue(data, size, 4 + 2 * k, 100.0 * static_cast<double>(k))),
            "a memory's x");
    require(sameBits(gameState.memories[k].y, expectedValue(data, size, 5 + 2 * k, 200.0)),
            "a memory's y");
  }
  return 0;
}

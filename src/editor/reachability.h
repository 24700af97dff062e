#pragma once

#include <array>

// What the level search found the figure can reach from the start in the edited world.
struct Reachability {
  // Memory k can be touched.
  std::array<bool, 10> memories{};
  // The love bird's perch can be stood on.
  bool loveBird = false;
};

#pragma once

#include <cstdint>

// One texture cut into equal frames laid side by side across its width. A plain value: it does
// not own the texture, which lives as long as the display.
struct SpriteSheet {
  std::uint32_t texture = 0;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::int32_t frameCount = 0;
};

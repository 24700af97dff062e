#pragma once

#include <array>

#include "game/objects/game_object.h"
#include "game/picture_catalogue.h"
#include "platform/sprite_sheet.h"

// The story told in nine full-screen pictures, three chapters of three, paged with 'Z'. The page
// lives in `frame`, the prompt's visibility in `visible` and the prompt sheet in `effectSheet`.
class Story : public GameObject {
 public:
  Story() = default;
  explicit Story(const SpriteSheet* promptSheet);

  void draw(double time) override;
  void think() override;

  std::array<SpriteSheet, pictures::storyPages.size()> pictures{};
  double pageTimer = 0.0;
};

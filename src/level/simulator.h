#pragma once

#include <memory>
#include <vector>

#include "level/figure_driver.h"
#include "level/key_platform.h"
#include "platform/sound_engine.h"

namespace level {

// The game set up for the search, for as long as this lives, and a driver for it. The game's
// memories are hidden, so that the figure's own touch test leaves them alone, and the sound engine
// is set aside; both come back when it goes. It installs its own platform; the caller puts its own
// back afterwards. Nothing else may change the game's state meanwhile.
class Simulator : public FigureDriver {
 public:
  Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator();

 private:
  KeyPlatform platform_;
  std::unique_ptr<SoundEngine> soundEngine_;
  std::vector<bool> shown_;
};

}  // namespace level

#pragma once

#include <memory>
#include <vector>

#include "level/figure_driver.h"
#include "level/key_platform.h"
#include "platform/sound_engine.h"

namespace level {

// The game set up for the search, for as long as this lives, and a driver for the calling
// thread. The game's memories are hidden, so that the figure's own touch test leaves them alone,
// and the sound engine is set aside; both come back when it goes. It installs its own platform;
// the caller puts its own back afterwards. Nothing else may change the game's state meanwhile.
class Simulator : public FigureDriver {
 public:
  // As many threads as the machine runs at once, up to a bound.
  static int defaultThreads();

  Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator();

  // How many threads a search runs on, the calling one included; 1 or less is that one alone.
  int threads = defaultThreads();

 private:
  KeyPlatform platform_;
  std::unique_ptr<SoundEngine> soundEngine_;
  std::vector<bool> shown_;
};

}  // namespace level

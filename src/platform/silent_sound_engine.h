#pragma once

#include <string>

#include "platform/sound_engine.h"

// A sound engine for programs that run the game without sound (the level checker, the
// benchmarks): every file gets a source, numbered from 0 in the order added, as a real engine
// numbers them, and nothing is ever heard, so that the game plays exactly as with sound.
class SilentSoundEngine final : public SoundEngine {
 public:
  SoundSource addSoundSource(const std::string& /*fileName*/) override { return next_++; }
  void playSound(SoundSource /*source*/) override {}

 private:
  SoundSource next_ = 0;
};

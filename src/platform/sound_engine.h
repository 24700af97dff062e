#pragma once

#include <string>

// A loaded sound, reusable and played once per call. A source that failed to load plays nothing.
using SoundSource = int;
inline constexpr SoundSource noSound = -1;

class SoundEngine {
 public:
  virtual ~SoundEngine() = default;
  // Decodes the whole file into memory.
  virtual SoundSource addSoundSource(const std::string& fileName) = 0;
  // Starts the sound once, not looped; returns at once and overlaps any other plays.
  virtual void playSound(SoundSource source) = 0;
  // Silences everything the engine plays, or lets it be heard again, at the engine's output:
  // plays start, overlap and end as before, unheard, so that muting changes nothing else. An
  // engine that makes no sound has nothing to do.
  virtual void setMuted(bool /*muted*/) {}
};

#pragma once

#include <memory>
#include <string>

#include "app/sound.h"

// Sound through SDL_mixer; falls back to a silent output when there is no audio device.
// Files are decoded on worker threads as soon as they are added, so that loading the sounds
// overlaps the rest of start-up; a play that comes before its file's decode has finished waits
// for that one file. Every call into the mixer stays on the thread that owns the engine.
class SdlSoundEngine final : public SoundEngine {
 public:
  SdlSoundEngine();
  ~SdlSoundEngine() override;
  SdlSoundEngine(const SdlSoundEngine&) = delete;
  SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

  SoundSource addSoundSource(const std::string& fileName) override;
  void playSound(SoundSource source) override;

 private:
  // The sources, their decodes and the worker threads, kept out of this header so that no
  // sound library header reaches the game.
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

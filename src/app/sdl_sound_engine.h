#pragma once

#include "app/sound.h"

// Sound through SDL_mixer; falls back to a silent output when there is no audio device.
class SdlSoundEngine final : public SoundEngine {
 public:
  SdlSoundEngine();
  ~SdlSoundEngine() override;
  SdlSoundEngine(const SdlSoundEngine&) = delete;
  SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

  SoundSource addSoundSource(const std::string& fileName) override;
  void playSound(SoundSource source) override;
};

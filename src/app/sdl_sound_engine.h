#pragma once

#include <memory>
#include <vector>

#include "app/sound.h"

struct Mix_Chunk;

// Sound through SDL_mixer; falls back to a silent output when there is no audio device.
class SdlSoundEngine final : public SoundEngine {
 public:
  SdlSoundEngine();
  ~SdlSoundEngine() override;
  SdlSoundEngine(const SdlSoundEngine&) = delete;
  SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

  SoundSource addSoundSource(const std::string& fileName) override;
  void playSound(SoundSource source) override;

 private:
  struct FreeChunk {
    void operator()(Mix_Chunk* chunk) const;
  };

  // Index = source; a file that failed to load keeps no slot.
  std::vector<std::unique_ptr<Mix_Chunk, FreeChunk>> chunks_;
};

#pragma once

#include <memory>
#include <string>

#include "platform/sound_engine.h"

// Sound through SDL_mixer, finished by the limiter of mix_limiter.h, which also mutes it; falls
// back to a silent output when there is no audio device.
// The output is opened, and files are decoded as soon as they are added, on threads of the
// engine's own, so that loading the sounds overlaps the rest of start-up; a play that comes
// before its file's decode has finished waits for that one file. Every call into the mixer
// after the opening is made from the thread that owns the engine; the decode workers use only the
// Ogg Vorbis decoder and SDL's sample conversion, each on objects of their own.
class SdlSoundEngine final : public SoundEngine {
 public:
  SdlSoundEngine();
  ~SdlSoundEngine() override;
  SdlSoundEngine(const SdlSoundEngine&) = delete;
  SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

  SoundSource addSoundSource(const std::string& fileName) override;
  void playSound(SoundSource source) override;
  void setMuted(bool muted) override;

 private:
  // The sources, their decodes and the worker threads, kept out of this header so that no
  // sound library header reaches the game.
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

#pragma once

#include <memory>
#include <string>

#include "platform/sound_engine.h"

// Sound through OpenAL, with the Ogg Vorbis files decoded by stb_vorbis. A page has one thread,
// so each file is decoded once and whole between two frames, one file after each frame in the
// order they were added, and start-up does not wait for them; a file played before its turn is
// decoded after the next frame and plays then. Without an audio output every play is silent.
class OpenAlSoundEngine final : public SoundEngine {
 public:
  OpenAlSoundEngine();
  ~OpenAlSoundEngine() override;
  OpenAlSoundEngine(const OpenAlSoundEngine&) = delete;
  OpenAlSoundEngine& operator=(const OpenAlSoundEngine&) = delete;

  SoundSource addSoundSource(const std::string& fileName) override;
  void playSound(SoundSource source) override;
  void setMuted(bool muted) override;

  // Decodes the next file waiting for its turn, and starts the plays that waited for it. The
  // loop calls it once after each frame.
  void decodeNext();

 private:
  // The device, the voices and the decoded sounds, kept out of this header so that no sound
  // library header reaches the game.
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

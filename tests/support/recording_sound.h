#pragma once

#include <string>
#include <vector>

#include "platform/sound_engine.h"

// Records the sounds the game adds and plays. Sources are numbered from 0 in the order added.
class RecordingSoundEngine final : public SoundEngine {
 public:
  // Where the test can read what happened after the game took ownership of the engine.
  struct Log {
    std::vector<std::string> added;
    std::vector<SoundSource> played;
    // Every call of setMuted, in order.
    std::vector<bool> muted;
  };

  explicit RecordingSoundEngine(Log& log) : log_(log) {}

  SoundSource addSoundSource(const std::string& fileName) override {
    log_.added.push_back(fileName);
    return static_cast<SoundSource>(log_.added.size() - 1);
  }
  void playSound(SoundSource source) override { log_.played.push_back(source); }
  void setMuted(bool muted) override { log_.muted.push_back(muted); }

 private:
  Log& log_;
};

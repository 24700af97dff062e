#include "loudest_overlap.h"

#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/sdl_sound_engine.h"

const std::vector<std::string> droneFiles = {"drone1.ogg", "drone2.ogg", "drone3.ogg",
                                             "drone4.ogg", "drone5.ogg", "drone6.ogg"};

namespace {

namespace fs = std::filesystem;

// The mixer's output: 16-bit stereo frames.
constexpr std::int64_t frameBytes = 4;
// How long the effects ring on: the collect sound is the longest of them.
constexpr double tailSeconds = 2.0;
// Beyond any drone's peak and tail at the slowest machine the tests run on.
constexpr auto giveUp = std::chrono::seconds(120);

std::int64_t sizeOf(const fs::path& file) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

// Waits until the recording holds that many bytes; false when it stops growing for good.
bool awaitBytes(const fs::path& recording, std::int64_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + giveUp;
  while (sizeOf(recording) < bytes) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

// The frame at which a sound's loudest sample sits, as the mixer plays it.
std::int64_t loudestFrame(const fs::path& file) {
  const std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(Mix_LoadWAV(file.c_str()),
                                                                   &Mix_FreeChunk);
  if (!chunk) return -1;
  const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
  const std::size_t count = chunk->alen / sizeof(std::int16_t);
  std::size_t loudest = 0;
  for (std::size_t k = 0; k < count; ++k)
    if (std::abs(samples[k]) > std::abs(samples[loudest])) loudest = k;
  return static_cast<std::int64_t>(loudest / 2);
}

}  // namespace

std::int64_t recordLoudestOverlap(const fs::path& gameFolder, const std::string& drone,
                                  const fs::path& recording) {
  const fs::path sound = gameFolder / "sound";
  std::error_code error;
  fs::remove(recording, error);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  // A buffer every millisecond instead of every 23: the recording is the same, only sooner.
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  std::int64_t effectsAt = -1;
  {
    SdlSoundEngine engine;
    const SoundSource droneSound = engine.addSoundSource((sound / drone).string());
    const SoundSource effects[] = {engine.addSoundSource((sound / "step.ogg").string()),
                                   engine.addSoundSource((sound / "step3.ogg").string()),
                                   engine.addSoundSource((sound / "step2.ogg").string()),
                                   engine.addSoundSource((sound / "crunch.ogg").string())};
    const std::int64_t droneAt = sizeOf(recording);
    engine.playSound(droneSound);
    const std::int64_t peak = loudestFrame(sound / drone);
    if (peak < 0 || Mix_Playing(-1) != 1) return -1;
    // Each frame of the drone reaches the file after the frames before it; the effects go into
    // the next buffer the mixer makes.
    if (!awaitBytes(recording, droneAt + peak * frameBytes)) return -1;
    effectsAt = sizeOf(recording);
    for (const SoundSource effect : effects) engine.playSound(effect);
    const auto tail = static_cast<std::int64_t>(tailSeconds * 44100.0) * frameBytes;
    if (!awaitBytes(recording, effectsAt + tail)) return -1;
  }
  return effectsAt;
}

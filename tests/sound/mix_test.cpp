#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "loudest_overlap.h"
#include "ogg_writer.h"
#include "platform/mix_limiter.h"
#include "platform/sdl_sound_engine.h"

namespace {

namespace fs = std::filesystem;

constexpr int rate = 44100;
constexpr int fullScale = 32768;
const auto ceilingLevel =
    static_cast<int>(std::lround(std::pow(10.0, MixLimiter::ceilingDb / 20.0) * fullScale));

std::vector<std::int16_t> readSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t k = 0; k < samples.size(); ++k)
    samples[k] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                           (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
  return samples;
}

int peakOf(const std::vector<std::int16_t>& samples, std::size_t first = 0,
           std::size_t last = SIZE_MAX) {
  int peak = 0;
  for (std::size_t k = first; k < std::min(last, samples.size()); ++k)
    peak = std::max(peak, std::abs(static_cast<int>(samples[k])));
  return peak;
}

long clippedIn(const std::vector<std::int16_t>& samples) {
  return std::count_if(samples.begin(), samples.end(),
                       [](std::int16_t s) { return s == 32767 || s == -32768; });
}

fs::path scratchFile(const std::string& name) {
  return fs::temp_directory_path() /
         ("vornhale-mix-" + std::to_string(std::random_device{}()) + "-" + name);
}

// The game's loudest moment, recorded over each drone from the built game's own sounds.
class LoudestOverlap : public ::testing::TestWithParam<std::string> {};

TEST_P(LoudestOverlap, ReachesTheCeilingWithoutASingleClippedSample) {
  const char* game = std::getenv("VORNHALE_GAME");
  ASSERT_NE(game, nullptr) << "VORNHALE_GAME names the built game folder";
  const fs::path recording = scratchFile(GetParam() + ".raw");
  const std::int64_t effectsAt = recordLoudestOverlap(game, GetParam(), recording);
  const std::vector<std::int16_t> samples = readSamples(recording);
  fs::remove(recording);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_GE(effectsAt, 0) << "the overlap was not recorded";

  // Each of the five sounds alone, as loud as the mixer plays it.
  int loudestAlone = 0;
  SdlSoundEngine engine;
  // Returns once the engine's output is open, which the mixer needs to decode a file.
  engine.setMuted(false);
  for (const std::string& name : {GetParam(), std::string("step.ogg"), std::string("step2.ogg"),
                                  std::string("step3.ogg"), std::string("crunch.ogg")}) {
    const std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(
        Mix_LoadWAV((fs::path(game) / "sound" / name).c_str()), &Mix_FreeChunk);
    ASSERT_NE(chunk, nullptr) << name;
    const auto* begin = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    loudestAlone =
        std::max(loudestAlone, peakOf({begin, begin + chunk->alen / sizeof(std::int16_t)}));
  }

  EXPECT_EQ(clippedIn(samples), 0);
  EXPECT_LE(peakOf(samples), ceilingLevel);
  // The overlap is at least as loud as its loudest sound: it was recorded, and not by turning
  // the whole mix down.
  const auto effectsSample = static_cast<std::size_t>(effectsAt / 2);
  // The mixer's headroom costs the two lowest bits.
  EXPECT_GE(peakOf(samples, effectsSample, effectsSample + 2 * rate), loudestAlone - 4);
}

INSTANTIATE_TEST_SUITE_P(EveryDrone, LoudestOverlap, ::testing::ValuesIn(droneFiles),
                         [](const auto& info) { return info.param.substr(0, 6); });

// Muted, the engine plays on unheard; unmuted, the sound is heard at the level of its file.
TEST(Mute, SilencesTheOutputWhileThePlaysGoOn) {
  const fs::path sound = scratchFile("tone.ogg");
  const fs::path recording = scratchFile("mute.raw");
  std::vector<float> tone(static_cast<std::size_t>(3 * rate));
  for (std::size_t k = 0; k < tone.size(); ++k)
    tone[k] = 0.5f * static_cast<float>(
                         std::sin(2.0 * std::numbers::pi * 330.0 * static_cast<double>(k) / rate));
  writeOggVorbis(sound, tone, 1, rate, 0.5f);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  const auto bytesRecorded = [&recording] {
    std::error_code error;
    const auto size = fs::file_size(recording, error);
    return error ? 0 : static_cast<std::int64_t>(size);
  };
  const auto awaitBytes = [&bytesRecorded](std::int64_t bytes) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (bytesRecorded() < bytes && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
  };
  std::int64_t playedAt = 0;
  std::int64_t unmutedAt = 0;
  int playingWhileMuted = 0;
  std::vector<std::int16_t> decoded;
  {
    SdlSoundEngine engine;
    engine.setMuted(true);
    // Past the short fade that muting makes.
    awaitBytes(bytesRecorded() + rate * 4 / 10);
    playedAt = bytesRecorded();
    engine.playSound(engine.addSoundSource(sound.string()));
    awaitBytes(playedAt + rate * 4);
    playingWhileMuted = Mix_Playing(-1);
    unmutedAt = bytesRecorded();
    engine.setMuted(false);
    awaitBytes(unmutedAt + rate * 4);
    const std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(Mix_LoadWAV(sound.c_str()),
                                                                     &Mix_FreeChunk);
    ASSERT_NE(chunk, nullptr);
    const auto* begin = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    decoded.assign(begin, begin + chunk->alen / sizeof(std::int16_t));
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::vector<std::int16_t> samples = readSamples(recording);
  fs::remove(sound);
  fs::remove(recording);

  EXPECT_EQ(playingWhileMuted, 1);
  const auto unmuted = static_cast<std::size_t>(unmutedAt / 2);
  ASSERT_GT(samples.size(), unmuted + rate);
  EXPECT_EQ(peakOf(samples, static_cast<std::size_t>(playedAt / 2), unmuted), 0);
  // Heard again from the next buffers on, neither softer nor louder than the file (whose
  // peaks the encoding has made to differ a little from one moment to the next).
  const int heard = peakOf(samples, unmuted + rate / 4, unmuted + rate);
  EXPECT_NEAR(heard, peakOf(decoded), peakOf(decoded) / 100.0);
}

// A test signal for the limiter: interleaved stereo at the mixer's level, that is turned down
// by the headroom, so that a level of 1 is full scale once the limiter has brought it back up.
std::vector<std::int16_t> sine(double level, double hz, double seconds) {
  std::vector<std::int16_t> samples(2 * static_cast<std::size_t>(seconds * rate));
  for (std::size_t frame = 0; frame < samples.size() / 2; ++frame) {
    const double value = level * fullScale / MixLimiter::headroom *
                         std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(frame) / rate);
    samples[2 * frame] = static_cast<std::int16_t>(std::lround(value));
    samples[2 * frame + 1] = static_cast<std::int16_t>(std::lround(-0.5 * value));
  }
  return samples;
}

// Runs the signal through in buffers of the mixer's size.
std::vector<std::int16_t> limited(MixLimiter& limiter, std::vector<std::int16_t> samples) {
  for (std::size_t at = 0; at < samples.size(); at += 2048)
    limiter.process(
        std::span(samples).subspan(at, std::min<std::size_t>(2048, samples.size() - at)));
  return samples;
}

TEST(Limiter, PassesWhatStaysBelowTheCeilingExactlyBroughtBackUp) {
  MixLimiter limiter(rate, 2);
  const std::vector<std::int16_t> input = sine(0.8, 440.0, 1.0);
  const std::vector<std::int16_t> output = limited(limiter, input);
  const auto delay = static_cast<std::size_t>(2 * limiter.delayFrames());
  ASSERT_GT(delay, 0U);
  for (std::size_t k = 0; k < delay; ++k) ASSERT_EQ(output[k], 0);
  for (std::size_t k = delay; k < output.size(); ++k)
    ASSERT_EQ(output[k], MixLimiter::headroom * input[k - delay]) << "sample " << k;
}

TEST(Limiter, TurnsLoudPassagesDownSmoothlyAndLetsThemBackUp) {
  struct Case {
    const char* name;
    double level;
    double hz;
  };
  // Overlaps two and four times as loud as full scale, in low thuds and in high sand.
  const Case cases[] = {
      {"low, twice full scale", 2.0, 60.0},
      {"high, twice full scale", 2.0, 3000.0},
      {"low, four times", 3.99, 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixLimiter limiter(rate, 2);
    std::vector<std::int16_t> input = sine(0.5, c.hz, 1.0);
    const std::vector<std::int16_t> loud = sine(c.level, c.hz, 0.5);
    const std::vector<std::int16_t> after = sine(0.5, c.hz, 3.0);
    const std::size_t loudFrom = input.size();
    input.insert(input.end(), loud.begin(), loud.end());
    const std::size_t quietFrom = input.size();
    input.insert(input.end(), after.begin(), after.end());
    const std::vector<std::int16_t> output = limited(limiter, input);
    const auto delay = static_cast<std::size_t>(2 * limiter.delayFrames());

    EXPECT_EQ(clippedIn(output), 0);
    EXPECT_LE(peakOf(output), ceilingLevel);
    // Squeezed, not cut off: the loud part keeps its shape, every sample the input's at a gain
    // that changes by no more than a hair from one frame to the next.
    double previousGain = -1.0;
    for (std::size_t k = loudFrom + delay; k < quietFrom + delay; k += 2) {
      const int in = input[k - delay] * MixLimiter::headroom;
      if (std::abs(in) < fullScale / 4) continue;
      const double gain = static_cast<double>(output[k]) / in;
      ASSERT_GT(gain, 0.0) << "sample " << k;
      if (previousGain > 0.0) {
        ASSERT_NEAR(gain, previousGain, 0.02) << "sample " << k;
      }
      previousGain = gain;
    }
    // Once the release has run its course, the quiet part is as it was.
    const std::size_t settled =
        quietFrom + delay + 2 * static_cast<std::size_t>(10 * MixLimiter::releaseSeconds * rate);
    ASSERT_LT(settled, output.size());
    for (std::size_t k = settled; k < output.size(); ++k)
      ASSERT_NEAR(output[k], MixLimiter::headroom * input[k - delay], 2) << "sample " << k;
  }
}

TEST(Limiter, MuteFadesToSilenceAndBack) {
  MixLimiter limiter(rate, 2);
  const auto fade = static_cast<std::size_t>(2 * MixLimiter::muteFadeSeconds * rate) + 2;
  std::vector<std::int16_t> output = limited(limiter, sine(0.5, 440.0, 0.5));
  limiter.setMuted(true);
  output = limited(limiter, sine(0.5, 440.0, 0.5));
  EXPECT_GT(peakOf(output, 0, fade / 4), 0);
  EXPECT_EQ(peakOf(output, fade), 0);
  // The fade is a ramp, never a step: neighbouring samples stay close.
  for (std::size_t k = 2; k < fade; ++k)
    ASSERT_LE(std::abs(output[k] - output[k - 2]), fullScale / 8) << "sample " << k;
  limiter.setMuted(false);
  const std::vector<std::int16_t> input = sine(0.5, 440.0, 0.5);
  output = limited(limiter, input);
  EXPECT_LT(peakOf(output, 0, 2), fullScale / 16);
  EXPECT_GT(peakOf(output, fade), fullScale / 3);
}

}  // namespace

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ogg_writer.h"
#include "platform/sdl_sound_engine.h"

namespace {

namespace fs = std::filesystem;

// A steady tone, loud enough to show in the mix.
std::vector<float> tone(int channels, int rate, double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t frame = 0; frame < frames; ++frame)
    for (int channel = 0; channel < channels; ++channel)
      samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] =
          0.5F * static_cast<float>(
                     std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(frame) / rate));
  return samples;
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string noise(std::size_t length) {
  std::mt19937 random(7);
  std::string bytes(length, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A folder of sound files, good and spoiled, shared by all tests of this suite.
class SoundEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder =
        fs::temp_directory_path() / ("vornhale-sound-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    // The mixer plays stereo at 44.1 kHz: one file matches it, the other is converted.
    writeOggVorbis(folder / "stereo.ogg", tone(2, 44100, 2.0), 2, 44100, 0.3F);
    writeOggVorbis(folder / "mono.ogg", tone(1, 22050, 2.0), 1, 22050, 0.3F);
    const std::string good = readBytes(folder / "stereo.ogg");
    ASSERT_GT(good.size(), 8192U) << "too short to spoil after its headers";
    writeBytes(folder / "empty.ogg", "");
    writeBytes(folder / "garbage.ogg", noise(good.size()));
    // The stream headers take the first few kilobytes; everything after them is noise.
    writeBytes(folder / "damaged.ogg", good.substr(0, 4096) + noise(good.size() - 4096));
    writeBytes(folder / "headless.ogg", good.substr(0, 100));
    // Cut off in the middle of its sound, well after the first pages of it.
    writeOggVorbis(folder / "long.ogg", tone(2, 44100, 10.0), 2, 44100, 0.3F);
    const std::string whole = readBytes(folder / "long.ogg");
    writeBytes(folder / "cut.ogg", whole.substr(0, whole.size() / 2));
    fs::create_directory(folder / "folder.ogg");
  }

  static void TearDownTestSuite() { fs::remove_all(folder); }

  static std::string file(const std::string& name) { return (folder / name).string(); }

  // The chunk playing on the channel that plays it, when exactly one plays.
  static const Mix_Chunk* playingChunk() {
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
      if (Mix_Playing(channel) != 0) return Mix_GetChunk(channel);
    return nullptr;
  }

  static fs::path folder;
};

fs::path SoundEngineTest::folder;

TEST_F(SoundEngineTest, SourcesAreNumberedInTheOrderTheyAreAddedEvenWhenAFileFails) {
  SdlSoundEngine engine;
  EXPECT_EQ(engine.addSoundSource(file("stereo.ogg")), 0);
  EXPECT_EQ(engine.addSoundSource(file("missing.ogg")), 1);
  EXPECT_EQ(engine.addSoundSource(file("garbage.ogg")), 2);
  EXPECT_EQ(engine.addSoundSource(file("mono.ogg")), 3);
}

// A play right after the add waits for that file's decode and sounds the whole file, just as
// the mixer's own loader would have made it; of a file cut short, what is left of it.
TEST_F(SoundEngineTest, PlayRightAfterAddingSoundsTheWholeFile) {
  for (const char* name : {"stereo.ogg", "mono.ogg", "cut.ogg"}) {
    SCOPED_TRACE(name);
    SdlSoundEngine engine;
    const SoundSource source = engine.addSoundSource(file(name));
    engine.playSound(source);
    EXPECT_EQ(Mix_Playing(-1), 1);
    const Mix_Chunk* playing = playingChunk();
    ASSERT_NE(playing, nullptr);

    const std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> loaded(
        Mix_LoadWAV(file(name).c_str()), &Mix_FreeChunk);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(playing->alen, loaded->alen);
    EXPECT_EQ(std::memcmp(playing->abuf, loaded->abuf, loaded->alen), 0);
  }
}

TEST_F(SoundEngineTest, FilesThatAreNoSoundPlayNothing) {
  SdlSoundEngine engine;
  for (const char* name :
       {"missing.ogg", "empty.ogg", "garbage.ogg", "damaged.ogg", "headless.ogg", "folder.ogg"}) {
    SCOPED_TRACE(name);
    engine.playSound(engine.addSoundSource(file(name)));
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
  engine.playSound(noSound);
  engine.playSound(100);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// Many sources decode at once; each plays when asked, also several times over.
TEST_F(SoundEngineTest, SourcesDecodedInTheBackgroundPlayLaterAndOverlap) {
  SdlSoundEngine engine;
  std::vector<SoundSource> sources;
  sources.reserve(12);
  for (int k = 0; k < 12; ++k)
    sources.push_back(engine.addSoundSource(file(k % 2 == 0 ? "stereo.ogg" : "mono.ogg")));
  for (const SoundSource source : sources) engine.playSound(source);
  engine.playSound(sources.front());
  EXPECT_EQ(Mix_Playing(-1), 13);
}

std::atomic<bool> heardSound = false;

// NOLINTNEXTLINE(readability-non-const-parameter): the mixer's callback type.
void listen(void*, Uint8* stream, int length) {
  for (int k = 0; k < length; ++k)
    if (stream[k] != 0) heardSound = true;
}

TEST_F(SoundEngineTest, ThePlayedSoundReachesTheMix) {
  SdlSoundEngine engine;
  heardSound = false;
  // The first play waits until the engine's output is open; only then may the test use it.
  engine.playSound(engine.addSoundSource(file("mono.ogg")));
  Mix_SetPostMix(listen, nullptr);
  // The silent output mixes in real time, one buffer about every 23 ms.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!heardSound && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Mix_SetPostMix(nullptr, nullptr);
  EXPECT_TRUE(heardSound);
}

// Ending the engine while its workers still decode stops them, and a new engine works after it.
TEST_F(SoundEngineTest, EndingTheEngineWhileDecodingStopsTheWorkers) {
  for (int round = 0; round < 3; ++round) {
    SdlSoundEngine engine;
    for (int k = 0; k < 30; ++k) engine.addSoundSource(file("stereo.ogg"));
  }
  SdlSoundEngine engine;
  engine.playSound(engine.addSoundSource(file("stereo.ogg")));
  EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace

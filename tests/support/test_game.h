#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "recording_renderer.h"
#include "recording_sound.h"
#include "scripted_platform.h"

// Writes a tiny valid TGA picture.
void writeTinyPicture(const std::filesystem::path& path);

// Writes whole data files into "data/": a world of empty cells and the object file of the current
// positions, with the figure at the default start, so that a start reports nothing about them.
void writeWholeDataFiles();

// Writes an uncompressed 32-bit TGA picture of the given size, every pixel the same opaque colour.
void writeOpaquePicture(const std::filesystem::path& path, int width, int height);

// A fresh game for one test: new game state, scripted platform, recording renderer and sound,
// and a temporary game folder (tiny pictures for the whole catalogue, in the editor build a
// solid font picture, an empty data folder)
// that is the working directory for the life of the object. XDG_CONFIG_HOME names a folder in it
// meanwhile, for the editor's settings.
class TestGame {
 public:
  TestGame();
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  // The sound source the game got for a file, in the order the engine was asked.
  SoundSource sourceOf(const std::string& fileName) const;
  // How often a file's sound was played.
  int playCount(const std::string& fileName) const;

  std::filesystem::path folder;
  ScriptedPlatform platform;
  RecordingRenderer renderer;
  RecordingSoundEngine::Log sound;

 private:
  std::filesystem::path previousDirectory_;
  std::optional<std::string> previousConfig_;
};

#include "test_game.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/setup.h"
#include "editor/font_layout.h"
#include "game/build_mode.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "game/world/object_file.h"
#include "game/world/world_image.h"

void writeTinyPicture(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  // One opaque pixel, uncompressed true colour with 8 alpha bits.
  const unsigned char bytes[] = {0, 0, 2, 0, 0, 0,  0, 0,  0,  0,   0,
                                 0, 1, 0, 1, 0, 32, 8, 40, 80, 120, 255};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void writeWholeDataFiles() {
  // Clears the cells but keeps the map's size, so this also changes the live game state, not just
  // the files.
  gameState.tileMap.assign(gameState.tileMap.size(), Empty);
  for (const FileContents& file : {FileContents{worldImagePath, worldImageBytes()},
                                   FileContents{objectFilePath, objectFileBytes(800.0, 4800.0)}}) {
    std::ofstream out(file.path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
  }
}

void writeOpaquePicture(const std::filesystem::path& path, int width, int height) {
  std::filesystem::create_directories(path.parent_path());
  std::vector<unsigned char> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const int size : {width, height}) {
    // Low byte first, then high byte, as TGA stores sizes: a width of 300 becomes 44, 1. Two bytes
    // limit each side to 65535.
    bytes.push_back(static_cast<unsigned char>(size & 0xFF));
    bytes.push_back(static_cast<unsigned char>(size >> 8));
  }
  bytes.insert(bytes.end(), {32, 8});
  for (int pixel = 0; pixel < width * height; ++pixel)
    bytes.insert(bytes.end(), {40, 80, 120, 255});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TestGame::TestGame() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vornhale-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder");
  folder = pattern;
  for (const PictureFile& picture : pictureCatalogue) writeTinyPicture(folder / picture.file);
  // The editor's lettering, every frame solid.
  if constexpr (editorBuild)
    writeOpaquePicture(folder / font::picturePath, font::frameWidth * font::frameCount,
                       font::frameHeight);
  std::filesystem::create_directories(folder / "data");
  // The editor's settings go into the test's folder, never into the home of whoever runs it.
  if (const char* const config = std::getenv("XDG_CONFIG_HOME")) previousConfig_ = config;
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  previousDirectory_ = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  gameState = GameState{};
  usePlatform(platform);
  useCommandLetters(nullptr);
  useRenderer(renderer);
  startSound(std::make_unique<RecordingSoundEngine>(sound));
}

TestGame::~TestGame() {
  gameState.soundEngine.reset();
  std::error_code ignored;
  std::filesystem::current_path(previousDirectory_, ignored);
  if (previousConfig_)
    setenv("XDG_CONFIG_HOME", previousConfig_->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(folder, ignored);
}

SoundSource TestGame::sourceOf(const std::string& fileName) const {
  const auto it = std::find(sound.added.begin(), sound.added.end(), fileName);
  // The position in the list of added files is the source number: the third file added is source
  // 2.
  return it == sound.added.end() ? noSound : static_cast<SoundSource>(it - sound.added.begin());
}

int TestGame::playCount(const std::string& fileName) const {
  const SoundSource source = sourceOf(fileName);
  return static_cast<int>(std::count(sound.played.begin(), sound.played.end(), source));
}

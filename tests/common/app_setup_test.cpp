#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_loop.h"
#include "app/setup.h"
#include "editor/font_layout.h"
#include "game/build_mode.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "platform/picture_file.h"
#include "test_game.h"

namespace {

// An uncompressed 32-bit TGA of the given size, bottom row first, every pixel the same colour.
void writePicture(const std::filesystem::path& path, int width, int height,
                  std::uint8_t alpha = 255) {
  // Width and height are stored low byte first, so 8193 becomes 1 and 32; sizes above 255 need
  // both bytes. The closing 8 declares eight alpha bits.
  std::vector<std::uint8_t> bytes = {0,
                                     0,
                                     2,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(width & 0xFF),
                                     static_cast<std::uint8_t>(width >> 8),
                                     static_cast<std::uint8_t>(height & 0xFF),
                                     static_cast<std::uint8_t>(height >> 8),
                                     32,
                                     8};
  // Channels are stored as blue, green, red, alpha, so the colour has red 30 and blue 10.
  for (int k = 0; k < width * height; ++k) bytes.insert(bytes.end(), {10, 20, 30, alpha});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The position in this list is also the number the sound recorder is expected to hand out, so the
// order matters: step.ogg is 0 and space2.ogg is 7.
const std::vector<std::string> singleSounds = {
    "sound/step.ogg",         "sound/step2.ogg", "sound/step3.ogg", "sound/crunch.ogg",
    "sound/fromdarkness.ogg", "sound/space.ogg", "sound/doom.ogg",  "sound/space2.ogg"};

// The load order is not numeric: droneSounds[1] belongs to drone5.ogg.
const std::vector<std::string> droneFiles = {"sound/drone1.ogg", "sound/drone5.ogg",
                                             "sound/drone3.ogg", "sound/drone2.ogg",
                                             "sound/drone4.ogg", "sound/drone6.ogg"};

TEST(Setup, StartSoundAddsTheSingleSoundsInCatalogueOrder) {
  TestGame game;
  EXPECT_EQ(game.sound.added, singleSounds);
  // Same order as singleSounds, so each handle must equal its index; a swapped assignment shows up
  // as a wrong number.
  const SoundSource sources[] = {gameState.stepSound,         gameState.step2Sound,
                                 gameState.step3Sound,        gameState.crunchSound,
                                 gameState.fromDarknessSound, gameState.spaceSound,
                                 gameState.doomSound,         gameState.space2Sound};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(sources[k], k) << singleSounds[k];
  EXPECT_TRUE(game.sound.played.empty());
}

TEST(Setup, SetsTuningBuffersDronesAndPlaysTheIntroOnce) {
  TestGame game;
  // Values that differ from the expected ones, so the checks below prove that setupGame resets
  // both fields.
  gameState.editorBrush = 5;
  gameState.memoriesLeft = 3;
  double startX = 800.0;
  double startY = 4800.0;
  setupGame(startX, startY);

  EXPECT_EQ(gameState.gravity, 1.0);
  EXPECT_EQ(gameState.editorBrush, 0);
  EXPECT_EQ(gameState.airDrag, 0.0025);
  EXPECT_EQ(gameState.groundGrip, 1.0);
  EXPECT_EQ(gameState.airDensity, 0.01);
  EXPECT_EQ(gameState.tileMap.size(), 250'000u);
  EXPECT_EQ(gameState.imageBuffer.size(), 750'000u);
  EXPECT_EQ(gameState.memoriesLeft, 10);
  // Without an object file the start stays where the entry put it.
  EXPECT_EQ(startX, 800.0);
  EXPECT_EQ(startY, 4800.0);

  std::vector<std::string> allSounds = singleSounds;
  allSounds.insert(allSounds.end(), droneFiles.begin(), droneFiles.end());
  EXPECT_EQ(game.sound.added, allSounds);
  // The eight single sounds took 0 to 7, so the drones run from 8 to 13.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(gameState.droneSounds[k], 8 + k) << droneFiles[k];
  EXPECT_EQ(game.sound.played, std::vector<SoundSource>{gameState.fromDarknessSound});
}

TEST(Setup, WithoutAnEngineSoundsAreSilentSources) {
  TestGame game;
  // TestGame has already registered sounds, so this call must replace valid handles with noSound
  // before setupGame asks for the drones.
  startSound(nullptr);
  EXPECT_EQ(gameState.stepSound, noSound);
  double startX = 800.0;
  double startY = 4800.0;
  setupGame(startX, startY);
  for (const SoundSource drone : gameState.droneSounds) EXPECT_EQ(drone, noSound);
}

TEST(Setup, StartOpensTheDisplayAndLoadsEveryPictureInCatalogueOrder) {
  TestGame game;
  // Each picture gets its own width, so the textures tell which file each came from.
  for (std::size_t k = 0; k < pictureCatalogue.size(); ++k)
    writePicture(game.folder / pictureCatalogue[k].file, static_cast<int>(k) + 1, 1);
  GameLoop loop;
  ASSERT_TRUE(loop.start());

  EXPECT_TRUE(game.platform.displayOpened);
  EXPECT_EQ(game.platform.openedMode, editorBuild ? DisplayMode::Window : DisplayMode::FullScreen);
  EXPECT_TRUE(game.renderer.fixedStateSet);
  // The editor loads its lettering last, once the game is set up.
  ASSERT_EQ(game.renderer.textures.size(), pictureCatalogue.size() + (editorBuild ? 1 : 0));
  for (std::size_t k = 0; k < pictureCatalogue.size(); ++k)
    EXPECT_EQ(game.renderer.textures[k].width, static_cast<int>(k) + 1) << pictureCatalogue[k].file;
  if (editorBuild) {
    EXPECT_EQ(game.renderer.textures.back().width, font::frameWidth * font::frameCount);
  }

  // Each sheet is cut as the catalogue says, from the texture of its own file: the recorder
  // numbers textures from 1 in the order they were made.
  std::vector<const SpriteSheet*> sheets = {
      &gameState.editorSheet,    &gameState.tapiocaSheet, &gameState.crumbSheet,
      &gameState.loveBirdSheet,  &gameState.rockSheet,    &gameState.rockbSheet,
      &gameState.blockSheet,     &gameState.blockbSheet,  &gameState.blockbigSheet,
      &gameState.blockbigbSheet, &loop.guySheet,          &loop.puffSheet,
      &loop.spaceSheet,          &loop.dunes1Sheet,       &loop.dunes2Sheet,
      &loop.dunes3Sheet,         &loop.presszSheet};
  for (const SpriteSheet& page : gameState.story.pictures) sheets.push_back(&page);
  ASSERT_EQ(sheets.size(), pictureCatalogue.size());
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    SCOPED_TRACE(pictureCatalogue[k].file);
    const SpriteSheet& sheet = *sheets[k];
    const SpriteSheet expected = sheetOf(pictureCatalogue[k], static_cast<std::uint32_t>(k) + 1);
    EXPECT_EQ(sheet.texture, expected.texture);
    EXPECT_EQ(sheet.frameWidth, expected.frameWidth);
    EXPECT_EQ(sheet.frameHeight, expected.frameHeight);
    EXPECT_EQ(sheet.originX, expected.originX);
    EXPECT_EQ(sheet.originY, expected.originY);
    EXPECT_EQ(sheet.frameCount, expected.frameCount);
  }
  EXPECT_EQ(gameState.story.effectSheet, &loop.presszSheet);
  // The intro sound starts before the first frame.
  EXPECT_EQ(game.playCount("sound/fromdarkness.ogg"), 1);
  EXPECT_TRUE(game.renderer.calls.empty());
}

TEST(Setup, AMissingPictureEndsStartUpWithItsNameAndStatusMinusOne) {
  // The first picture of the setup, before the driver lines; the first and the last of the
  // loop's, and a story page, after them.
  const std::string driver = "Test Vendor\nTest Renderer\n1\\.1 Test\n";
  for (const PictureFile& picture :
       {pictures::editor, pictures::guy, pictures::pressz, pictures::storyPages[4]}) {
    const std::string printedBefore = picture.loader == PictureLoader::Setup ? "" : driver;
    TestGame game;
    writeWholeDataFiles();
    std::filesystem::remove(game.folder / picture.file);
    EXPECT_EXIT(
        {
          std::cout.flush();
          dup2(2, 1);
          GameLoop loop;
          loop.start();
        },
        ::testing::ExitedWithCode(255),
        "^" + printedBefore + "Image file failed to load correctly: " + picture.file + "\n$")
        << picture.file;
  }
}

TEST(Setup, ADisplayThatCannotOpenEndsStartUpWithTheReasonAndStatus1) {
  TestGame game;
  game.platform.displayFailure = "X11: The DISPLAY environment variable is missing";
  // Standard output is redirected as above, and the anchored pattern demands that the reason be
  // the complete output, with no driver lines ahead of it.
  EXPECT_EXIT(
      {
        std::cout.flush();
        dup2(2, 1);
        GameLoop loop;
        loop.start();
      },
      ::testing::ExitedWithCode(1),
      "^Cannot open the display: X11: The DISPLAY environment variable is missing\n$");
}

TEST(Setup, PicturesOfUpTo8192PixelsASideAreAccepted) {
  TestGame game;
  // The limit applies to each side separately: 8192 passes and 8193 fails, in width and in height,
  // although these pictures hold few pixels.
  const struct {
    int width;
    int height;
    bool accepted;
  } cases[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
  for (const auto& c : cases) {
    writePicture("big.tga", c.width, c.height);
    const auto image = decodePicture("big.tga");
    EXPECT_EQ(image.has_value(), c.accepted) << c.width << " x " << c.height;
    if (image) {
      EXPECT_EQ(image->width, c.width);
      // Four bytes per pixel; the cast comes first so that the product is computed as size_t.
      EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    }
  }
}

}  // namespace

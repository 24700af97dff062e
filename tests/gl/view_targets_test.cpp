// The view drawn into its own 400 x 300 target and shown at scale 2, against the view drawn
// straight into an 800 x 600 window, which is how the game drew before it had a target of its own
// and how it still draws where the driver has no framebuffer objects. The two agree on every
// pixel but in the background bands that lie between whole view units: straight into the window
// a band sinks (and the two narrower pictures also scroll sideways) to half a unit, one screen
// pixel, while in the target everything lies on whole units, so there such a band sits at most
// one screen pixel higher, lower or to one side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_loop.h"
#include "app/setup.h"
#include "game/game_state.h"
#include "offscreen_screen.h"
#include "platform/gl_renderer.h"
#include "recording_renderer.h"
#include "recording_sound.h"
#include "scripted_platform.h"

namespace {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;

using Pixels = std::vector<std::uint8_t>;

// One background band as the play frame draws it: the camera position it is given, its factor
// and its picture's size.
struct Band {
  double cameraX;
  double cameraY;
  double factor;
  int width;
  int height;

  // How far the band sinks, in view units.
  double offset() const { return (cameraY - 4000.0) * factor; }
  // How far the picture scrolls sideways, in view units: a whole number of picture columns
  // only for the widest picture.
  double scroll() const { return std::floor((cameraX - 4000.0) * factor) * width / 800.0; }
  bool sinksByWholeUnits() const { return offset() == std::floor(offset()); }
  bool scrollsByWholeUnits() const { return scroll() == std::floor(scroll()); }
  // Whether a screen row (from the bottom) lies within a pixel of the band's vertical extent.
  bool covers(int row) const {
    const int half = height / 2;
    const double bottom = 150.0 - (offset() + half);
    const double top = 150.0 + half - offset();
    return row >= 2.0 * bottom - 1.0 && row <= 2.0 * top + 1.0;
  }
};

// The three bands of a play frame with the figure at px, py.
std::vector<Band> playBands(double px, double py) {
  return {{px, py - 16.0, 0.75, 800, 600},
          {px, py - 16.0, 0.45, 400, 300},
          {px, py - 16.0, 0.3, 200, 150}};
}

Colour pixelAt(const Pixels& pixels, int x, int y) {
  const std::size_t offset = (static_cast<std::size_t>(y) * screenWidth + x) * 4;
  return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

// How two pictures differ: in how many pixels, over which screen rows, and how many of those
// pixels lie outside every band that sinks or scrolls by a part of a unit.
struct Difference {
  int pixels = 0;
  int lowestRow = screenHeight;
  int highestRow = -1;
  int outsideBands = 0;
  std::string first;  // the first pixel outside the bands
};

Difference compare(const Pixels& straight, const Pixels& scaled, const std::vector<Band>& bands) {
  Difference difference;
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      if (pixelAt(scaled, x, y) == pixelAt(straight, x, y)) continue;
      ++difference.pixels;
      difference.lowestRow = std::min(difference.lowestRow, y);
      difference.highestRow = std::max(difference.highestRow, y);
      bool inBand = false;
      for (const Band& band : bands)
        inBand =
            inBand || (!(band.sinksByWholeUnits() && band.scrollsByWholeUnits()) && band.covers(y));
      if (inBand || difference.outsideBands++ > 0) continue;
      std::ostringstream where;
      where << "pixel " << x << ", " << y;
      difference.first = where.str();
    }
  return difference;
}

// One screen, and the same renderer twice on it: a view target of its own and straight into
// the window. Both use the same textures, since they share the context.
class ViewTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.current());
    scaled.setFixedState();
    straight.setFixedState();
    ASSERT_EQ(scaled.target(), ViewTarget::Offscreen);
  }

  // Runs draw with the renderer installed, and returns the window's pixels.
  template <typename Draw>
  Pixels drawStraight(Draw draw) {
    useRenderer(straight);
    draw();
    straight.presentFrame(screenWidth, screenHeight);
    return screen.read();
  }
  template <typename Draw>
  Pixels drawScaled(Draw draw) {
    screen.fill({200, 0, 200, 255});
    useRenderer(scaled);
    draw();
    scaled.presentFrame(screenWidth, screenHeight);
    return screen.read();
  }

  OffscreenScreen screen{screenWidth, screenHeight};
  GlRenderer scaled{ViewTarget::Offscreen};
  GlRenderer straight{ViewTarget::Window};
};

TEST_F(ViewTargets, ABandBetweenWholeUnitsMovesByOneScreenRowAndOnWholeUnitsNotAtAll) {
  // A band of one colour over the lower half of a picture of another, both opaque.
  const std::uint32_t band = scaled.createTexture(solid(200, 150, {10, 200, 30, 255}));
  const std::uint32_t backdrop = scaled.createTexture(solid(400, 300, {0, 0, 90, 255}));
  const SpriteSheet bandSheet{band, 200, 150, 100, 75, 1};
  const SpriteSheet backdropSheet{backdrop, 400, 300, 0, 0, 1};
  // Offsets of 0.3 and 0.7 units: the straight band's edges fall on whole screen pixels
  // 2 x (150 - 75 - 0.3) and 2 x (150 + 75 - 0.3), the scaled band's on whole units.
  const struct {
    double offset;
    int movedRows;  // screen rows that differ, across the whole width
    int bottomRow;  // the lowest of them
    int shift;      // how far the scaled band sits above the straight one, in screen rows
  } cases[] = {
      {0.0, 0, 0, 0}, {12.0, 0, 0, 0}, {-3.0, 0, 0, 0}, {0.3, 2, 149, 1}, {0.7, 2, 148, -1}};
  for (const auto& c : cases) {
    const double cameraY = 4000.0 + c.offset / 0.3;
    const auto draw = [&] {
      renderer().beginFrame();
      renderer().drawParallaxLayer(bandSheet, 4000.0, cameraY, 0.3);
      renderer().drawFrame(backdropSheet, 0, 0, 0, false);
    };
    const Pixels straight = drawStraight(draw);
    const Pixels scaled = drawScaled(draw);
    const Difference difference = compare(straight, scaled, {{4000.0, cameraY, 0.3, 200, 150}});
    EXPECT_EQ(difference.pixels, c.movedRows * screenWidth) << c.offset;
    EXPECT_EQ(difference.outsideBands, 0) << c.offset << ": " << difference.first;
    if (c.movedRows == 0) continue;
    // One row at the bottom edge and one at the top: the scaled band sits at the whole unit
    // nearest to its offset, one screen row above or below the straight one.
    const int topRow = c.bottomRow + 2 * 150;
    for (const int row : {c.bottomRow, topRow})
      for (int x = 0; x < screenWidth; ++x)
        ASSERT_EQ(pixelAt(scaled, x, row), pixelAt(straight, x, row - c.shift))
            << c.offset << " row " << row;
  }
}

// The game itself from the built game folder (VORNHALE_GAME), with its real pictures and world,
// on a scripted platform with recorded sound.
class GameFrames : public ViewTargets {
 protected:
  void SetUp() override {
    ViewTargets::SetUp();
    const char* const folder = std::getenv("VORNHALE_GAME");
    ASSERT_NE(folder, nullptr) << "VORNHALE_GAME names the built game folder";
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "sprites/guy.tga"))
        << "no pictures in " << folder << ": build the game first";
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    gameState = GameState{};
    usePlatform(platform);
    useRenderer(scaled);
    startSound(std::make_unique<RecordingSoundEngine>(sound));
    ASSERT_TRUE(loop.start());
  }
  void TearDown() override {
    gameState = GameState{};
    std::error_code ignored;
    if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_, ignored);
  }

  // The game's frame as it stands, drawn by the renderer installed.
  void drawGameFrame() { loop.drawFrame(); }

  // The game's frame drawn again from a recording of it, with each band's camera height moved
  // to where the band's offset is the whole unit nearest to it.
  void drawBandsOnWholeUnits() {
    RecordingRenderer recorder;
    useRenderer(recorder);
    loop.drawFrame();
    Renderer& to = straight;
    useRenderer(to);
    for (const RecordingRenderer::Call& call : recorder.calls) switch (call.kind) {
        case RecordingRenderer::Kind::BeginFrame:
          to.beginFrame();
          break;
        case RecordingRenderer::Kind::Push:
          to.pushTranslation(call.cameraX, call.cameraY);
          break;
        case RecordingRenderer::Kind::Pop:
          to.popTranslation();
          break;
        case RecordingRenderer::Kind::Frame:
          to.drawFrame(*call.sheet, call.x, call.y, call.frame, call.mirrored);
          break;
        case RecordingRenderer::Kind::Parallax: {
          const double offset = (call.cameraY - 4000.0) * call.factor;
          to.drawParallaxLayer(*call.sheet, call.cameraX,
                               4000.0 + std::floor(offset + 0.5) / call.factor, call.factor);
          break;
        }
        case RecordingRenderer::Kind::Present:
          break;
      }
  }

  ScriptedPlatform platform;
  RecordingSoundEngine::Log sound;
  GameLoop loop;

 private:
  std::filesystem::path previousDirectory_;
};

TEST_F(GameFrames, EveryStoryPageIsTheSamePicture) {
  for (int page = 0; page <= 8; ++page)
    for (const bool prompt : {false, true}) {
      gameState.story.frame = page;
      gameState.story.visible = prompt;
      const auto draw = [this] { drawGameFrame(); };
      const Difference difference = compare(drawStraight(draw), drawScaled(draw), {});
      EXPECT_EQ(difference.pixels, 0) << "page " << page << (prompt ? " with" : " without")
                                      << " its prompt, first at " << difference.first;
    }
}

// The narrower pictures scroll by a x 400 / 800 and a x 200 / 800 units for a whole a.
//
// With the shipped pictures and world, straight and scaled differ by 0 pixels at every place
// whose bands all lie on whole units, and elsewhere by: 12,878 pixels (screen rows 1 to 213, the
// edges of the nearest band's shades) running down the ridge, 338 (rows 259 to 281) below the
// middle, and 4,332 (rows 108 to 249) where only the two narrower bands scroll by half a unit.
// Every one of them lies within a band between whole units, and where the bands only sink
// between whole units, moving the straight bands to the nearest whole unit leaves no difference
// at all. The counts are printed, not asserted: they change with the pictures.
TEST_F(GameFrames, PlayFramesDifferOnlyInBandsBetweenWholeUnits) {
  gameState.storyMode = false;
  const Memory& cave = gameState.memories[4];
  // At x 2494 and 2494.5 the bands scroll by whole units; at x 2500 the narrower two by half a
  // unit. No vertical offset ends in exactly half a unit: where the edge of a band or of a texel
  // falls on a pixel's centre, the rasteriser's own tie rule decides.
  const struct {
    const char* place;
    double x;
    double y;
  } places[] = {
      {"the start, bands below the view", 800.0, 4800.0},
      {"bands centred on whole units", 2494.0, 4016.0},
      {"bands on whole units, figure between them", 2494.5, 4056.0},
      {"running down the ridge", 2494.0, 4250.2},
      {"below the middle", 2494.0, 4100.5},
      {"the narrower bands scrolled by half a unit", 2500.0, 4176.0},
      {"the cave of a memory", cave.x - 70.0, cave.y + 40.0},
      {"far above the world", 1200.0, 9000.0},
  };
  int placesBetweenUnits = 0;
  for (const auto& place : places) {
    gameState.player.x = place.x;
    gameState.player.y = place.y;
    const std::vector<Band> bands = playBands(place.x, place.y);
    const auto draw = [this] { drawGameFrame(); };
    const Pixels scaled = drawScaled(draw);
    const Difference difference = compare(drawStraight(draw), scaled, bands);
    EXPECT_EQ(difference.outsideBands, 0) << place.place << ": " << difference.first;

    bool sinkBetweenUnits = false;
    bool scrollBetweenUnits = false;
    for (const Band& band : bands) {
      sinkBetweenUnits = sinkBetweenUnits || !band.sinksByWholeUnits();
      scrollBetweenUnits = scrollBetweenUnits || !band.scrollsByWholeUnits();
    }
    if (!scrollBetweenUnits) {
      const Difference rounded =
          compare(drawStraight([this] { drawBandsOnWholeUnits(); }), scaled, {});
      EXPECT_EQ(rounded.pixels, 0) << place.place << ", bands on whole units: " << rounded.first;
    }
    if (sinkBetweenUnits || scrollBetweenUnits) {
      ++placesBetweenUnits;
    } else {
      EXPECT_EQ(difference.pixels, 0) << place.place;
    }
    std::cout << place.place << " (" << place.x << ", " << place.y << "): " << difference.pixels
              << " pixels differ";
    if (difference.pixels > 0)
      std::cout << ", rows " << difference.lowestRow << " to " << difference.highestRow;
    std::cout << std::endl;
  }
  EXPECT_GT(placesBetweenUnits, 0) << "no place tells the two ways apart";
}

}  // namespace

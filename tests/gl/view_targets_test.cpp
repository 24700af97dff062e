// The view as the game shows it on screens of several sizes, against the view drawn straight into
// an 800 x 600 window, two pixels to a unit, which is the display the game is made for. At even
// scales the two agree on every pixel, the background bands included, whose offsets fall between
// whole units: at scale 2 the game draws straight into a window with destination alpha and into
// an 800 x 600 target of its own otherwise, and at scale 4 shows that target doubled. At odd
// scales the view is drawn in whole units, so there a band between whole units sits on the
// nearest one.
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

constexpr int referenceWidth = 800;
constexpr int referenceHeight = 600;
constexpr Colour leftovers{200, 0, 200, 255};

using Pixels = std::vector<std::uint8_t>;

Colour pixelAt(const Pixels& pixels, int width, int x, int y) {
  const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 4;
  return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

// One background band as the play frame draws it: the camera position it is given, its factor
// and its picture's width.
struct Band {
  double cameraX;
  double cameraY;
  double factor;
  int width;

  // How far the band sinks, in view units.
  double offset() const { return (cameraY - 4000.0) * factor; }
  // How far the picture scrolls sideways, in view units: a whole number of picture columns
  // only for the widest picture.
  double scroll() const { return std::floor((cameraX - 4000.0) * factor) * width / 800.0; }
  bool sinksByWholeUnits() const { return offset() == std::floor(offset()); }
  bool scrollsByWholeUnits() const { return scroll() == std::floor(scroll()); }
};

// The three bands of a play frame with the figure at px, py.
std::vector<Band> playBands(double px, double py) {
  return {{px, py - 16.0, 0.75, 800}, {px, py - 16.0, 0.45, 400}, {px, py - 16.0, 0.3, 200}};
}

// A screen the view is shown on, with the game's own renderer for it.
struct ShownScreen {
  const char* name;
  int width;
  int height;
  ScreenAlpha alpha;
  int scale;  // the whole scale the view is shown at
  std::unique_ptr<OffscreenScreen> screen;
  std::unique_ptr<GlRenderer> renderer;

  int left() const { return (width - 400 * scale) / 2; }
  int bottom() const { return (height - 300 * scale) / 2; }
};

// How a shown view differs from the reference: in how many pixels of the view's place, and where
// the first one is.
struct Difference {
  int pixels = 0;
  std::string first;
};

// Compares every pixel of the view's place with the reference pixel it shows: at even scales the
// one it scales up, at odd scales the lower left one of the view unit it lies in (the reference's
// units are whole where it is drawn in whole units). A screen without alpha keeps less of each
// colour.
Difference compare(const Pixels& reference, const ShownScreen& shown, const Pixels& pixels) {
  Difference difference;
  const int pixelsPerUnit = shown.scale % 2 == 0 ? 2 : 1;
  for (int y = 0; y < 300 * shown.scale; ++y)
    for (int x = 0; x < 400 * shown.scale; ++x) {
      const int referenceX = (x * pixelsPerUnit / shown.scale) * (2 / pixelsPerUnit);
      const int referenceY = (y * pixelsPerUnit / shown.scale) * (2 / pixelsPerUnit);
      Colour expected = pixelAt(reference, referenceWidth, referenceX, referenceY);
      Colour actual = pixelAt(pixels, shown.width, shown.left() + x, shown.bottom() + y);
      if (shown.alpha == ScreenAlpha::None) {
        expected = withoutAlpha(expected);
        actual = withoutAlpha(actual);
      }
      if (actual == expected || difference.pixels++ > 0) continue;
      std::ostringstream where;
      where << "pixel " << x << ", " << y << " of the view";
      difference.first = where.str();
    }
  return difference;
}

// Counts the pixels of two 800 x 600 pictures that differ.
int differingPixels(const Pixels& a, const Pixels& b) {
  int count = 0;
  for (int y = 0; y < referenceHeight; ++y)
    for (int x = 0; x < referenceWidth; ++x)
      count += pixelAt(a, referenceWidth, x, y) != pixelAt(b, referenceWidth, x, y) ? 1 : 0;
  return count;
}

// The reference screen with a renderer that draws straight into it, and the screens the game's
// renderer shows the view on, all sharing the reference screen's textures.
class ViewTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reference.current());
    straight.setFixedState();
    ASSERT_EQ(straight.target(), ViewTarget::Window);
    for (ShownScreen& shown : screens) {
      shown.screen =
          std::make_unique<OffscreenScreen>(shown.width, shown.height, shown.alpha, &reference);
      ASSERT_TRUE(shown.screen->current()) << shown.name;
      shown.renderer = std::make_unique<GlRenderer>(ViewTarget::Offscreen);
      shown.renderer->setFixedState();
      ASSERT_EQ(shown.renderer->target(), ViewTarget::Offscreen) << shown.name;
    }
    ASSERT_TRUE(reference.makeCurrent());
  }

  // Runs draw with the straight renderer installed, and returns the reference screen's pixels.
  template <typename Draw>
  Pixels drawReference(Draw draw) {
    EXPECT_TRUE(reference.makeCurrent());
    useRenderer(straight);
    draw();
    straight.presentFrame(referenceWidth, referenceHeight);
    return reference.read();
  }
  // Runs draw with a shown screen's renderer installed, over leftovers of some earlier picture,
  // and returns its screen's pixels.
  template <typename Draw>
  Pixels drawShown(ShownScreen& shown, Draw draw) {
    EXPECT_TRUE(shown.screen->makeCurrent());
    shown.screen->fill(leftovers);
    useRenderer(*shown.renderer);
    draw();
    shown.renderer->presentFrame(shown.width, shown.height);
    Pixels pixels = shown.screen->read();
    EXPECT_TRUE(reference.makeCurrent());
    return pixels;
  }

  OffscreenScreen reference{referenceWidth, referenceHeight};
  GlRenderer straight{ViewTarget::Window};
  ShownScreen screens[4] = {
      {"800 x 600", 800, 600, ScreenAlpha::Kept, 2, nullptr, nullptr},
      {"800 x 600 without alpha", 800, 600, ScreenAlpha::None, 2, nullptr, nullptr},
      {"2560 x 1440", 2560, 1440, ScreenAlpha::Kept, 4, nullptr, nullptr},
      {"1920 x 1080", 1920, 1080, ScreenAlpha::Kept, 3, nullptr, nullptr},
  };
};

TEST_F(ViewTargets, ABandBetweenWholeUnitsLiesOnTheDisplaysPixelsAtEvenScalesAndOnUnitsAtOdd) {
  // A band of one colour over the lower half of a picture of another, both opaque.
  const std::uint32_t band = straight.createTexture(solid(200, 150, {10, 200, 30, 255}));
  const std::uint32_t backdrop = straight.createTexture(solid(400, 300, {0, 0, 90, 255}));
  const SpriteSheet bandSheet{band, 200, 150, 100, 75, 1};
  const SpriteSheet backdropSheet{backdrop, 400, 300, 0, 0, 1};
  // Offsets of 0.3 and 0.7 units: the reference band's edges fall on whole screen pixels
  // 2 x (150 - 75 - 0.3) and 2 x (150 + 75 - 0.3), so it lies a screen row off the nearest unit.
  const struct {
    double offset;
    int movedRows;  // reference rows that the band on the nearest unit changes
  } cases[] = {{0.0, 0}, {12.0, 0}, {-3.0, 0}, {0.3, 2}, {0.7, 2}};
  for (const auto& c : cases) {
    const auto drawAt = [&](double offset) {
      return [&bandSheet, &backdropSheet, offset] {
        renderer().beginFrame();
        renderer().drawParallaxLayer(bandSheet, 4000.0, 4000.0 + offset / 0.3, 0.3);
        renderer().drawFrame(backdropSheet, 0, 0, 0, false);
      };
    };
    const Pixels exact = drawReference(drawAt(c.offset));
    const Pixels onUnits = drawReference(drawAt(std::floor(c.offset + 0.5)));
    EXPECT_EQ(differingPixels(exact, onUnits), c.movedRows * referenceWidth) << c.offset;
    for (ShownScreen& shown : screens) {
      const Difference difference = compare(shown.scale % 2 == 0 ? exact : onUnits, shown,
                                            drawShown(shown, drawAt(c.offset)));
      EXPECT_EQ(difference.pixels, 0)
          << shown.name << ", offset " << c.offset << ", first at " << difference.first;
    }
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
    useRenderer(straight);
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
    Renderer& to = renderer();
    useRenderer(recorder);
    loop.drawFrame();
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
        case RecordingRenderer::Kind::Quads:
          to.drawQuads(call.texture, call.quads);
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

TEST_F(GameFrames, EveryStoryPageIsTheSamePictureOnEveryScreen) {
  for (int page = 0; page <= 8; ++page)
    for (const bool prompt : {false, true}) {
      gameState.story.frame = page;
      gameState.story.visible = prompt;
      const auto draw = [this] { drawGameFrame(); };
      const Pixels exact = drawReference(draw);
      for (ShownScreen& shown : screens) {
        const Difference difference = compare(exact, shown, drawShown(shown, draw));
        EXPECT_EQ(difference.pixels, 0)
            << shown.name << ", page " << page << (prompt ? " with" : " without")
            << " its prompt, first at " << difference.first;
      }
    }
}

// The narrower pictures scroll by a x 400 / 800 and a x 200 / 800 units for a whole a.
//
// At even scales every play frame is the reference's on every pixel. At odd scales the frame
// equals the reference with its bands moved to the nearest whole unit wherever they scroll by
// whole units sideways; where the narrower two scroll by half a unit, the view's own drawing
// decides which whole unit they land on. How many reference pixels the whole-unit view changes
// at each place is printed, not asserted: it changes with the pictures (with the shipped ones
// 12,878 running down the ridge, 338 below the middle and 4,332 where the narrower bands scroll
// by half a unit).
TEST_F(GameFrames, PlayFramesAreTheReferenceAtEvenScalesAndInWholeUnitsAtOdd) {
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
      {"at rest on the slope, as the web pages are compared", 2300.0, 4368.0},
  };
  int placesBetweenUnits = 0;
  for (const auto& place : places) {
    gameState.player.x = place.x;
    gameState.player.y = place.y;
    bool sinkBetweenUnits = false;
    bool scrollBetweenUnits = false;
    for (const Band& band : playBands(place.x, place.y)) {
      sinkBetweenUnits = sinkBetweenUnits || !band.sinksByWholeUnits();
      scrollBetweenUnits = scrollBetweenUnits || !band.scrollsByWholeUnits();
    }
    if (sinkBetweenUnits || scrollBetweenUnits) ++placesBetweenUnits;
    const Pixels exact = drawReference([this] { drawGameFrame(); });
    const Pixels onUnits = drawReference([this] { drawBandsOnWholeUnits(); });
    for (ShownScreen& shown : screens) {
      const Pixels pixels = drawShown(shown, [this] { drawGameFrame(); });
      if (shown.scale % 2 == 0) {
        const Difference difference = compare(exact, shown, pixels);
        EXPECT_EQ(difference.pixels, 0)
            << shown.name << ", " << place.place << ", first at " << difference.first;
        continue;
      }
      if (!scrollBetweenUnits) {
        const Difference difference = compare(onUnits, shown, pixels);
        EXPECT_EQ(difference.pixels, 0) << shown.name << ", " << place.place
                                        << ", bands on whole units, first at " << difference.first;
      }
      // The reference as the whole-unit view shows it, one view unit to each 2 x 2 block.
      int changed = 0;
      for (int y = 0; y < referenceHeight; ++y)
        for (int x = 0; x < referenceWidth; ++x)
          changed += pixelAt(exact, referenceWidth, x, y) !=
                             pixelAt(pixels, shown.width, shown.left() + x / 2 * shown.scale,
                                     shown.bottom() + y / 2 * shown.scale)
                         ? 1
                         : 0;
      if (!sinkBetweenUnits && !scrollBetweenUnits) {
        EXPECT_EQ(changed, 0) << place.place;
      }
      std::cout << place.place << " (" << place.x << ", " << place.y << "): " << changed
                << " pixels of the reference differ in whole units" << std::endl;
    }
  }
  EXPECT_GT(placesBetweenUnits, 0) << "no place tells the ways apart";
}

}  // namespace

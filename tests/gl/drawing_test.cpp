#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "offscreen_screen.h"
#include "platform/gl_renderer.h"

namespace {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;
constexpr Colour black{0, 0, 0, 0};
constexpr Colour red{255, 0, 0, 255};
constexpr Colour green{0, 255, 0, 255};
constexpr Colour blue{0, 0, 255, 255};
constexpr Colour white{255, 255, 255, 255};

// The screens the drawing rules are tested on: the game's renderer at scale 2, straight into a
// window with destination alpha; at scale 4 into its 800 x 600 target, shown doubled; at scale 3
// into its 400 x 300 target; and straight into the window as drivers without framebuffer objects
// draw it.
struct DrawnScreen {
  const char* name;
  ViewTarget target;
  int width;
  int height;
  int scale;
};

constexpr DrawnScreen drawnScreens[] = {
    {"Offscreen", ViewTarget::Offscreen, 800, 600, 2},
    {"OffscreenAtScale4", ViewTarget::Offscreen, 1600, 1200, 4},
    {"OffscreenAtScale3", ViewTarget::Offscreen, 1200, 900, 3},
    {"Window", ViewTarget::Window, 800, 600, 2},
};

// Draws through the game's renderer into an offscreen buffer with destination alpha, the same
// software rasteriser the game gets under a virtual display. The drawing rules hold on every one.
class Drawing : public ::testing::TestWithParam<DrawnScreen> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_.current());
    renderer.setFixedState();
    ASSERT_EQ(renderer.target(), GetParam().target) << "the driver has framebuffer objects";
    renderer.beginFrame();
  }

  SpriteSheet sheet(const Image& image, int frameWidth, int frameHeight, int originX, int originY,
                    int frameCount) {
    const std::uint32_t texture = renderer.createTexture(image);
    EXPECT_NE(texture, 0u);
    return {texture, frameWidth, frameHeight, originX, originY, frameCount};
  }

  // The colour shown at a view unit (each one is a square block of screen pixels).
  Colour at(int viewX, int viewY) {
    const std::vector<std::uint8_t> shown = show();
    return pixel(shown, GetParam().scale * viewX, GetParam().scale * viewY);
  }

  // Which pixels of an 800 x 600 display something opaque has covered, as the screen shows them.
  std::vector<bool> coverage() {
    const std::vector<std::uint8_t> shown = show();
    std::vector<bool> covered(static_cast<std::size_t>(screenWidth) * screenHeight);
    for (int y = 0; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x)
        covered[static_cast<std::size_t>(y) * screenWidth + x] =
            pixel(shown, x * GetParam().scale / 2, y * GetParam().scale / 2)[3] != 0;
    return covered;
  }

  GlRenderer renderer{GetParam().target};

 private:
  // Shows what is drawn so far and reads the screen back; drawing may go on afterwards.
  std::vector<std::uint8_t> show() {
    renderer.presentFrame(GetParam().width, GetParam().height);
    return screen_.read();
  }

  // A pixel of the screen, counted from the view's lower left corner.
  Colour pixel(const std::vector<std::uint8_t>& shown, int x, int y) const {
    const std::size_t offset = (static_cast<std::size_t>(y) * GetParam().width + x) * 4;
    return {shown[offset], shown[offset + 1], shown[offset + 2], shown[offset + 3]};
  }

  OffscreenScreen screen_{GetParam().width, GetParam().height};
};

TEST_P(Drawing, TheFirstOpaqueTexelOnAPixelWins) {
  const SpriteSheet front = sheet(solid(10, 10, red), 10, 10, 0, 0, 1);
  const SpriteSheet back = sheet(solid(10, 10, blue), 10, 10, 0, 0, 1);
  renderer.drawFrame(front, 20, 20, 0, false);
  renderer.drawFrame(back, 25, 25, 0, false);
  EXPECT_EQ(at(22, 22), red);
  EXPECT_EQ(at(27, 27), red) << "drawn over by the later picture";
  EXPECT_EQ(at(32, 32), blue);
  EXPECT_EQ(at(50, 50), black);
}

TEST_P(Drawing, TexelsBelowFullAlphaAreNotDrawnAndLeaveThePixelFree) {
  // Left half alpha 254, right half opaque.
  const Image halves = picture(10, 10, [](int column, int) {
    return Colour{255, 0, 0, static_cast<std::uint8_t>(column < 5 ? 254 : 255)};
  });
  const SpriteSheet glass = sheet(halves, 10, 10, 0, 0, 1);
  const SpriteSheet behind = sheet(solid(10, 10, green), 10, 10, 0, 0, 1);
  renderer.drawFrame(glass, 20, 20, 0, false);
  EXPECT_EQ(at(22, 22), black);
  EXPECT_EQ(at(27, 22), red);
  renderer.drawFrame(behind, 20, 20, 0, false);
  EXPECT_EQ(at(22, 22), green);
  EXPECT_EQ(at(27, 22), red);
}

TEST_P(Drawing, FrameNumbersWrapAroundTheSheet) {
  const Colour frameColours[] = {red, green, blue, white};
  const SpriteSheet strip = sheet(
      picture(16, 4, [&](int column, int) { return frameColours[column / 4]; }), 4, 4, 0, 0, 4);
  const struct {
    int frame;
    Colour shown;
  } cases[] = {{0, red}, {3, white}, {4, red}, {-1, white}, {9, green}, {-6, blue}};
  int x = 10;
  for (const auto& c : cases) {
    renderer.drawFrame(strip, x, 10, c.frame, false);
    for (int dx = 0; dx < 4; ++dx) EXPECT_EQ(at(x + dx, 11), c.shown) << "frame " << c.frame;
    x += 10;
  }
}

TEST_P(Drawing, MirroringSwapsThePictureInsideTheSameQuad) {
  // An off-centre origin: the quad must not move when mirrored.
  const Image halves = picture(8, 4, [](int column, int) { return column < 4 ? red : blue; });
  const SpriteSheet figure = sheet(halves, 8, 4, 2, 1, 1);
  renderer.drawFrame(figure, 40, 30, 0, false);
  const std::vector<bool> plain = coverage();
  EXPECT_EQ(at(38, 29), red);
  EXPECT_EQ(at(45, 32), blue);
  EXPECT_EQ(at(37, 30), black);
  EXPECT_EQ(at(46, 30), black);

  renderer.beginFrame();
  renderer.drawFrame(figure, 40, 30, 0, true);
  EXPECT_EQ(coverage(), plain);
  EXPECT_EQ(at(38, 29), blue);
  EXPECT_EQ(at(45, 32), red);
}

TEST_P(Drawing, ABackdropOf512AtTheOriginCoversTheWholeViewUpright) {
  // Texel (column, row) coded into red and green, row 0 at the bottom.
  const Image backdrop = picture(512, 512, [](int column, int row) {
    return Colour{static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                  static_cast<std::uint8_t>(column >> 8 | (row >> 8) << 1), 255};
  });
  const SpriteSheet space = sheet(backdrop, 512, 512, 0, 0, 1);
  // Frame 1 of the one-frame sheet, as the play frame draws it.
  renderer.drawFrame(space, 0, 0, 1, false);
  const std::vector<bool> covered = coverage();
  EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
  EXPECT_EQ(at(0, 0), (Colour{0, 0, 0, 255}));
  EXPECT_EQ(at(399, 0), (Colour{399 & 255, 0, 1, 255}));
  EXPECT_EQ(at(0, 299), (Colour{0, 299 & 255, 2, 255}));
  EXPECT_EQ(at(123, 45), (Colour{123, 45, 0, 255}));
}

TEST_P(Drawing, ABackgroundBandIsOnePictureHighAndCentredForTheMiddleCamera) {
  const SpriteSheet dunes = sheet(solid(200, 150, green), 200, 150, 100, 75, 1);
  renderer.drawParallaxLayer(dunes, 4000.0, 4000.0, 0.3);
  for (const int x : {0, 200, 399}) {
    EXPECT_EQ(at(x, 74), black) << x;
    EXPECT_EQ(at(x, 75), green) << x;
    EXPECT_EQ(at(x, 224), green) << x;
    EXPECT_EQ(at(x, 225), black) << x;
  }
}

TEST_P(Drawing, ABackgroundBandScrollsByItsFactorAndRepeatsSideways) {
  // Each column of the 800-wide picture has its own colour.
  const Image wide = picture(800, 600, [](int column, int) {
    return Colour{static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(column >> 8), 0,
                  255};
  });
  const SpriteSheet dunes = sheet(wide, 800, 600, 400, 300, 1);
  // floor((4200 - 4000) * 0.75) = 150: the band shows from picture column 150 on.
  renderer.drawParallaxLayer(dunes, 4200.0, 4000.0, 0.75);
  EXPECT_EQ(at(0, 150), (Colour{150, 0, 0, 255}));
  EXPECT_EQ(at(399, 150), (Colour{(549) & 255, 549 >> 8, 0, 255}));

  renderer.beginFrame();
  // Moving left wraps: floor(-10 * 0.75) = -8 shows picture column 792 at the left edge.
  renderer.drawParallaxLayer(dunes, 3990.0, 4000.0, 0.75);
  EXPECT_EQ(at(0, 150), (Colour{792 & 255, 792 >> 8, 0, 255}));
  EXPECT_EQ(at(8, 150), (Colour{0, 0, 0, 255}));
}

TEST_P(Drawing, ACameraFarAboveSinksTheWholeBandBelowTheView) {
  const SpriteSheet dunes = sheet(solid(400, 300, blue), 400, 300, 200, 150, 1);
  // The band's top reaches the view's bottom at 4000 + (150 + 150) / 0.45.
  const double edge = 4000.0 + 300.0 / 0.45;
  renderer.drawParallaxLayer(dunes, 4000.0, edge + 1.0, 0.45);
  const std::vector<bool> covered = coverage();
  EXPECT_EQ(std::count(covered.begin(), covered.end(), true), 0);
  renderer.drawParallaxLayer(dunes, 4000.0, edge - 2.0, 0.45);
  EXPECT_EQ(at(200, 0), blue);
}

TEST_P(Drawing, SpritesAtTheEndsOfTheCoordinateRangeDrawNothingVisible) {
  const SpriteSheet figure = sheet(solid(32, 32, red), 32, 32, 16, 16, 32);
  constexpr int lowest = std::numeric_limits<int>::min();
  constexpr int highest = std::numeric_limits<int>::max();
  renderer.drawFrame(figure, lowest, lowest, highest, true);
  renderer.drawFrame(figure, highest, highest, lowest, false);
  const std::vector<bool> covered = coverage();
  EXPECT_EQ(std::count(covered.begin(), covered.end(), true), 0);
}

TEST_P(Drawing, PicturesThatCannotBeUploadedGetNoTexture) {
  EXPECT_EQ(renderer.createTexture(Image{}), 0u);
  EXPECT_EQ(renderer.createTexture(Image{2, 2, std::vector<std::uint8_t>(12)}), 0u);
  EXPECT_EQ(renderer.createTexture(Image{-1, 4, {}}), 0u);
  EXPECT_NE(renderer.createTexture(solid(3, 5, red)), 0u) << "sizes that are not powers of two";
}

TEST_P(Drawing, TheDriverNamesItself) {
  for (const std::string& text : renderer.driverStrings()) EXPECT_FALSE(text.empty());
}

// Quads that lie wholly outside the view are left out; one that reaches a single unit into it,
// at any edge and under nested translations, is still drawn there.
TEST_P(Drawing, AQuadReachingOneUnitIntoTheViewIsDrawnThereAtEveryEdge) {
  const SpriteSheet square = sheet(solid(10, 10, red), 10, 10, 0, 0, 1);
  const struct {
    const char* edge;
    double shiftX;
    double shiftY;
    int x;
    int y;
    int shownX;
    int shownY;
    int outwardX;  // a unit away from the view, across the edge
    int outwardY;
  } cases[] = {
      {"left", 0.0, 0.0, -9, 150, 0, 155, -1, 0},
      {"right", 0.0, 0.0, 399, 150, 399, 155, 1, 0},
      {"bottom", 0.0, 0.0, 200, -9, 205, 0, 0, -1},
      {"top", 0.0, 0.0, 200, 299, 205, 299, 0, 1},
      {"left, far to the right before a translation", -5000.0, 0.0, 4991, 40, 0, 45, -1, 0},
      {"top, far below before a translation", 0.0, 3000.0, 300, -2701, 305, 299, 0, 1},
  };
  for (const auto& c : cases) {
    renderer.beginFrame();
    renderer.pushTranslation(c.shiftX / 2, c.shiftY / 2);
    renderer.pushTranslation(c.shiftX / 2, c.shiftY / 2);
    // Beyond the view by a unit: no pixel of the view is its.
    renderer.drawFrame(square, c.x + c.outwardX, c.y + c.outwardY, 0, false);
    EXPECT_EQ(at(c.shownX, c.shownY), black) << c.edge << ": a quad beyond the view";
    renderer.drawFrame(square, c.x, c.y, 0, false);
    renderer.popTranslation();
    renderer.popTranslation();
    EXPECT_EQ(at(c.shownX, c.shownY), red) << c.edge;
    // Back at no translation, a quad shows where it is drawn.
    renderer.drawFrame(square, 100, 100, 0, false);
    EXPECT_EQ(at(105, 105), red) << c.edge << ": after the translations are taken back";
  }
}

// A batch of quads draws each one from its own part of the texture, in order, under the same
// first-opaque-wins rule and translation as single frames.
TEST_P(Drawing, ABatchOfQuadsDrawsEachFromItsPartOfTheTextureInOrder) {
  const Image halves = picture(4, 2, [](int column, int) { return column < 2 ? red : blue; });
  const std::uint32_t texture = renderer.createTexture(halves);
  ASSERT_NE(texture, 0u);
  const std::vector<TexturedQuad> quads = {
      {10.0f, 10.0f, 14.0f, 14.0f, 0.0f, 0.0f, 0.5f, 1.0f},        // the red half, scaled up
      {12.0f, 12.0f, 20.0f, 16.0f, 0.5f, 0.0f, 1.0f, 1.0f},        // the blue half, under the red
      {-150.0f, -50.0f, -102.0f, -40.0f, 0.0f, 0.0f, 1.0f, 1.0f},  // beyond the view's left
  };
  renderer.pushTranslation(100.0, 50.0);
  renderer.drawQuads(texture, quads);
  renderer.popTranslation();
  EXPECT_EQ(at(111, 61), red);
  EXPECT_EQ(at(113, 63), red) << "drawn over by a later quad";
  EXPECT_EQ(at(118, 63), blue);
  EXPECT_EQ(at(116, 66), black);
  EXPECT_EQ(at(109, 61), black);
  // Nothing else was drawn: the red quad covers 16 view units, the blue one 28 more.
  const std::vector<bool> covered = coverage();
  EXPECT_EQ(std::count(covered.begin(), covered.end(), true), 4 * (16 + 28));
}

TEST_P(Drawing, UpdatingATextureGivesItANewPictureOfAnySize) {
  const std::uint32_t texture = renderer.createTexture(solid(2, 2, red));
  ASSERT_NE(texture, 0u);
  const std::vector<TexturedQuad> whole = {{10.0f, 10.0f, 20.0f, 20.0f, 0.0f, 0.0f, 1.0f, 1.0f}};
  ASSERT_TRUE(renderer.updateTexture(
      texture, picture(3, 1, [](int column, int) { return column == 2 ? green : blue; })));
  renderer.drawQuads(texture, whole);
  EXPECT_EQ(at(11, 15), blue);
  EXPECT_EQ(at(18, 15), green);
  // A picture that is not whole changes nothing.
  EXPECT_FALSE(renderer.updateTexture(texture, Image{3, 3, std::vector<std::uint8_t>(8, 255)}));
  EXPECT_FALSE(renderer.updateTexture(0, solid(1, 1, white)));
  renderer.beginFrame();
  renderer.drawQuads(texture, whole);
  EXPECT_EQ(at(11, 15), blue);
}

INSTANTIATE_TEST_SUITE_P(ViewTargets, Drawing, ::testing::ValuesIn(drawnScreens),
                         [](const ::testing::TestParamInfo<DrawnScreen>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

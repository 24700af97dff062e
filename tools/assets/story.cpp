#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "assets.h"
#include "background_paint.h"
#include "canvas.h"
#include "pixel_font.h"
#include "story_figures.h"

namespace {

// Only the lower left 400 x 300 of a story picture is on screen. The caption sits in a dark band
// along the bottom; its right end is kept clear for the continue prompt (x 272..400, y 15..45).
constexpr int viewWidth = 400;
constexpr int viewHeight = 300;
// The band fills rows 0 to 51, and row 52 is the dark line drawn above it. Scenes therefore begin
// at row 53, which is sceneBottom.
constexpr int bandTop = 52;
constexpr int sceneBottom = bandTop + 1;
constexpr int captionLeft = 12;
// From here to the right edge of the view are 128 columns, the width of the canvas that
// continuePrompt makes.
constexpr int promptLeft = 272;

constexpr double tau = 2.0 * std::numbers::pi;

// One or two lines of text; an empty second line means a single-line caption. The views own
// nothing, so the text must outlive the Caption, as the string literals in makeStory do.
struct Caption {
  std::string_view first;
  std::string_view second;
};

const TextStyle captionStyle = {pal::paper, pal::ink, true, 1};

// Checks the wider of the two lines before drawing, so a caption that does not fit throws instead
// of running under the prompt. A centred caption may use 400 - 24 = 376 pixels, a left-aligned one
// only 272 - 6 - 12 = 254. The error quotes the first line, whichever line was too wide.
void drawCaption(Canvas& page, const Caption& caption, bool centred) {
  const int width = std::max(textWidth(caption.first), textWidth(caption.second));
  const int limit = centred ? viewWidth - 2 * captionLeft : promptLeft - 6 - captionLeft;
  if (width > limit)
    throw std::runtime_error("story caption too wide: " + std::string(caption.first));
  const auto place = [&](std::string_view line, int baseline) {
    const int x = centred ? (viewWidth - textWidth(line)) / 2 : captionLeft;
    drawText(page, x, baseline, line, captionStyle);
  };
  // A single line sits at baseline 23, midway between the baselines 30 and 16 used for two lines.
  if (caption.second.empty()) {
    place(caption.first, 23);
  } else {
    place(caption.first, 30);
    place(caption.second, 16);
  }
}

// The dark band under every scene, edged with a thin line of gold.
void drawBand(Canvas& page) {
  // The band is painted after the scene and covers whatever the scene left in rows 0 to 52, so
  // scenes need not clip their dunes at the bottom.
  page.fillRect(0, 0, viewWidth, bandTop, pal::sky0);
  page.fillRect(0, bandTop - 1, viewWidth, 1, pal::gold0);
  page.fillRect(0, bandTop, viewWidth, 1, pal::ink);
  // Brighter dots at x = 4, 12, 20 and so on replace pixels of the gold line, so this has to
  // follow the fill of that row.
  for (int x = 4; x < viewWidth; x += 8) page.set(x, bandTop - 1, pal::gold1);
}

// Fills the scene area with the colour ramp, then scatters stars from row 83 up to the top of the
// view, leaving the lowest 30 rows without them. Each scene passes its own seed to get its own
// star field.
void nightSky(Canvas& page, std::uint32_t seed, const std::vector<Rgba>& ramp, double stars) {
  fillVerticalRamp(page, sceneBottom, viewHeight - 1, ramp);
  sprinkleStars(page, seed, 0, sceneBottom + 30, viewWidth, viewHeight - sceneBottom - 30, stars,
                0.8);
}

// Style of the farthest dunes, painted first after the sky. Fields not set here or in the styles
// below keep the defaults of DuneStyle. The last lit tone is also the first shadow tone, so the
// two sides of a dune meet without a jump in colour.
DuneStyle hazeStyle() {
  DuneStyle style;
  style.lit = {pal::haze3, pal::haze2, pal::haze1};
  style.shadow = {pal::haze1, pal::haze0};
  style.rim = pal::haze4;
  style.edge = pal::haze0;
  style.depthFade = 60;
  return style;
}

// Style of the middle distance, painted between the haze and the sand in the two scenes that have
// three layers of dunes.
DuneStyle duskStyle() {
  DuneStyle style;
  style.lit = {pal::dusk4, pal::dusk3, pal::dusk2, pal::dusk1};
  style.shadow = {pal::dusk1, pal::dusk0};
  style.rim = pal::dusk5;
  style.edge = pal::dusk0;
  style.ripples = 0.12;
  style.depthFade = 80;
  return style;
}

// Style of the nearest dunes, the ones the wanderer stands on. It is the one style here that turns
// the outline on, which sets the foreground apart from the layers behind it.
DuneStyle sandStyle() {
  DuneStyle style;
  style.lit = {pal::sand5, pal::sand4, pal::sand3, pal::sand2, pal::sand1};
  style.shadow = {pal::sand2, pal::sand1, pal::sand0};
  style.rim = pal::sand6;
  style.edge = pal::sand0;
  style.outlined = true;
  style.ripples = 0.14;
  style.depthFade = 120;
  return style;
}

// Style for the ground inside a remembered scene, in the same tones as sepiaHouse.
DuneStyle sepiaStyle() {
  DuneStyle style;
  style.lit = {pal::sepia4, pal::sepia3, pal::sepia2, pal::sepia1};
  style.shadow = {pal::sepia2, pal::sepia1, pal::sepia0};
  style.rim = pal::sepia5;
  style.edge = pal::sepia0;
  style.depthFade = 80;
  return style;
}

// Returns the first row above the sand at column x, sampled at the middle of the pixel: a surface
// at 133.4 gives 134. Callers subtract a little to sink feet into the sand or add a little to lift
// a light off it. Pass the dunes that were painted, or the figure will float or be buried.
int groundAt(const std::vector<Dune>& dunes, int x) {
  return static_cast<int>(std::floor(duneSurface(dunes, x + 0.5, 0))) + 1;
}

// Darkness closing in from the edges of the scene, thicker with `strength`.
void vignette(Canvas& page, double strength, Rgba dark) {
  for (int y = sceneBottom; y < viewHeight; ++y)
    for (int x = 0; x < viewWidth; ++x) {
      // Distances are scaled so that r is 1 at the middle of each edge and about 1.41 in the
      // corners. With strength 0.15 the darkening starts at r = 0.9 and its dither amount reaches
      // 1 at r = 1.35, so edges are lightly speckled while corners close up.
      const double nx = (x - viewWidth / 2.0) / (viewWidth / 2.0);
      const double ny = (y - (sceneBottom + viewHeight) / 2.0) / ((viewHeight - sceneBottom) / 2.0);
      const double r = std::sqrt(nx * nx + ny * ny);
      if (ditherOn(x, y, (r - (1.05 - strength)) / 0.45)) page.set(x, y, dark);
    }
}

// Copies a remembered scene into the page inside an oval whose rim dissolves into the page.
void dissolveInto(Canvas& page, const Canvas& memory, double cx, double cy, double rx, double ry) {
  for (int y = 0; y < memory.height(); ++y)
    for (int x = 0; x < memory.width(); ++x) {
      // Pixels keep their coordinates, so a memory has to be painted where it should appear on the
      // page. The dither amount reaches 1 at r = 0.75, which leaves the outer quarter of the
      // radius to break up towards the rim; beyond the rim the page is untouched.
      const double nx = (x - cx) / rx;
      const double ny = (y - cy) / ry;
      const double r = std::sqrt(nx * nx + ny * ny);
      if (r < 1.0 && ditherOn(x, y, (1.0 - r) / 0.25)) page.set(x, y, memory.get(x, y));
    }
}

// The fields are filled by position, so the order of the colours here and in warmHouse must follow
// HouseLook. This look serves remembered houses; warmHouse serves the real one in the homecoming.
HouseLook sepiaHouse() {
  return {pal::sepia4, pal::sepia3, pal::sepia2, pal::sepia0, pal::sepia5, pal::sepia4};
}

HouseLook warmHouse() {
  return {pal::sand5, pal::sand4, pal::sand3, pal::sand0, pal::gold3, pal::gold1};
}

// A voice: arcs spreading to the left of (x, y).
void drawVoice(Canvas& page, int x, int y, Rgba colour) {
  // Each arc spans 40 degrees either side of straight left. Steps of 4 degrees are about 0.9
  // pixels at the largest radius, 13, so the arcs show no gaps.
  for (const int radius : {5, 9, 13})
    for (int a = -40; a <= 40; a += 4) {
      const double angle = std::numbers::pi + a * std::numbers::pi / 180.0;
      page.set(x + static_cast<int>(std::lround(radius * std::cos(angle))),
               y + static_cast<int>(std::lround(radius * std::sin(angle))), colour);
    }
}

// The head is 3 by 2 pixels with its lower left corner at (x, y); the stem rises from its right
// side to y + 7, and two pixels form the flag.
void drawNote(Canvas& page, int x, int y, Rgba colour) {
  page.fillRect(x, y, 3, 2, colour);
  page.fillRect(x + 2, y + 2, 1, 6, colour);
  page.set(x + 3, y + 7, colour);
  page.set(x + 4, y + 6, colour);
}

// Lays a pair of prints every 7 pixels, just under the surface so that they lie in the sand, the
// second one row lower than the first. `to` limits where a pair starts, not where it ends: from 40
// to 118 the last pair starts at 117 and reaches column 121.
void drawFootprints(Canvas& page, const std::vector<Dune>& dunes, int from, int to, Rgba colour) {
  for (int x = from; x < to; x += 7) {
    const int y = groundAt(dunes, x) - 3;
    page.set(x, y, colour);
    page.set(x + 1, y, colour);
    page.set(x + 3, y - 1, colour);
    page.set(x + 4, y - 1, colour);
  }
}

// Chapter one, 0: out of the dark, on the ridge.
void wakingScene(Canvas& page) {
  nightSky(page, 101, {pal::sky3, pal::sky2, pal::sky1, pal::sky0, pal::sky0}, 12.0);
  paintDunes(page, {{300, 112, 90, 30, 24}, {380, 104, 70, 26, 20}}, hazeStyle(), 0);
  const std::vector<Dune> ridge = {{150, 134, 170, 40, 60}, {330, 86, 120, 30, 26}};
  paintDunes(page, ridge, sandStyle(), 0);
  drawWanderer(page, 136, groundAt(ridge, 150) - 2, WandererPose::Sitting, 2);
  // The vignette runs after the dunes and the figure so that it darkens them too, and before the
  // title so that the letters stay whole.
  vignette(page, 0.15, pal::sky0);
  const std::string_view title = "Vornhale";
  // The width is measured at scale 2, matching the last field of the style; if the two differ, the
  // title is no longer centred.
  drawText(page, (viewWidth - textWidth(title, 2)) / 2, 256, title,
           {pal::gold3, pal::ink, true, 2});
}

// 1: no name, no memory, only the sky.
void skyScene(Canvas& page) {
  nightSky(page, 202, {pal::sky6, pal::sky5, pal::sky4, pal::sky3, pal::sky2, pal::sky1}, 10.0);
  // A constellation nobody has named for it.
  const std::array<std::pair<int, int>, 6> points = {
      {{196, 214}, {222, 240}, {252, 232}, {276, 258}, {304, 250}, {262, 206}}};
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const auto [x0, y0] = points[i];
    // The lines join points 0-1, 1-2, 2-3 and 3-4, and the last one turns back from 4 to 2 to
    // close a triangle. Point 5 stands alone as a star.
    const auto [x1, y1] = points[i + 1 == 5 ? 2 : i + 1];
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0));
    // Draws a dot about every third pixel. From (196, 214) to (222, 240) steps is 36, so s = 3
    // lands on (198, 216). Two points less than a pixel apart would give steps = 0 and skip the
    // loop, so the division is never reached with zero.
    for (int s = 0; s < steps; s += 3)
      page.set(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps, pal::starFaint);
  }
  // Stars come after the lines so that they cover the line ends.
  for (const auto& [x, y] : points) brightStar(page, x, y, pal::starDim);
  glow(page, 334, 238, 22, 36, pal::sky4);
  drawMoon(page, 334, 238, 20);
  paintDunes(page, {{60, 120, 100, 26, 24}, {300, 128, 140, 30, 30}}, hazeStyle(), 0);
  const std::vector<Dune> ridge = {{120, 112, 200, 70, 70}};
  paintDunes(page, ridge, sandStyle(), 0);
  drawWanderer(page, 100, groundAt(ridge, 118) - 1, WandererPose::Standing, 3);
}

// 2: far below, something glows.
void glowBelowScene(Canvas& page) {
  nightSky(page, 303, {pal::sky5, pal::sky4, pal::sky3, pal::sky2, pal::sky1, pal::sky0}, 9.0);
  paintDunes(page, {{200, 178, 110, 24, 20}, {330, 184, 90, 26, 22}, {420, 172, 90, 20, 18}},
             hazeStyle(), 0);
  const std::vector<Dune> middle = {
      {180, 146, 100, 30, 40}, {360, 150, 110, 34, 44}, {280, 120, 90, 28, 34}};
  paintDunes(page, middle, duskStyle(), 0);
  // The glow lies in the hollow between the middle dunes.
  const int orbX = 244;
  const int orbY = groundAt(middle, orbX) + 3;
  // A shaft of light 70 rows high thins out upward: the dither amount is 0.5 at the orb and 0.25
  // halfway. The fainter pixel on the left is tried only where the middle one was set, so the
  // shaft never has loose pixels beside it.
  for (int y = orbY; y < orbY + 70; ++y)
    if (ditherOn(orbX, y, 0.5 * (1.0 - (y - orbY) / 70.0))) {
      page.set(orbX, y, pal::gold1);
      if (ditherOn(orbX + 1, y + 1, 0.4 * (1.0 - (y - orbY) / 70.0)))
        page.set(orbX - 1, y, pal::gold0);
    }
  drawMemoryOrb(page, orbX, orbY, 22);
  // The near ridge is painted after the orb and its light, so it hides whatever falls behind it.
  const std::vector<Dune> ridge = {{55, 190, 170, 110, 120}};
  paintDunes(page, ridge, sandStyle(), 0);
  drawWanderer(page, 44, groundAt(ridge, 56) - 1, WandererPose::Standing, 2);
}

// Chapter two, 3: the first memory in its hands.
void firstMemoryScene(Canvas& page) {
  nightSky(page, 404, {pal::sky4, pal::sky3, pal::sky2, pal::sky1, pal::sky0}, 8.0);
  paintDunes(page, {{80, 122, 110, 26, 24}, {320, 128, 120, 30, 28}}, hazeStyle(), 0);
  const std::vector<Dune> ridge = {{170, 106, 200, 90, 60}};
  paintDunes(page, ridge, sandStyle(), 0);
  const int figureX = 150;
  const int figureY = groundAt(ridge, 170) - 1;
  // Held in its mittens, in front of its chest.
  const int orbX = figureX + 16 * 3 + 4;
  const int orbY = figureY + 10 * 3 + 2;
  // Rays of the light, then a home glimpsed inside it.
  for (int k = 0; k < 12; ++k) {
    const double angle = tau * k / 12.0 + 0.13;
    for (int r = 12; r < 80; ++r) {
      const int x = orbX + static_cast<int>(std::lround(r * std::cos(angle)));
      const int y = orbY + static_cast<int>(std::lround(r * std::sin(angle)));
      if (y > sceneBottom && ditherOn(x, y, 0.7 * (1.0 - r / 80.0))) page.set(x, y, pal::gold0);
    }
  }
  // The house is drawn on a canvas of its own so that it can be faded pixel by pixel; pixels with
  // zero alpha are skipped and leave the sky showing.
  Canvas ghost(512, 512);
  const int ghostX = orbX + 30;
  const int ghostY = orbY + 26;
  drawHouse(ghost, ghostX, ghostY, sepiaHouse());
  for (int y = 0; y < ghost.height(); ++y)
    for (int x = 0; x < ghost.width(); ++x) {
      const Rgba colour = ghost.get(x, y);
      // Dividing the horizontal distance by 1.6 makes the fade an oval around the middle of the
      // house. The dither amount drops to 0 at d = 34, which is 34 pixels up or down but about 54
      // to either side.
      const double d =
          std::hypot((x - ghostX - houseWidth / 2.0) / 1.6, y - ghostY - houseHeight / 2.0);
      if (colour.a != 0 && ditherOn(x, y, 0.85 - d / 40.0)) page.set(x, y, colour);
    }
  // The orb is drawn twice: first with its halo, behind the figure, then again with halo 0 so that
  // the orb itself lies in front of the mittens.
  drawMemoryOrb(page, orbX, orbY, 30);
  drawWanderer(page, figureX, figureY, WandererPose::Reaching, 3);
  drawMemoryOrb(page, orbX, orbY, 0);
}

// A date palm: a leaning ringed trunk from (x, y) and a crown of drooping fronds.
void drawPalm(Canvas& page, int x, int y, Rgba trunk, Rgba rings, Rgba fronds) {
  constexpr int height = 70;
  // The trunk bends right by up to 4 pixels, near row 47, and eases back to 3 at the top. The
  // crown uses the same function, so it stays on the trunk: crownX comes out as x + 4.
  const auto lean = [](int up) { return static_cast<int>(std::lround(4 * std::sin(up / 30.0))); };
  for (int up = 0; up < height; ++up)
    page.fillRect(x + lean(up), y + up, 3, 1, up % 4 == 0 ? rings : trunk);
  const int crownX = x + 1 + lean(height);
  const int crownY = y + height;
  for (int k = 0; k < 7; ++k) {
    // Seven fronds fan from 9 to 171 degrees. The droop grows with the square of the distance, so
    // each tip hangs: the lowest frond starts out rising but ends 25 pixels out and 7 rows below
    // the crown.
    const double angle = std::numbers::pi * (0.05 + 0.9 * k / 6.0);
    for (int r = 0; r < 26; ++r) {
      const double droop = r * r / 70.0;
      page.fillRect(crownX + static_cast<int>(std::lround(r * std::cos(angle))),
                    crownY + static_cast<int>(std::lround(r * std::sin(angle) * 0.6 - droop)), 2, 2,
                    fronds);
    }
  }
}

// Paints the sepia home in page coordinates, ready for dissolveInto. homeScene places the voice by
// repeating the house position 140, 84, so moving the house here means changing it there as well.
Canvas rememberedHome(bool armsOpen) {
  Canvas memory(512, 512, pal::sepia0);
  fillVerticalRamp(memory, sceneBottom, viewHeight - 1,
                   {pal::sepia3, pal::sepia2, pal::sepia1, pal::sepia0});
  Rng rng(77);
  for (int i = 0; i < 60; ++i)
    memory.set(rng.range(0, viewWidth - 1), rng.range(190, viewHeight - 1), pal::sepia4);
  const std::vector<Dune> ground = {{60, 96, 160, 60, 16}, {330, 92, 200, 80, 14}};
  paintDunes(memory, ground, sepiaStyle(), 0);
  const int houseX = 140;
  const int houseY = 84;
  drawHouse(memory, houseX, houseY, sepiaHouse());
  drawKeeper(memory, houseX + houseDoorX + 1, houseY, armsOpen, pal::sepia1, pal::sepia0);
  drawPalm(memory, houseX + houseWidth + 20, houseY - 4, pal::sepia1, pal::sepia0, pal::sepia1);
  return memory;
}

// 4: a home, a lamp, a voice.
void homeScene(Canvas& page) {
  page.fillRect(0, sceneBottom, viewWidth, viewHeight - sceneBottom, pal::sky0);
  sprinkleStars(page, 505, 0, sceneBottom, viewWidth, viewHeight - sceneBottom, 3.0, 0.0);
  Canvas memory = rememberedHome(false);
  // The voice goes into the memory, not onto the page, so it lies under the same dissolving rim as
  // the house.
  drawVoice(memory, 140 + houseDoorX - 2, 84 + 26, pal::sepia5);
  // The oval reaches from row 52 to row 288, so even its lowest point stays out of the caption
  // band.
  dissolveInto(page, memory, 200, 170, 190, 118);
}

// 5: the bird on the sill, and more lights out in the sand.
void birdScene(Canvas& page) {
  nightSky(page, 606, {pal::sky4, pal::sky3, pal::sky2, pal::sky1, pal::sky0}, 8.0);
  paintDunes(page, {{250, 140, 110, 24, 22}, {380, 146, 90, 26, 22}}, hazeStyle(), 0);
  const std::vector<Dune> middle = {{210, 118, 120, 30, 40}, {360, 124, 100, 30, 36}};
  paintDunes(page, middle, duskStyle(), 0);
  const std::vector<Dune> near = {{330, 92, 160, 30, 60}, {90, 70, 140, 20, 50}};
  paintDunes(page, near, sandStyle(), 0);
  // Memories scattered through the sand, smaller the farther they lie.
  for (const auto& [x, halo] : {std::pair{150, 10}, {232, 6}, {290, 4}, {372, 5}, {60, 8}})
    drawMemoryOrb(page, x, groundAt(x > 180 && x < 300 ? middle : near, x) + 3, halo);
  for (const auto& [x, y] : {std::pair{196, 141}, {330, 152}, {268, 160}}) {
    page.set(x, y, pal::gold3);
    page.set(x + 1, y, pal::gold1);
  }
  drawWanderer(page, 318, groundAt(near, 330) - 1, WandererPose::Standing, 2, true);

  // The inset memory has its own canvas, with the house at the left where the small oval will be
  // cut. The bird and the notes are placed from the sill, so they follow the house only if its 30,
  // 150 is changed in every call.
  Canvas memory(512, 512, pal::sepia1);
  fillVerticalRamp(memory, 150, viewHeight - 1, {pal::sepia2, pal::sepia1});
  drawHouse(memory, 30, 150, sepiaHouse());
  drawLoveBird(memory, 30 + houseSillX + 2, 150 + houseSillY + 1, false, 2);
  drawNote(memory, 30 + houseSillX - 6, 150 + houseSillY + 26, pal::sepia5);
  drawNote(memory, 30 + houseSillX - 14, 150 + houseSillY + 36, pal::sepia4);
  dissolveInto(page, memory, 70, 196, 72, 56);
}

// Chapter three, 6: every piece found.
void wholeScene(Canvas& page) {
  nightSky(page, 707, {pal::sky5, pal::sky4, pal::sky3, pal::sky2, pal::sky1}, 12.0);
  paintDunes(page, {{90, 118, 110, 24, 22}, {330, 124, 100, 28, 26}}, hazeStyle(), 0);
  const std::vector<Dune> ridge = {{196, 100, 200, 90, 50}};
  paintDunes(page, ridge, sandStyle(), 0);
  const int figureX = 180;
  const int figureY = groundAt(ridge, 190) - 1;
  const double cx = figureX + 20;
  const double cy = figureY + 26;
  // Dots every 2 degrees trace an ellipse around the figure. The figure is drawn over this ring
  // and the orbs over both; the orbs use the same centre and radii, so they sit on the ring.
  for (int a = 0; a < 360; a += 2) {
    const double angle = a * std::numbers::pi / 180.0;
    page.set(static_cast<int>(std::lround(cx + 78 * std::cos(angle))),
             static_cast<int>(std::lround(cy + 58 * std::sin(angle))), pal::gold1);
  }
  drawWanderer(page, figureX, figureY, WandererPose::Standing, 3);
  for (int k = 0; k < 10; ++k) {
    const double angle = tau * k / 10.0 + 0.3;
    drawMemoryOrb(page, static_cast<int>(std::lround(cx + 78 * std::cos(angle))),
                  static_cast<int>(std::lround(cy + 58 * std::sin(angle))), 9);
  }
}

// 7: the home again, whole, in its own colours, inside a frame of gold.
void homecomingScene(Canvas& page) {
  nightSky(page, 808, {pal::sky6, pal::sky5, pal::sky4, pal::sky3, pal::sky2}, 9.0);
  glow(page, 70, 250, 14, 24, pal::sky5);
  drawMoon(page, 70, 250, 12);
  const std::vector<Dune> ground = {{60, 104, 160, 60, 16}, {330, 98, 200, 80, 14}};
  paintDunes(page, ground, sandStyle(), 0);
  const int houseX = 170;
  const int houseY = 92;
  drawHouse(page, houseX, houseY, warmHouse());
  drawPalm(page, houseX + houseWidth + 22, houseY - 4, pal::sand2, pal::sand0, pal::birdDark);
  drawKeeper(page, houseX + houseDoorX + 1, houseY, true, pal::leg, pal::ink);
  drawLoveBird(page, houseX + 20, houseY + houseHeight + 30, true, 2);
  drawFootprints(page, ground, 40, 118, pal::sand1);
  drawWanderer(page, 120, groundAt(ground, 126) - 1, WandererPose::Walking, 2);
  // The frame.
  const int x0 = 6;
  const int y0 = sceneBottom + 5;
  const int x1 = viewWidth - 7;
  const int y1 = viewHeight - 7;
  // Four nested outlines, each one pixel further in, run from dark gold outside to ink inside. The
  // outermost has its corners at (6, 58) and (393, 293).
  for (int t = 0; t < 4; ++t) {
    const Rgba colour = t == 0 ? pal::gold0 : t == 1 ? pal::gold2 : t == 2 ? pal::gold1 : pal::ink;
    for (int x = x0 + t; x <= x1 - t; ++x) {
      page.set(x, y0 + t, colour);
      page.set(x, y1 - t, colour);
    }
    for (int y = y0 + t; y <= y1 - t; ++y) {
      page.set(x0 + t, y, colour);
      page.set(x1 - t, y, colour);
    }
  }
  // Blanks the strips between the frame and the edges of the scene, covering dunes and sky that
  // were painted there. The corner studs follow because their discs reach out past the frame into
  // these strips.
  page.fillRect(0, sceneBottom, viewWidth, y0 - sceneBottom, pal::sky0);
  page.fillRect(0, y1 + 1, viewWidth, viewHeight - y1 - 1, pal::sky0);
  page.fillRect(0, sceneBottom, x0, viewHeight - sceneBottom, pal::sky0);
  page.fillRect(x1 + 1, sceneBottom, viewWidth - x1 - 1, viewHeight - sceneBottom, pal::sky0);
  for (const auto& [cx, cy] :
       {std::pair{x0 + 1, y0 + 1}, {x1 - 1, y0 + 1}, {x0 + 1, y1 - 1}, {x1 - 1, y1 - 1}}) {
    fillDisc(page, cx, cy, 3.0, pal::gold2);
    page.set(cx, cy, pal::gold4);
  }
}

// 8: farewell at dawn.
void farewellScene(Canvas& page) {
  fillVerticalRamp(
      page, sceneBottom + 50, viewHeight - 1,
      {pal::dawn3, pal::dawn2, pal::dawn1, pal::dawn0, pal::sky5, pal::sky4, pal::sky3});
  // The 50 rows below the ramp take the colour the ramp begins with, so no seam shows where the
  // two meet.
  page.fillRect(0, sceneBottom, viewWidth, 50, pal::dawn3);
  sprinkleStars(page, 909, 0, 210, viewWidth, viewHeight - 210, 6.0, 0.9);
  glow(page, 300, 128, 10, 60, pal::dawn4);
  fillDisc(page, 300, 126, 12, pal::dawn4);
  fillDisc(page, 300, 126, 8, pal::gold4);
  paintDunes(page, {{160, 132, 140, 20, 30}, {380, 128, 140, 22, 30}}, hazeStyle(), 0);
  const std::vector<Dune> ridge = {{340, 104, 330, 70, 60}};
  paintDunes(page, ridge, sandStyle(), 0);
  // The footprints stop where the walker begins, and the bird is placed from the same column, so
  // changing this value moves all three together.
  const int walkerX = 226;
  drawFootprints(page, ridge, 20, walkerX, pal::sand1);
  drawWanderer(page, walkerX, groundAt(ridge, walkerX + 4) - 2, WandererPose::Walking, 2);
  drawLoveBird(page, walkerX + 44, groundAt(ridge, walkerX) + 50, true, 1);
}

struct Page {
  std::function<void(Canvas&)> paint;
  Caption caption;
};

// The order matters: the band must cover the foot of the scene, and the caption must lie on the
// band. Only the last page centres its caption, which also gives it the wider limit in
// drawCaption.
Canvas drawPage(const Page& source, bool last) {
  Canvas page(512, 512, pal::sky0);
  source.paint(page);
  drawBand(page);
  drawCaption(page, source.caption, last);
  return page;
}

// The continue prompt: a small plaque with a key cap.
Canvas continuePrompt() {
  Canvas prompt(128, 30);
  const int left = 10;
  const int right = 123;
  for (int y = 1; y < 29; ++y)
    for (int x = left; x <= right; ++x) {
      // The four corner pixels are skipped, which rounds the plaque slightly; they keep the blank
      // value of the new canvas, as do the columns outside 10 to 123.
      const bool cornerCut = (y == 1 || y == 28) && (x == left || x == right);
      if (cornerCut) continue;
      const bool border = y == 1 || y == 28 || x == left || x == right;
      prompt.set(x, y, border ? pal::gold1 : pal::sky1);
    }
  for (int x = left + 2; x <= right - 2; ++x) prompt.set(x, 26, pal::sky2);
  const TextStyle words = {pal::paper, pal::ink, true, 2};
  const int capX = 88;
  drawText(prompt, 22, 8, "Press", words);
  // Key cap.
  prompt.fillRect(capX, 3, 24, 24, pal::ink);
  prompt.fillRect(capX + 1, 4, 22, 22, pal::paperShade);
  prompt.fillRect(capX + 1, 7, 22, 19, pal::paper);
  drawText(prompt, capX + 7, 9, "Z", {pal::ink, pal::ink, false, 2});
  return prompt;
}

}  // namespace

void makeStory(const std::filesystem::path& folder) {
  writeGamePicture(continuePrompt(), pictures::pressz, folder);
  const std::array<Page, pictures::storyPages.size()> pages = {{
      {wakingScene,
       {"Out of the dark, under a sky full of stars,", "a small one wakes upon the ridge."}},
      {skyScene, {"It has no name and no road behind it.", "It remembers nothing at all."}},
      {glowBelowScene,
       {"Yet far below, where the dunes lie sleeping,", "something small is glowing."}},
      {firstMemoryScene,
       {"The light is warm in its hands. With it", "comes a piece of a life it once lived."}},
      {homeScene,
       {"A home with a lamp in the window, and a", "voice at the door, calling it in at dusk."}},
      {birdScene,
       {"A bird that sang on the sill each morning...",
        "More pieces lie scattered through the sand."}},
      {wholeScene, {"The last light is found. Every piece", "is back, and the picture is whole."}},
      {homecomingScene,
       {"It remembers now: the home, the voice,", "the bird. It remembers being loved."}},
      {farewellScene, {"Remembered at last, it can let go.", "Farewell, little wanderer."}},
  }};
  for (std::size_t k = 0; k < pages.size(); ++k)
    writeGamePicture(drawPage(pages[k], k + 1 == pages.size()), pictures::storyPages[k], folder);
}

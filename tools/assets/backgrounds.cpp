#include <cmath>

#include "assets.h"
#include "background_paint.h"
#include "canvas.h"

namespace {

// The backdrop: only its lower left 400 x 300 is ever on screen.
Canvas nightSky() {
  // The base colour equals the last colour of the ramp below, so the rows above 300 continue
  // without a visible step.
  Canvas sky(512, 512, pal::sky0);
  fillVerticalRamp(sky, 0, 300,
                   {pal::sky6, pal::sky5, pal::sky4, pal::sky3, pal::sky2, pal::sky1, pal::sky0});
  // A faint river of stars leaning across the sky, ragged at its edges.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      // Distance from the line y = 0.52x + 60, measured at right angles to it; 1.13 is about the
      // square root of 1 + 0.52 squared.
      const double across = (0.52 * x - y + 60.0) / 1.13;
      const double ragged = 0.55 + 0.45 * std::sin(x * 0.043 + std::sin(y * 0.061) * 2.0) *
                                       std::sin(y * 0.037 + 1.7 * std::sin(x * 0.029));
      // A bell curve: 30 pixels off the line the level is down to about 0.61 before the ragged
      // factor thins it in places.
      const double level = std::exp(-across * across / (2.0 * 30.0 * 30.0)) * ragged;
      if (!ditherOn(x, y, level * 0.55)) continue;
      const Rgba under = sky.get(x, y);
      // Blue rises steadily from sky0 to sky6, so it tells which sky shade lies underneath: sky0
      // and sky1 become sky2, sky2 becomes sky3, sky3 becomes sky4.
      const Rgba lifted = under.b < pal::sky2.b   ? pal::sky2
                          : under.b < pal::sky3.b ? pal::sky3
                          : under.b < pal::sky4.b ? pal::sky4
                                                  : pal::sky5;
      sky.set(x, y, lifted);
    }
  sprinkleStars(sky, 7, 0, 40, 400, 260, 9.0, 0.7);
  // More, fainter stars inside the river.
  Rng rng(11);
  for (int i = 0; i < 700; ++i) {
    const double t = rng.unit() * 460.0 - 30.0;
    // Three rolls added together gather around zero and reach at most 60 either way, so stars
    // crowd the middle of the river. The factors 0.46 and -0.89 then carry the offset at right
    // angles to it.
    const double spread = (rng.unit() + rng.unit() + rng.unit() - 1.5) * 40.0;
    const int x = static_cast<int>(t + spread * 0.46);
    const int y = static_cast<int>(0.52 * t + 60.0 - spread * 0.89);
    if (y < 30 || y >= 300) continue;
    sky.set(x, y, rng.unit() < 0.2 ? pal::starDim : pal::starFaint);
  }
  for (const auto& [x, y] :
       {std::pair{250, 262}, {333, 210}, {190, 160}, {372, 281}, {30, 190}, {142, 284}, {300, 120}})
    brightStar(sky, x, y, pal::starDim);
  // The glow goes down before the moon, whose radius of 14 covers most of the solid inner part of
  // 15. Both come after the stars, so none shines through the disc.
  glow(sky, 78, 238, 15, 26, pal::sky3);
  drawMoon(sky, 78, 238, 14);
  return sky;
}

// A dune layer: sand below its ridge, clear sky above, tiling every picture width.
void makeDuneLayer(Canvas& layer, const std::vector<Dune>& dunes, const DuneStyle& style) {
  paintDunes(layer, dunes, style, layer.width());
}

Canvas farDunes() {
  Canvas layer(200, 150);
  const std::vector<Dune> dunes = {
      {25, 98, 60, 22, 20}, {100, 94, 55, 20, 18}, {160, 102, 60, 24, 22},
      {65, 86, 50, 20, 14}, {140, 82, 45, 18, 12}, {190, 88, 46, 20, 14},
  };
  DuneStyle style;
  style.lit = {pal::haze4, pal::haze3, pal::haze2, pal::haze2};
  style.shadow = {pal::haze2, pal::haze1, pal::haze1, pal::haze0};
  style.rim = pal::haze4;
  style.edge = pal::haze1;
  style.depthFade = 70;
  // Sand has to be in place first, because the mist skips clear pixels to leave the sky open. It
  // thickens downwards from row 72: at y = 32 the level is 0.6, and at y = 0 it is 1.08, which
  // covers all sand. Shifting x by 2 in the second test gives the two mist colours a different
  // pattern from the mist itself.
  makeDuneLayer(layer, dunes, style);
  // Mist settles in the far valleys.
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < layer.width(); ++x)
      if (layer.get(x, y).a != 0 && ditherOn(x, y, 0.6 * (72 - y) / 40.0))
        layer.set(x, y, ditherOn(x + 2, y, 0.5 * (72 - y) / 40.0) ? pal::haze4 : pal::haze3);
  return layer;
}

Canvas middleDunes() {
  Canvas layer(400, 300);
  const std::vector<Dune> dunes = {
      {40, 146, 110, 40, 30}, {195, 140, 100, 36, 28}, {305, 150, 115, 42, 32},
      {115, 124, 90, 30, 22}, {255, 118, 85, 30, 22},  {372, 126, 90, 32, 24},
  };
  DuneStyle style;
  style.lit = {pal::dusk4, pal::dusk3, pal::dusk2, pal::dusk1, pal::dusk1};
  style.shadow = {pal::dusk2, pal::dusk1, pal::dusk1, pal::dusk0};
  style.rim = pal::dusk5;
  style.edge = pal::dusk0;
  style.ripples = 0.12;
  // Half of this, 60 pixels below a crest, is the middle of the lit ramp, dusk2, before ripples
  // are added.
  style.depthFade = 120;
  makeDuneLayer(layer, dunes, style);
  return layer;
}

// Dry grass and stones along the nearest ridge, placed by the ridge so they tile with it.
void dressNearDunes(Canvas& layer, const std::vector<Dune>& dunes) {
  const std::vector<std::string_view> tuft = {
      "..o...o..",
      "o..o.o..o",
      ".o.o.o.o.",
      "..ooooo..",
  };
  const std::vector<std::string_view> stone = {".ooo.", "oLmmo", "ommmo", ".ooo."};
  const std::vector<ArtInk> inks = {{'o', pal::sand0}, {'m', pal::sand2}, {'L', pal::sand3}};
  const double period = layer.width();
  for (const int x : {46, 171, 292, 418, 505, 611, 733}) {
    // Measured at the middle of the nine-pixel tuft, then one lower so its base sits in the sand.
    const int y = static_cast<int>(std::floor(duneSurface(dunes, x + 4.5, period))) - 1;
    stampArt(layer, x, y, tuft, inks);
  }
  // Grains catching the moon on the lit slopes.
  Rng rng(23);
  for (int i = 0; i < 900; ++i) {
    const int x = rng.range(0, layer.width() - 1);
    const int y = rng.range(0, layer.height() - 1);
    const Rgba under = layer.get(x, y);
    // Red alone is enough, since no other colour in this layer shares these values. Both shades
    // occur only in the lit ramp, so grains stay off the shadowed faces and the grass.
    if (under.a != 0 && (under.r == pal::sand5.r || under.r == pal::sand4.r))
      layer.set(x, y, pal::sand6);
  }
  for (const int x : {95, 238, 380, 560, 690}) {
    // Six below the ridge puts the top of the four-row stone about three pixels under it, so the
    // stone lies on the sand instead of against the sky. Stones come after the grains and cover
    // them.
    const int y = static_cast<int>(std::floor(duneSurface(dunes, x + 2.5, period))) - 6;
    stampArt(layer, x, y, stone, inks);
  }
}

Canvas nearDunes() {
  Canvas layer(800, 600);
  // Three rows of crests, roughly 290, 255 and 220 high, with the lowest last and so in front.
  const std::vector<Dune> dunes = {
      {60, 292, 200, 70, 50},  {330, 284, 180, 60, 46}, {560, 296, 210, 70, 52},
      {760, 278, 150, 50, 40}, {200, 256, 160, 50, 36}, {450, 248, 150, 46, 34},
      {660, 258, 170, 50, 38}, {110, 222, 130, 44, 30}, {545, 214, 120, 42, 28},
  };
  DuneStyle style;
  style.lit = {pal::sand5, pal::sand4, pal::sand3, pal::sand2, pal::sand1};
  style.shadow = {pal::sand2, pal::sand1, pal::sand1, pal::sand0};
  style.rim = pal::sand6;
  style.edge = pal::sand0;
  style.outlined = true;
  style.ripples = 0.14;
  style.depthFade = 220;
  makeDuneLayer(layer, dunes, style);
  // Uses the same dune list as the painting, so grass and stones follow the ridge if a crest is
  // moved.
  dressNearDunes(layer, dunes);
  return layer;
}

}  // namespace

void makeBackgrounds(const std::filesystem::path& folder) {
  writeGamePicture(nightSky(), pictures::space, folder);
  writeGamePicture(nearDunes(), pictures::dunes1, folder);
  writeGamePicture(middleDunes(), pictures::dunes2, folder);
  writeGamePicture(farDunes(), pictures::dunes3, folder);
}

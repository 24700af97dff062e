#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "canvas.h"

// Shared brushes of the night-desert look: one palette, ordered dithering instead of blending
// (the game shows only fully opaque or fully clear pixels), stars, glows and dune ridges.

namespace pal {
// Night sky, darkest first.
inline constexpr Rgba sky0{5, 6, 15, 255};
inline constexpr Rgba sky1{10, 12, 32, 255};
inline constexpr Rgba sky2{17, 21, 49, 255};
inline constexpr Rgba sky3{26, 28, 68, 255};
inline constexpr Rgba sky4{38, 37, 83, 255};
inline constexpr Rgba sky5{53, 45, 96, 255};
inline constexpr Rgba sky6{74, 56, 104, 255};
// Stars and moon.
inline constexpr Rgba starWhite{255, 246, 220, 255};
inline constexpr Rgba starBlue{184, 200, 255, 255};
inline constexpr Rgba starDim{108, 116, 168, 255};
inline constexpr Rgba starFaint{60, 66, 118, 255};
inline constexpr Rgba moonLight{244, 236, 208, 255};
inline constexpr Rgba moonMid{214, 202, 172, 255};
inline constexpr Rgba moonShade{160, 150, 138, 255};
// Far dunes: hazy mauve sand.
inline constexpr Rgba haze0{58, 46, 86, 255};
inline constexpr Rgba haze1{72, 57, 96, 255};
inline constexpr Rgba haze2{90, 72, 108, 255};
inline constexpr Rgba haze3{112, 90, 118, 255};
inline constexpr Rgba haze4{136, 110, 128, 255};
// Middle dunes: dusky rose sand.
inline constexpr Rgba dusk0{42, 28, 50, 255};
inline constexpr Rgba dusk1{62, 42, 64, 255};
inline constexpr Rgba dusk2{86, 58, 76, 255};
inline constexpr Rgba dusk3{112, 76, 88, 255};
inline constexpr Rgba dusk4{140, 98, 102, 255};
inline constexpr Rgba dusk5{168, 122, 116, 255};
// Near dunes: warm dark sand.
inline constexpr Rgba sand0{22, 14, 26, 255};
inline constexpr Rgba sand1{40, 24, 38, 255};
inline constexpr Rgba sand2{60, 37, 46, 255};
inline constexpr Rgba sand3{84, 54, 54, 255};
inline constexpr Rgba sand4{108, 70, 60, 255};
inline constexpr Rgba sand5{134, 88, 68, 255};
inline constexpr Rgba sand6{166, 116, 84, 255};
// Memory light.
inline constexpr Rgba gold0{110, 70, 34, 255};
inline constexpr Rgba gold1{186, 132, 52, 255};
inline constexpr Rgba gold2{236, 192, 96, 255};
inline constexpr Rgba gold3{255, 232, 160, 255};
inline constexpr Rgba gold4{255, 251, 230, 255};
// Remembered scenes, in sepia.
inline constexpr Rgba sepia0{34, 22, 22, 255};
inline constexpr Rgba sepia1{72, 46, 36, 255};
inline constexpr Rgba sepia2{114, 78, 50, 255};
inline constexpr Rgba sepia3{160, 116, 70, 255};
inline constexpr Rgba sepia4{206, 162, 102, 255};
inline constexpr Rgba sepia5{240, 210, 150, 255};
// Dawn.
inline constexpr Rgba dawn0{120, 74, 118, 255};
inline constexpr Rgba dawn1{176, 94, 112, 255};
inline constexpr Rgba dawn2{222, 124, 104, 255};
inline constexpr Rgba dawn3{244, 170, 110, 255};
inline constexpr Rgba dawn4{252, 214, 150, 255};
// The wanderer, in the colours of its sprite: a pale hooded cloak, a red scarf, dark legs.
inline constexpr Rgba ink{14, 10, 20, 255};
inline constexpr Rgba cloakLight{240, 232, 214, 255};
inline constexpr Rgba cloak{214, 200, 184, 255};
inline constexpr Rgba cloakShade{170, 152, 150, 255};
inline constexpr Rgba scarfLight{226, 82, 70, 255};
inline constexpr Rgba scarf{172, 44, 56, 255};
inline constexpr Rgba scarfShade{110, 30, 50, 255};
inline constexpr Rgba leg{50, 44, 72, 255};
inline constexpr Rgba face{36, 26, 44, 255};
inline constexpr Rgba eye{255, 226, 132, 255};
// The love bird: green back, rose face.
inline constexpr Rgba birdGreen{70, 136, 76, 255};
inline constexpr Rgba birdDark{36, 84, 62, 255};
inline constexpr Rgba birdFace{250, 156, 132, 255};
inline constexpr Rgba birdRose{226, 98, 100, 255};
inline constexpr Rgba birdBeak{246, 186, 84, 255};
// Lettering.
inline constexpr Rgba paper{236, 224, 196, 255};
inline constexpr Rgba paperShade{178, 162, 136, 255};
}  // namespace pal

// A small deterministic generator, so every build draws the same pictures.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  std::uint32_t next();
  // Uniform in [0, 1).
  double unit();
  int range(int low, int high);  // inclusive

 private:
  std::uint32_t state_;
};

// Ordered 4 x 4 dithering: true on about `level` (0..1) of the pixels, in a fixed pattern.
bool ditherOn(int x, int y, double level);
// Picks from a ramp of colours at t in [0, 1], dithering between neighbours.
Rgba rampPick(const std::vector<Rgba>& ramp, double t, int x, int y);
// Fills rows y0..y1 (inclusive, y0 below y1) with the ramp from its first colour at y0 to its last
// at y1.
void fillVerticalRamp(Canvas& canvas, int y0, int y1, const std::vector<Rgba>& ramp);

void fillDisc(Canvas& canvas, double cx, double cy, double radius, Rgba colour);
// A soft light made of dithered rings: full `colour` inside `inner`, thinning out to `outer`.
void glow(Canvas& canvas, double cx, double cy, double inner, double outer, Rgba colour);

// Scatters stars over a rectangle; `density` is stars per 1000 pixels near the top, thinning
// towards the bottom by `fade` (0 keeps it even).
void sprinkleStars(Canvas& canvas, std::uint32_t seed, int x0, int y0, int width, int height,
                   double density, double fade);
// A bright star with a small cross of light.
void brightStar(Canvas& canvas, int x, int y, Rgba colour);
// A crescent moon lit from the right, shaded in bands.
void drawMoon(Canvas& canvas, int cx, int cy, int radius);

// Pixel art given as rows of characters, top row first; '.' or ' ' is clear. (x, y) is the lower
// left corner; every art pixel becomes a scale x scale block.
struct ArtInk {
  char key = '.';
  Rgba colour;
};
void stampArt(Canvas& canvas, int x, int y, const std::vector<std::string_view>& rows,
              const std::vector<ArtInk>& inks, int scale = 1, bool mirrored = false);

// One dune of a ridge line: a crest at (crestX, crestY), a long gentle windward slope to the left
// and a short steep slip face to the right.
struct Dune {
  double crestX;
  double crestY;
  double windward;  // horizontal reach of the slope left of the crest
  double leeward;   // horizontal reach of the slip face right of the crest
  double drop;      // how far the slopes fall over that reach
};

struct DuneStyle {
  std::vector<Rgba> lit;     // moonlit slope, bright near the crest first
  std::vector<Rgba> shadow;  // slip face in shadow, light first
  Rgba rim;                  // top edge on the lit slope
  Rgba edge;                 // top edge where a dune stands in front of another
  bool outlined = false;     // darker edge against the sky on the slip face
  double ripples = 0.0;      // 0: smooth sand; otherwise strength of the wind ripples
  double depthFade = 80.0;   // how far below the crest the sand reaches its darkest
};

// Paints dunes over the picture, back to front in list order; sand below the ridge, the rest of the
// picture untouched. With period > 0 the ridge repeats every `period` pixels, so a picture as wide
// as the period tiles without a seam.
void paintDunes(Canvas& canvas, const std::vector<Dune>& dunes, const DuneStyle& style,
                double period);
// The height of the ridge (highest dune) at x, or a very low value where there is no dune.
double duneSurface(const std::vector<Dune>& dunes, double x, double period);

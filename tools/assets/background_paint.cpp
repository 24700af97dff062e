#include "background_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

std::uint32_t Rng::next() {
  // xorshift32: tiny, fast and the same on every machine.
  state_ ^= state_ << 13;
  // Each shift-and-xor step is reversible, so a nonzero state never turns into zero. Zero would
  // repeat forever; the constructor's + 1 keeps seed 0 clear of it.
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Rng::unit() {
  // The upper 24 bits over 2^24: the largest result is 16777215 / 16777216, just under 1.
  return static_cast<double>(next() >> 8) / static_cast<double>(1u << 24);
}

int Rng::range(int low, int high) {
  // Needs high >= low; with high one below low the divisor would be zero.
  return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1));
}

bool ditherOn(int x, int y, double level) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The second % 4 brings negative coordinates into 0..3, so the pattern continues unbroken across
  // zero.
  const int threshold = bayer[((y % 4) + 4) % 4][((x % 4) + 4) % 4];
  // Thresholds run from 0 to 15. Level 0 turns on nothing, 0.5 gives 8 and so passes thresholds 0
  // to 7, half the pixels, and level 1 passes all 16.
  return level * 16.0 > threshold + 0.5;
}

Rgba rampPick(const std::vector<Rgba>& ramp, double t, int x, int y) {
  // With five colours and t = 0.3, scaled is 1.2: index 1 with 0.2 left over, so 3 of every 16
  // pixels take colour 2 and the rest colour 1. The ramp must not be empty, since size() - 1 would
  // wrap around.
  const double scaled = std::clamp(t, 0.0, 1.0) * static_cast<double>(ramp.size() - 1);
  const auto index = static_cast<std::size_t>(scaled);
  // At t = 1 the index is already the last colour and has no neighbour to mix with.
  if (index + 1 >= ramp.size()) return ramp.back();
  return ditherOn(x, y, scaled - static_cast<double>(index)) ? ramp[index + 1] : ramp[index];
}

void fillVerticalRamp(Canvas& canvas, int y0, int y1, const std::vector<Rgba>& ramp) {
  // At least 1, so a single row does not divide by zero.
  const double span = std::max(1, y1 - y0);
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < canvas.width(); ++x)
      canvas.set(x, y, rampPick(ramp, (y - y0) / span, x, y));
}

void fillDisc(Canvas& canvas, double cx, double cy, double radius, Rgba colour) {
  // The centre snaps to a whole pixel but the radius keeps its fraction, so the disc stays
  // symmetric and can still grow by less than a pixel.
  const int r = static_cast<int>(std::ceil(radius));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (dx * dx + dy * dy <= radius * radius)
        canvas.set(static_cast<int>(std::lround(cx)) + dx, static_cast<int>(std::lround(cy)) + dy,
                   colour);
}

void glow(Canvas& canvas, double cx, double cy, double inner, double outer, Rgba colour) {
  const int r = static_cast<int>(std::ceil(outer));
  const int ix = static_cast<int>(std::lround(cx));
  const int iy = static_cast<int>(std::lround(cy));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const double d = std::hypot(dx, dy);
      if (d > outer) continue;
      // The power makes the light drop faster than a straight line: halfway between inner and
      // outer the level is about 0.33, or 5 pixels in 16. Testing d <= inner first also avoids
      // dividing by zero when both radii are equal.
      const double level = d <= inner ? 1.0 : std::pow(1.0 - (d - inner) / (outer - inner), 1.6);
      if (ditherOn(ix + dx, iy + dy, level)) canvas.set(ix + dx, iy + dy, colour);
    }
}

void brightStar(Canvas& canvas, int x, int y, Rgba colour) {
  canvas.set(x, y, pal::starWhite);
  for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    canvas.set(x + dx, y + dy, colour);
}

void sprinkleStars(Canvas& canvas, std::uint32_t seed, int x0, int y0, int width, int height,
                   double density, double fade) {
  Rng rng(seed);
  // This counts attempts, not stars drawn: density 9 over 400 x 260 gives 936, some of which the
  // fade then drops.
  const int count = static_cast<int>(density * width * height / 1000.0);
  for (int i = 0; i < count; ++i) {
    const int x = x0 + rng.range(0, width - 1);
    const int y = y0 + rng.range(0, height - 1);
    const double height01 = static_cast<double>(y - y0) / std::max(1, height - 1);
    // Drawn before the fade test so that every attempt uses four random numbers. Changing fade
    // therefore removes or adds stars without moving the others.
    const double roll = rng.unit();
    // The chance to stay rises from 1 - fade on the bottom row to 1 on the top row; with fade 0.7
    // the bottom keeps about 30 percent.
    if (rng.unit() > 1.0 - fade * (1.0 - height01)) continue;
    // The limits are cumulative: 1.2 percent of rolls give a cross-shaped star, the next 6.8
    // percent a bright pixel, the next 27 percent a dim one and the remaining 65 percent a faint
    // one.
    if (roll < 0.012) {
      brightStar(canvas, x, y, roll < 0.006 ? pal::starBlue : pal::starDim);
    } else if (roll < 0.08) {
      canvas.set(x, y, roll < 0.05 ? pal::starWhite : pal::starBlue);
    } else if (roll < 0.35) {
      canvas.set(x, y, pal::starDim);
    } else {
      canvas.set(x, y, pal::starFaint);
    }
  }
}

void drawMoon(Canvas& canvas, int cx, int cy, int radius) {
  // A fat crescent lit from the lower left; the unlit part of the disc shows faintly against the
  // sky, and the lit face is shaded in bands towards the terminator.
  const double lx = -0.94;
  const double ly = -0.2;
  // Negative, so the light comes from slightly behind the disc. The centre then gets about -0.1
  // and stays dark while the left limb reaches about 0.94, which makes the crescent.
  const double lz = -0.1;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const double nx = (dx + 0.5) / radius;
      const double ny = (dy + 0.5) / radius;
      const double flat = nx * nx + ny * ny;
      if (flat > 1.0) continue;
      // Treats the disc as a ball: the square root is the part of the surface direction facing the
      // viewer, and the sum is its dot product with the light.
      const double light = nx * lx + ny * ly + std::sqrt(1.0 - flat) * lz;
      const int x = cx + dx;
      const int y = cy + dy;
      Rgba colour = pal::sky4;
      if (light > 0.5) {
        colour = pal::moonLight;
      } else if (light > 0.36) {
        colour = ditherOn(x, y, 0.5) ? pal::moonLight : pal::moonMid;
      } else if (light > 0.22) {
        colour = pal::moonMid;
      } else if (light > 0.1) {
        colour = ditherOn(x, y, 0.5) ? pal::moonMid : pal::moonShade;
      } else if (light > 0.0) {
        colour = pal::moonShade;
      }
      canvas.set(x, y, colour);
    }
  // Two small seas on the bright limb.
  for (const auto& [sx, sy, sr] : {std::tuple{-0.72, 0.2, 0.14}, {-0.55, -0.5, 0.11}}) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const double nx = (dx + 0.5) / radius - sx;
        const double ny = (dy + 0.5) / radius - sy;
        if (nx * nx + ny * ny > sr * sr) continue;
        // Only pixels in the brightest shade are darkened, so a sea never covers the shaded bands
        // or the sky beyond the limb.
        const Rgba under = canvas.get(cx + dx, cy + dy);
        if (under.r == pal::moonLight.r && under.g == pal::moonLight.g)
          canvas.set(cx + dx, cy + dy, pal::moonMid);
      }
  }
}

void stampArt(Canvas& canvas, int x, int y, const std::vector<std::string_view>& rows,
              const std::vector<ArtInk>& inks, int scale, bool mirrored) {
  const int height = static_cast<int>(rows.size());
  // The widest row sets the mirror axis, so shorter rows behave as if filled up with clear pixels
  // on the right.
  std::size_t width = 0;
  for (const auto row : rows) width = std::max(width, row.size());
  for (int r = 0; r < height; ++r) {
    const std::string_view row = rows[static_cast<std::size_t>(r)];
    for (std::size_t c = 0; c < row.size(); ++c) {
      const auto ink = std::find_if(inks.begin(), inks.end(), [&](const ArtInk& candidate) {
        return candidate.key == row[c];
      });
      // Any character without an ink leaves the canvas as it is.
      if (ink == inks.end()) continue;
      const int column = static_cast<int>(mirrored ? width - 1 - c : c);
      // Row 0 is the top of the art but y grows upwards, so it gets the largest y.
      canvas.fillRect(x + column * scale, y + (height - 1 - r) * scale, scale, scale, ink->colour);
    }
  }
}

namespace {

// Shortest signed distance on a repeating line: with period 800 an offset of 700 becomes -100. A
// period of zero or less means no repetition.
double wrapped(double offset, double period) {
  if (period <= 0.0) return offset;
  offset = std::fmod(offset, period);
  if (offset > period / 2) offset -= period;
  if (offset < -period / 2) offset += period;
  return offset;
}

double profile(const Dune& dune, double d) {
  // A rounded windward back, a slip face that is steep under the crest and eases into its foot,
  // and past the foot a long gentle apron so dunes can overlap.
  double fall = 0.0;
  if (d < 0) {
    const double t = -d / dune.windward;
    // An S-curve, level at the crest and again at the end of the windward reach. With windward 60
    // and drop 20, d = -30 gives t = 0.5 and a fall of 10. Beyond the reach it keeps sinking by
    // 0.35 of the drop per further reach.
    fall = t < 1.0 ? t * t * (3.0 - 2.0 * t) : 1.0 + 0.35 * (t - 1.0);
  } else {
    const double t = d / dune.leeward;
    // Steepest right at the crest: halfway along the leeward reach about 0.67 of the drop is
    // already gone. Both branches equal 0 at d = 0, so the crest has no step.
    fall = t < 1.0 ? 1.0 - std::pow(1.0 - t, 1.6) : 1.0 + 0.3 * (t - 1.0);
  }
  return dune.crestY - dune.drop * fall;
}

// On a repeating ridge the dune and its neighbouring copies overlap; the highest one shows, so the
// ridge stays continuous where the copies meet.
double heightOf(const Dune& dune, double x, double period) {
  if (period <= 0.0) return profile(dune, x - dune.crestX);
  const double d = wrapped(x - dune.crestX, period);
  return std::max({profile(dune, d), profile(dune, d - period), profile(dune, d + period)});
}

}  // namespace

double duneSurface(const std::vector<Dune>& dunes, double x, double period) {
  // Lower than any real ridge, so an empty list reads as no dune.
  double best = -1e9;
  for (const Dune& dune : dunes) best = std::max(best, heightOf(dune, x, period));
  return best;
}

namespace {

// Each dune's height at every pixel column of a picture, and which dune covers a pixel.
class DuneCover {
 public:
  DuneCover(const std::vector<Dune>& dunes, int width, double period)
      : heights_(dunes.size(), std::vector<double>(width)),
        width_(width),
        tiles_(period > 0 && static_cast<int>(period) == width) {
    for (std::size_t i = 0; i < dunes.size(); ++i)
      for (int x = 0; x < width; ++x) heights_[i][x] = heightOf(dunes[i], x + 0.5, period);
  }

  double height(int dune, int x) const { return heights_[static_cast<std::size_t>(dune)][x]; }

  // The frontmost dune covering the pixel (x, y), or -1 for open sky.
  int owner(int x, int y) const {
    x = tiles_ ? (x % width_ + width_) % width_ : std::clamp(x, 0, width_ - 1);
    for (int i = static_cast<int>(heights_.size()) - 1; i >= 0; --i)
      if (y + 0.5 <= height(i, x)) return i;
    return -1;
  }

 private:
  std::vector<std::vector<double>> heights_;
  int width_;
  bool tiles_;
};

// Where a pixel of a dune lies on it.
struct DunePixel {
  int x;
  int y;
  int dune;
  double offset;        // across from the crest, as the dune's shape measures it
  bool lit;             // on the moonlit slope rather than the slip face
  double depth;         // how far down towards the darkest sand, 0 to 1
  double belowSurface;  // how far under the top of the dune
};

DunePixel locate(const DuneCover& cover, const Dune& dune, const DuneStyle& style, int x, int y,
                 int owner, double period) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  const double d = wrapped(px - dune.crestX, period);
  // The slip face lies in shadow: from the crest line, which leans a little towards it as it
  // runs down the dune, to the foot of the face.
  const double lean = (dune.crestY - py) * 0.35;
  const bool lit = d < lean || d > dune.leeward + lean * 0.5 || py < dune.crestY - dune.drop * 1.2;
  const double depth = std::clamp((dune.crestY - py) / style.depthFade, 0.0, 1.0);
  return {x, y, owner, d, lit, depth, cover.height(owner, x) - py};
}

// The colour of a pixel on the dune's outline, or none for one inside it.
std::optional<Rgba> outlineColour(const DuneCover& cover, const Dune& dune, const DuneStyle& style,
                                  const DunePixel& pixel) {
  const int x = pixel.x;
  const int y = pixel.y;
  const int i = pixel.dune;
  const bool openAbove = cover.owner(x, y + 1) != i;
  const bool openSide = cover.owner(x - 1, y) != i || cover.owner(x + 1, y) != i;
  if (!((openAbove || openSide) && pixel.belowSurface < 2.0)) return std::nullopt;
  const bool againstDune = cover.owner(x, y + 1) >= 0 || (openSide && cover.owner(x, y + 2) >= 0);
  if (againstDune) {
    // Crests stand out with a hard edge; the long aprons only with a slightly darker line.
    const bool crest = pixel.offset > -dune.windward && pixel.offset < dune.leeward;
    return crest ? style.edge : rampPick(style.lit, pixel.depth + 0.3, x, y);
  }
  if (pixel.lit) return style.rim;
  if (style.outlined) return style.edge;
  return std::nullopt;
}

// The colour inside a dune: the lit slope with the wind's ripples, or the slip face's shadow.
Rgba sandColour(const DuneStyle& style, const DunePixel& pixel, double ripplePeriod) {
  const double tau = 2.0 * std::numbers::pi;
  const double px = pixel.x + 0.5;
  const double belowSurface = pixel.belowSurface;
  const int i = pixel.dune;
  double shade = pixel.depth;
  if (style.ripples > 0.0 && pixel.lit && belowSurface > 3.0 && belowSurface < 40.0) {
    const double wave = belowSurface + 2.5 * std::sin(tau * 5.0 * px / ripplePeriod + i) +
                        1.5 * std::sin(tau * 13.0 * px / ripplePeriod + 2.0 * i);
    const double phase = wave / (7.0 + 5.0 * pixel.depth);
    if (phase - std::floor(phase) < 0.14) shade += style.ripples * (1.0 - belowSurface / 40.0);
  }
  return rampPick(pixel.lit ? style.lit : style.shadow, shade, pixel.x, pixel.y);
}

}  // namespace

void paintDunes(Canvas& canvas, const std::vector<Dune>& dunes, const DuneStyle& style,
                double period) {
  const int width = canvas.width();
  const DuneCover cover(dunes, width, period);
  const double ripplePeriod = period > 0 ? period : width;
  for (int x = 0; x < width; ++x) {
    const double top = duneSurface(dunes, x + 0.5, period);
    const int highest = std::min(canvas.height() - 1, static_cast<int>(std::floor(top)));
    for (int y = highest; y >= 0; --y) {
      const int i = cover.owner(x, y);
      if (i < 0) continue;
      const Dune& dune = dunes[static_cast<std::size_t>(i)];
      const DunePixel pixel = locate(cover, dune, style, x, y, i, period);
      const std::optional<Rgba> outline = outlineColour(cover, dune, style, pixel);
      canvas.set(x, y, outline ? *outline : sandColour(style, pixel, ripplePeriod));
    }
  }
}

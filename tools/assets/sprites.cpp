#include "sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "assets.h"
#include "canvas.h"
#include "sprite_paint.h"

namespace {

constexpr double pi = std::numbers::pi;
using Point = std::array<double, 2>;

// --- The wanderer ------------------------------------------------------------------------------
// A small figure in a pale hooded cloak with a long red scarf, drawn facing left in 32 x 32
// frames with its feet on the bottom row and its body in the middle eight columns.

struct Pose {
  double hipY = 7.5;        // height of the hips above the ground
  double chest = 0;         // extra lift of shoulders and hood (breathing)
  double lean = 0;          // how far the head and shoulders lean forward
  Point nearFoot{14.5, 0};  // the sole's centre, for the leg nearer the viewer
  Point farFoot{17.5, 0};
  Point nearHand{15.5, 9};
  Point farHand{17, 9};
  bool farArmShown = false;
  double hemBack = 0;         // the cloak's hem trails backwards while moving
  double hemLift = 0;         // and rises when falling
  double scarfAngle = -1.45;  // direction of the scarf's tail: 0 straight back, pi / 2 up
  double scarfWave = 0;       // phase of the ripple running down the tail
  double scarfRipple = 0.5;
  double scarfLength = 6;
};

void paintLeg(Canvas& frame, Point hip, Point foot, const std::array<Rgba, 3>& ramp) {
  const Point ankle{foot[0] + 0.4, foot[1] + 1.6};
  // The knee bends forward (towards smaller x); thigh and shin are the same length.
  const double dx = ankle[0] - hip[0];
  const double dy = ankle[1] - hip[1];
  const double reach = std::hypot(dx, dy);
  const double bone = std::max(2.8, (hip[1] - 1.6) / 2 + 0.35);
  const double bend = reach < 2 * bone ? std::sqrt(bone * bone - reach * reach / 4) : 0;
  const double nx = reach > 0 ? -dy / reach : 0;
  const double ny = reach > 0 ? dx / reach : 0;
  // Of the two perpendiculars take the one pointing forward.
  const double sign = nx > 0 ? -1 : 1;
  const Point knee{hip[0] + dx / 2 + sign * nx * bend, hip[1] + dy / 2 + sign * ny * bend};
  Mask leg(frame.width(), frame.height());
  leg.segment(hip[0], hip[1], knee[0], knee[1], 2.2);
  leg.segment(knee[0], knee[1], ankle[0], ankle[1], 2.0);
  paintShaded(frame, leg, ramp[0], ramp[1], ramp[2]);
  Mask boot(frame.width(), frame.height());
  boot.polygon({{foot[0] - 2.0, foot[1]},
                {foot[0] + 1.2, foot[1]},
                {foot[0] + 1.2, foot[1] + 2.2},
                {foot[0] - 0.6, foot[1] + 2.2},
                {foot[0] - 2.0, foot[1] + 1.2}});
  paintShaded(frame, boot, palette::ink, palette::boot, palette::boot);
}

void paintArm(Canvas& frame, const Mask& body, Point shoulder, Point hand,
              const std::array<Rgba, 4>& cloth, bool near) {
  Mask sleeve(frame.width(), frame.height());
  sleeve.segment(shoulder[0], shoulder[1], hand[0], hand[1], 2.0);
  // The sleeve casts a thin shadow on the cloak behind it.
  if (near)
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (!sleeve.at(x, y) && sleeve.at(x - 1, y + 1) && frame.get(x, y).a != 0)
          frame.set(x, y, cloth[0]);
  if (near)
    paintShaded(frame, sleeve, cloth[0], cloth[1], cloth[1]);
  else
    paintShaded(frame, sleeve, palette::inkSoft, cloth[0], cloth[1]);
  // A dark mitten where the hand shows beside the cloak.
  const int hx = static_cast<int>(std::floor(hand[0]));
  const int hy = static_cast<int>(std::floor(hand[1]));
  if (!body.at(hx, hy)) frame.set(hx, hy, near ? palette::leg[1] : palette::leg[0]);
}

// The hood in profile, pixel by pixel from the top row down: its opening faces left and shows
// a dark face with one glinting eye, its point falls back over the shoulders.
void stampHood(Canvas& frame, int left, int bottom) {
  static constexpr std::array<const char*, 9> rows{
      "...oooo...",  //
      "..oLLLLoo.",  //
      ".oLLMMMMSo",  //
      "oLLMMMMSSo",  //
      "offfMMMSo.",  //
      "ofeffMMSo.",  //
      "offffMSSo.",  //
      ".offfSSo..",  //
      "..oooooo..",
  };
  for (std::size_t row = 0; row < rows.size(); ++row)
    for (int x = 0; rows[row][x] != 0; ++x) {
      Rgba c = palette::clear;
      switch (rows[row][x]) {
        case 'o':
          c = palette::ink;
          break;
        case 'L':
          c = palette::cloth[3];
          break;
        case 'M':
          c = palette::cloth[2];
          break;
        case 'S':
          c = palette::cloth[1];
          break;
        case 'f':
          c = palette::face;
          break;
        case 'e':
          c = palette::eye;
          break;
        default:
          continue;
      }
      frame.set(left + x, bottom + static_cast<int>(rows.size() - 1 - row), c);
    }
}

Canvas drawWanderer(const Pose& pose) {
  Canvas frame(32, 32);
  const double top = 12 + pose.chest;  // shoulders
  // The cloak: a bell from the shoulders to the hem, with one fold, painted over the legs.
  const double hemY = std::min(pose.hipY - 1.5, 6.0) + pose.hemLift;
  Mask cloak(32, 32);
  cloak.polygon({{14.4 - pose.lean, top + 0.8},
                 {13.6 - pose.lean * 0.8, top - 1.2},
                 {13.0 + pose.hemBack * 0.3, hemY},
                 {16.0 + pose.hemBack * 0.5, hemY + 0.6},
                 {18.6 + pose.hemBack, hemY},
                 {19.2 + pose.hemBack, hemY + 1.2},
                 {18.6 - pose.lean * 0.6, top - 1.2},
                 {17.8 - pose.lean * 0.6, top + 0.8}});

  paintLeg(frame, {16.6, pose.hipY}, pose.farFoot,
           {palette::ink, palette::leg[0], palette::leg[1]});
  paintLeg(frame, {15.6, pose.hipY}, pose.nearFoot, palette::leg);
  if (pose.farArmShown)
    paintArm(frame, cloak, {16.8 - pose.lean, top - 1}, pose.farHand, palette::cloth, false);

  paintShaded(frame, cloak, palette::cloth[1], palette::cloth[2], palette::cloth[3]);
  const int foldX = static_cast<int>(std::floor(17.2 + pose.hemBack * 0.6));
  for (int y = static_cast<int>(std::ceil(hemY)) + 1; y < static_cast<int>(top) - 3; ++y)
    if (cloak.at(foldX, y)) frame.set(foldX, y, palette::cloth[1]);
  // The back of the cloak, away from the light, is a shade darker.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (cloak.at(x, y) && !cloak.at(x + 2, y)) frame.set(x, y, palette::cloth[1]);

  // The scarf's tail flows from the back of the neck.
  Mask tail(32, 32);
  Point at{18.4 - pose.lean * 0.7, top + 0.6};
  const int links = static_cast<int>(pose.scarfLength);
  for (int i = 1; i <= links; ++i) {
    const double along = static_cast<double>(i) / links;
    const double ripple = pose.scarfRipple * std::sin(pose.scarfWave - i * 1.1) * along;
    const double angle = pose.scarfAngle + ripple * 0.5;
    const Point next{at[0] + std::cos(angle), at[1] + std::sin(angle)};
    tail.segment(at[0], at[1], next[0], next[1], i < links * 0.6 ? 2.0 : 1.3);
    at = next;
  }
  paintShaded(frame, tail, palette::scarf[0], palette::scarf[1], palette::scarf[2]);

  paintArm(frame, cloak, {16.0 - pose.lean, top - 1}, pose.nearHand, palette::cloth, true);

  Mask wrap(32, 32);
  wrap.segment(13.6 - pose.lean, top + 0.7, 18.4 - pose.lean * 0.7, top + 0.7, 2.0);
  paintShaded(frame, wrap, palette::scarf[0], palette::scarf[1], palette::scarf[2]);

  outline(frame, palette::ink);
  stampHood(frame, static_cast<int>(std::floor(12.4 - pose.lean)),
            static_cast<int>(std::floor(top)) + 2);
  return frame;
}

// A foot over one step cycle: on the ground sliding back for the first part, then lifted
// forward. Phase 0 is the moment the foot lands in front.
Point footAt(double phase, double hipX, double stride, double lift, double stance) {
  phase -= std::floor(phase);
  if (phase < stance) return {hipX - stride + 2 * stride * phase / stance, 0};
  const double s = (phase - stance) / (1 - stance);
  return {hipX + stride - 2 * stride * s, lift * std::sin(pi * s)};
}

// Standing, breathing, the scarf stirring.
void addStandingPoses(std::vector<Pose>& poses) {
  constexpr std::array<double, 6> breath{0, 0, 1, 1, 1, 0};
  for (int f = 0; f < 6; ++f) {
    Pose p;
    p.chest = breath[static_cast<std::size_t>(f)];
    p.nearHand = {15.4, 9 + p.chest};
    p.scarfWave = 2 * pi * f / 6;
    p.scarfRipple = 0.35;
    poses.push_back(p);
  }
}

// Walking: contacts at the first and fifth frame.
void addWalkingPoses(std::vector<Pose>& poses) {
  constexpr std::array<double, 8> walkBob{0, -1, 0, 0, 0, -1, 0, 0};
  for (int f = 0; f < 8; ++f) {
    const double t = f / 8.0;
    Pose p;
    p.hipY = 7.5 + walkBob[static_cast<std::size_t>(f)];
    p.chest = walkBob[static_cast<std::size_t>(f)];
    p.nearFoot = footAt(t, 16.1, 3, 2, 0.5);
    p.farFoot = footAt(t + 0.5, 16.1, 3, 2, 0.5);
    p.nearHand = {15.8 + 2.2 * std::cos(2 * pi * t), 9.2 + p.chest};
    p.farHand = {16.8 - 2.2 * std::cos(2 * pi * t), 9.4 + p.chest};
    p.farArmShown = std::cos(2 * pi * t) < -0.3;
    p.hemBack = 0.5 + 0.4 * std::sin(4 * pi * t);
    p.scarfAngle = -0.95;
    p.scarfWave = 2 * pi * t * 2;
    p.scarfRipple = 0.6;
    poses.push_back(p);
  }
}

// Running: leaning in, long strides, the scarf streaming.
void addRunningPoses(std::vector<Pose>& poses) {
  constexpr std::array<double, 8> runBob{0, -1, 0, 1, 0, -1, 0, 1};
  for (int f = 0; f < 8; ++f) {
    const double t = f / 8.0;
    Pose p;
    p.lean = 1.5;
    p.hipY = 7.5 + runBob[static_cast<std::size_t>(f)] * 0.6;
    p.chest = runBob[static_cast<std::size_t>(f)] * 0.6;
    p.nearFoot = footAt(t, 15.7, 4.5, 3.5, 0.45);
    p.farFoot = footAt(t + 0.5, 15.7, 4.5, 3.5, 0.45);
    p.nearHand = {15.0 + 3.0 * std::cos(2 * pi * t), 10.5 + p.chest + std::sin(2 * pi * t)};
    p.farHand = {16.0 - 3.0 * std::cos(2 * pi * t), 10.5 + p.chest - std::sin(2 * pi * t)};
    p.farArmShown = std::cos(2 * pi * t) < -0.2;
    p.hemBack = 1.3;
    p.scarfAngle = -0.25;
    p.scarfWave = 2 * pi * t * 2;
    p.scarfRipple = 0.9;
    p.scarfLength = 7;
    poses.push_back(p);
  }
}

// Rising: knees drawn up, one arm reaching, the scarf trailing below.
void addRisingPoses(std::vector<Pose>& poses) {
  for (int f = 0; f < 3; ++f) {
    Pose p;
    p.hipY = 8;
    p.nearFoot = {13.8, 2.6};
    p.farFoot = {17.6, 1.2};
    p.nearHand = {11.8, 16.2};
    p.farHand = {19.6, 11.5};
    p.farArmShown = true;
    p.hemBack = 0.4;
    p.scarfAngle = -1.75;
    p.scarfWave = 2 * pi * f / 3;
    p.scarfRipple = 0.8;
    poses.push_back(p);
  }
}

// Falling: from the top of the jump into a flutter that loops over the last three frames.
void addFallingPoses(std::vector<Pose>& poses) {
  for (int f = 0; f < 7; ++f) {
    const double k = std::min(f, 4) / 4.0;  // how far the fall has developed
    Pose p;
    p.hipY = 7.6;
    p.nearFoot = {14.4 - k * 0.6, 1.2 - k * 0.4};
    p.farFoot = {17.6, 0.6};
    p.nearHand = {13.2 - k * 1.6, 11 + k * 2.6};
    p.farHand = {18.6 + k * 2.0, 11 + k * 3.0};
    p.farArmShown = f >= 2;
    p.hemLift = k * 1.2 + (f >= 4 ? 0.4 * std::sin(2 * pi * (f - 4) / 3) : 0);
    p.hemBack = 0.3 + k * 0.5;
    p.scarfAngle = -0.9 + k * 1.8;
    p.scarfWave = 2 * pi * f / 3;
    p.scarfRipple = 0.7 + k * 0.3;
    poses.push_back(p);
  }
}

// The sheet's poses in frame order.
std::vector<Pose> wandererPoses() {
  std::vector<Pose> poses;
  addStandingPoses(poses);
  addWalkingPoses(poses);
  addRunningPoses(poses);
  addRisingPoses(poses);
  addFallingPoses(poses);
  return poses;
}

Canvas makeWanderer() {
  const std::vector<Pose> poses = wandererPoses();
  Canvas sheet(32 * static_cast<int>(poses.size()), 32);
  for (std::size_t i = 0; i < poses.size(); ++i)
    sheet.blit(drawWanderer(poses[i]), 32 * static_cast<int>(i), 0);
  return sheet;
}

// --- Dust puff ---------------------------------------------------------------------------------

// A 4 x 4 ordered dither: a pixel survives while its threshold is above the fade.
int bayer(int x, int y) {
  static constexpr std::array<int, 16> order{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  return order[static_cast<std::size_t>((y & 3) * 4 + (x & 3))];
}

Canvas makePuff() {
  // Four billows that swell and drift apart, then thin out from their rims inwards.
  Canvas sheet(16 * 8, 16);
  for (int f = 0; f < 7; ++f) {
    const double grow = f / 6.0;
    struct Billow {
      double x, y, r;
    };
    const std::array<Billow, 4> billows{{{8, 6.4 + 1.0 * grow, 3.0 + 2.2 * grow},
                                         {5.0 - 2.2 * grow, 5.6 + 0.6 * grow, 2.4 + 1.6 * grow},
                                         {11.0 + 2.2 * grow, 5.8 + 0.8 * grow, 2.3 + 1.6 * grow},
                                         {7.0 + 0.4 * grow, 8.0 + 1.8 * grow, 2.3 + 1.6 * grow}}};
    Mask cloud(16, 16);
    // Each pixel belongs to the billow it lies deepest in, and is lit by where it sits on it.
    std::array<double, 256> depth{};
    std::array<double, 256> light{};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * 16 + x);
        for (const Billow& b : billows) {
          const double dx = (x + 0.5 - b.x) / b.r;
          const double dy = (y + 0.5 - b.y) / b.r;
          const double inside = 1 - std::hypot(dx, dy);
          if (inside > depth[i]) {
            depth[i] = inside;
            light[i] = dy - 0.4 * dx;
          }
        }
        if (depth[i] > 0) cloud.set(x, y);
      }
    Canvas frame(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        if (!cloud.at(x, y)) continue;
        const std::size_t i = static_cast<std::size_t>(y * 16 + x);
        const double fade = grow * 1.6 - 0.4 - depth[i];
        if (bayer(x, y) < fade * 16) continue;
        Rgba colour = palette::sand[2];
        if (!cloud.at(x, y - 1))
          colour = palette::sand[0];
        else if (light[i] > 0.3)
          colour = palette::sand[3];
        else if (light[i] < -0.4)
          colour = palette::sand[1];
        frame.set(x, y, colour);
      }
    sheet.blit(frame, 16 * f, 0);
  }
  return sheet;
}

// --- Memory, crumb -----------------------------------------------------------------------------

Canvas makeMemory() {
  // A warm bead of light that breathes out in rings and flashes four rays at its brightest.
  static constexpr std::array<int, 8> swell{0, 1, 2, 3, 3, 2, 1, 0};
  Canvas sheet(8 * 8, 8);
  for (int f = 0; f < 8; ++f) {
    const int s = swell[static_cast<std::size_t>(f)];
    Canvas frame(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const double d = std::hypot(x + 0.5 - 4, y + 0.5 - 4);
        const bool even = (x + y) % 2 == 0;
        Rgba c = palette::clear;
        if (d < 1)
          c = palette::glow[4];
        else if (d < 1.6)
          c = s >= 2 ? palette::glow[4] : palette::glow[3];
        else if (d < 2.6 && (s >= 2 || (s == 1 && even)))
          c = s == 3 ? palette::glow[3] : palette::glow[2];
        else if (d < 3.6 && s == 3 && even)
          c = palette::glow[1];
        frame.set(x, y, c);
      }
    if (s == 3)
      for (int i = 0; i < 8; i += 7)
        for (int j = 3; j <= 4; ++j) {
          frame.set(i, j, palette::glow[2]);
          frame.set(j, i, palette::glow[2]);
        }
    sheet.blit(frame, 8 * f, 0);
  }
  return sheet;
}

Canvas makeCrumb() {
  Canvas crumb(2, 2);
  crumb.set(0, 1, palette::glow[4]);
  crumb.set(1, 1, palette::glow[3]);
  crumb.set(0, 0, palette::glow[2]);
  crumb.set(1, 0, palette::glow[1]);
  return crumb;
}

// --- Love bird ---------------------------------------------------------------------------------

// A round little bird facing right, its feet on the perch point (5, 5).
Canvas drawBird(double headTilt, bool blink, double wingLift) {
  Canvas frame(32, 32);
  Mask tail(32, 32);
  tail.polygon({{3.4, 11.0}, {0.2, 6.0}, {2.2, 5.2}, {5.6, 8.4}});
  paintShaded(frame, tail, palette::feather[0], palette::feather[1], palette::feather[1]);
  Mask body(32, 32);
  body.ellipse(7.0, 10.6, 4.0, 4.6);
  paintShaded(frame, body, palette::feather[0], palette::feather[1], palette::feather[2]);
  Mask wing(32, 32);
  wing.ellipse(5.6, 10.6 + wingLift, 2.6, 3.4);
  paintShaded(frame, wing, palette::feather[0], palette::feather[0], palette::feather[1]);
  // A band of light feathers at the wing's edge.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (wing.at(x, y) && !wing.at(x + 1, y) && body.at(x + 1, y))
        frame.set(x, y, palette::feather[2]);
  Mask head(32, 32);
  const double hx = 9.2 + headTilt;
  const double hy = 16.4;
  head.ellipse(hx, hy, 3.2, 3.1);
  paintShaded(frame, head, palette::feather[1], palette::feather[2], palette::feather[2]);
  // The rose face and throat.
  Mask cheek(32, 32);
  cheek.ellipse(hx + 1.4, hy - 1.8, 2.3, 2.2);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (cheek.at(x, y) && (head.at(x, y) || body.at(x, y)))
        frame.set(x, y, cheek.at(x, y + 1) ? palette::rose[1] : palette::rose[2]);
  // A stout beak, and an eye with a pale ring.
  const int bx = static_cast<int>(std::floor(hx + 3.2));
  const int by = static_cast<int>(std::floor(hy - 1.0));
  frame.set(bx, by, palette::beak);
  frame.set(bx, by - 1, palette::beak);
  frame.set(bx + 1, by - 1, palette::rose[0]);
  const int ex = static_cast<int>(std::floor(hx + 0.8));
  const int ey = static_cast<int>(std::floor(hy + 0.6));
  frame.set(ex, ey, blink ? palette::feather[0] : palette::ink);
  frame.set(ex + 1, ey, palette::cloth[3]);
  frame.set(ex, ey + 1, palette::cloth[3]);
  // Toes on the perch point.
  frame.set(5, 5, palette::beak);
  frame.set(7, 5, palette::beak);
  frame.set(6, 5, palette::beak);
  outline(frame, palette::ink);
  // Nothing below the perch point: the toes sit on the ledge.
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 5; ++y) frame.set(x, y, palette::clear);
  return frame;
}

Canvas makeLoveBird() {
  Canvas sheet(32 * 4, 32);
  sheet.blit(drawBird(0, false, 0), 0, 0);
  sheet.blit(drawBird(0, true, 0), 32, 0);
  sheet.blit(drawBird(0.5, false, 0), 64, 0);
  sheet.blit(drawBird(0, false, 0.8), 96, 0);
  return sheet;
}

// --- Editor marker -----------------------------------------------------------------------------

// A frame around the 16 x 16 brush preview at (8, 8) to (24, 24); the inside stays clear.
Canvas makeEditorMarker() {
  Canvas marker(32, 32);
  for (int i = 6; i <= 25; ++i) {
    const bool dash = (i / 2) % 2 == 0;
    const Rgba c = dash ? palette::sand[3] : palette::teal[3];
    marker.set(i, 7, c);
    marker.set(i, 24, c);
    marker.set(7, i, c);
    marker.set(24, i, c);
  }
  // Corner brackets.
  for (int i = 0; i < 5; ++i)
    for (const auto& [cx, cy, sx, sy] : std::array<std::array<int, 4>, 4>{
             {{6, 6, 1, 1}, {25, 6, -1, 1}, {6, 25, 1, -1}, {25, 25, -1, -1}}}) {
      marker.set(cx + sx * i, cy, palette::sand[3]);
      marker.set(cx, cy + sy * i, palette::sand[3]);
    }
  outline(marker, palette::ink);
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) marker.set(x, y, palette::clear);
  return marker;
}

}  // namespace

Canvas standingWanderer() {
  return drawWanderer(wandererPoses().front());
}

Canvas brightMemory() {
  const Canvas sheet = makeMemory();
  Canvas frame(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) frame.set(x, y, sheet.get(24 + x, y));
  return frame;
}

void makeCharacterSprites(const std::filesystem::path& folder) {
  writeGamePicture(makeWanderer(), pictures::guy, folder);
  writeGamePicture(makePuff(), pictures::puff, folder);
  writeGamePicture(makeMemory(), pictures::tapioca, folder);
  writeGamePicture(makeCrumb(), pictures::crumb, folder);
  writeGamePicture(makeLoveBird(), pictures::loveBird, folder);
  writeGamePicture(makeEditorMarker(), pictures::editor, folder);
}

// Makes the shipped world: the tile map, the player's start, the love bird and the ten memories,
// written into GAME_FOLDER/data with the game's own file writers. Run as
//
//   make_world GAME_FOLDER
//
// The world is laid out by hand below; a generator with a fixed seed adds the small
// irregularities, so every run makes the same two files. Left to right: a lookout above the
// start, the ridge under the stars, the long descent, the dunes with a temple, a stepped pyramid
// and an aqueduct, caves running deep under the sand, and the cliff of the far east.
//
// What the figure can do decides the shapes: a jump from standing rises about 2.4 tiles, so no
// riser is taller than two tiles; caves are at least six tiles high so that a jump never meets the
// ceiling; tunnels slope by at most one tile in two so they can be climbed back out of.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/world/object_file.h"
#include "game/world/world_image.h"

namespace {

constexpr int lastCell = worldSize - 1;

// A place on the grid; rows count upward from the bottom of the world.
struct Cell {
  int row = 0;
  int column = 0;
};

// A standing place for an object: centred on its column, resting on the top of the row below.
struct Spot {
  int floorRow = 0;  // the first free row; the floor's top is at y = 16 * floorRow
  int column = 0;
};

class WorldBuilder {
 public:
  explicit WorldBuilder(TileMap& map) : map_(map) { map_.assign(worldSize * worldSize, Empty); }

  int at(int row, int column) const {
    if (row < 0 || row > lastCell || column < 0 || column > lastCell) return Rock;
    return map_[row * worldSize + column];
  }

  void set(int row, int column, int code) {
    if (row < 0 || row > lastCell || column < 0 || column > lastCell) return;
    map_[row * worldSize + column] = code;
  }

  // Every cell of the rectangle, bounds included.
  void fill(int rowFrom, int rowTo, int columnFrom, int columnTo, int code) {
    for (int row = rowFrom; row <= rowTo; ++row)
      for (int column = columnFrom; column <= columnTo; ++column) set(row, column, code);
  }

 private:
  TileMap& map_;
};

// The height of the land: for each column the first row above the ground.
using Profile = std::array<int, worldSize>;

// Fixed-seed choices; the raw generator output is used so the world is the same everywhere.
class Dice {
 public:
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }

 private:
  std::minstd_rand engine_{20261218u};
};

// Where the parts of the world lie, in columns.
constexpr int lookoutEnd = 9;
constexpr int westStairEnd = 31;
constexpr int ridgeEnd = 92;
constexpr int eastStairStart = 437;
constexpr int eastCliffStart = 468;
constexpr int duneLevel = 250;

struct FlatZone {
  int from;
  int to;
};
constexpr FlatZone templeZone{188, 232};
constexpr FlatZone pyramidZone{280, 344};
constexpr FlatZone aqueductZone{376, 422};

// The descent from the ridge to the dunes: (tread width, drop) pairs, west to east, with two
// wide landings to rest on; a memory lies on the second, under the far rocks.
struct Tread {
  int width;
  int drop;
};
constexpr std::array descent{
    Tread{3, 2}, Tread{2, 2}, Tread{2, 1}, Tread{3, 2}, Tread{2, 2}, Tread{9, 1},  // landing
    Tread{2, 2}, Tread{3, 2}, Tread{2, 1}, Tread{2, 2}, Tread{3, 2}, Tread{9, 2},  // landing
    Tread{2, 2}, Tread{3, 2}, Tread{2, 2}, Tread{2, 1}, Tread{3, 2}, Tread{2, 2}, Tread{4, 2},
    Tread{3, 1}, Tread{2, 2}, Tread{3, 2}, Tread{3, 1}, Tread{2, 2}, Tread{4, 2}, Tread{3, 1}};
constexpr int secondLandingTread = 11;

struct Descent {
  int end = 0;         // the last column of the descent
  Cell secondLanding;  // west end of the landing, at its floor
};

// How high the dunes roll at a column before the flat zones are pressed in.
double duneWave(int column) {
  const double t = column - ridgeEnd;
  return duneLevel + 2.0 + 9.0 * std::sin(2.0 * std::numbers::pi * t / 50.0) +
         3.0 * std::sin(2.0 * std::numbers::pi * t / 21.0 + 1.0);
}

// The dunes' target height, pressed flat (with a gentle blend) where the ruins stand.
double duneTarget(int column) {
  double target = duneWave(column);
  for (const FlatZone& zone : {templeZone, pyramidZone, aqueductZone}) {
    const int blend = 8;
    double weight = 0.0;
    if (column >= zone.from && column <= zone.to)
      weight = 1.0;
    else if (column < zone.from && column > zone.from - blend)
      weight = 1.0 - static_cast<double>(zone.from - column) / blend;
    else if (column > zone.to && column < zone.to + blend)
      weight = 1.0 - static_cast<double>(column - zone.to) / blend;
    target = target * (1.0 - weight) + duneLevel * weight;
  }
  return target;
}

Descent shapeLand(Profile& ground) {
  for (int column = 0; column <= lookoutEnd; ++column) ground[column] = 324;
  // The lookout stair: two rows up for every two columns toward the west.
  for (int column = lookoutEnd + 1; column <= westStairEnd; ++column)
    ground[column] = 322 - 2 * ((column - lookoutEnd - 1) / 2);
  for (int column = westStairEnd + 1; column <= ridgeEnd; ++column) ground[column] = 300;
  for (int column : {58, 59, 60, 61, 75, 76, 77}) ground[column] = 301;

  Descent result;
  int height = 300;
  int column = ridgeEnd + 1;
  for (std::size_t i = 0; i < descent.size(); ++i) {
    height -= descent[i].drop;
    if (i == secondLandingTread) result.secondLanding = {height, column};
    for (int k = 0; k < descent[i].width; ++k) ground[column++] = height;
  }
  result.end = column - 1;

  // The dunes follow their target one row at a time, never changing twice within two columns.
  int lastChange = column;
  for (; column < eastStairStart; ++column) {
    const int target = static_cast<int>(std::lround(duneTarget(column)));
    if (target != height && column - lastChange >= 2) {
      height += target > height ? 1 : -1;
      lastChange = column;
    }
    ground[column] = height;
  }
  // The ruins stand on level sand; the dunes beside them ease down or up to it one row per
  // column, so every edge of a flat zone can be climbed.
  const int dunesFrom = result.end + 1;
  for (const FlatZone& zone : {templeZone, pyramidZone, aqueductZone}) {
    for (int c = zone.from; c <= zone.to; ++c) ground[c] = duneLevel;
    for (int c = zone.from - 1; c >= dunesFrom; --c)
      ground[c] = std::clamp(ground[c], ground[c + 1] - 1, ground[c + 1] + 1);
    for (int c = zone.to + 1; c < column; ++c)
      ground[c] = std::clamp(ground[c], ground[c - 1] - 1, ground[c - 1] + 1);
  }
  height = ground[column - 1];
  // Up the eastern slope to the high ledge, then the cliff.
  for (; column < eastCliffStart; ++column)
    ground[column] = std::min(280, height + 2 * ((column - eastStairStart) / 2 + 1));
  for (; column < worldSize; ++column) ground[column] = 340;
  return result;
}

void layGround(WorldBuilder& world, const Profile& ground) {
  for (int column = 0; column < worldSize; ++column)
    world.fill(0, ground[column] - 1, column, column, Rock);
}

// Hollows out a cell: behind the ground a cave shows its dark back wall, above it the sky.
void hollow(WorldBuilder& world, const Profile& ground, int row, int column) {
  world.set(row, column, row < ground[column] ? RockB : Empty);
}

// The way into a cave from open ground: treads of two rows and two columns going down. The
// first two lie open to the sky, a gap of four columns that a running jump clears; the rest run
// on under a crust of the ground, each with room enough above it to jump back up. Returns where
// the last tread ends, for the tunnel that goes on from there.
Cell carveCaveMouth(WorldBuilder& world, const Profile& ground, int lip, int direction,
                    int treads) {
  const int surface = ground[lip];
  Cell end;
  for (int j = 1; j <= treads; ++j) {
    const int floor = surface - 2 * j;
    const int top = std::min(floor + 6, j <= 2 ? surface : surface - 1 - (j > 3 ? 1 : 0));
    for (int k = 0; k < 2; ++k) {
      const int column = lip + direction * (2 * (j - 1) + k);
      for (int row = floor; row < top; ++row) hollow(world, ground, row, column);
      end = {floor, column};
    }
  }
  return end;
}

// A passage of the given height whose floor runs straight between the waypoints (rounded to
// whole rows), so its floor steps by one row at a time where the slope is at most one in two.
void carveTunnel(WorldBuilder& world, const Profile& ground, const std::vector<Cell>& waypoints,
                 int height) {
  for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
    const Cell from = waypoints[i];
    const Cell to = waypoints[i + 1];
    const int step = to.column >= from.column ? 1 : -1;
    const int span = std::abs(to.column - from.column);
    for (int k = 0; k <= span; ++k) {
      const int column = from.column + step * k;
      const int floor =
          from.row + static_cast<int>(std::lround(static_cast<double>(to.row - from.row) * k /
                                                  std::max(span, 1)));
      for (int row = floor; row < floor + height; ++row) hollow(world, ground, row, column);
    }
  }
}

// A domed chamber with a flat floor, highest in its middle.
void carveChamber(WorldBuilder& world, const Profile& ground, int columnFrom, int columnTo,
                  int floor, int height) {
  const double middle = (columnFrom + columnTo) / 2.0;
  const double half = (columnTo - columnFrom) / 2.0 + 1.0;
  for (int column = columnFrom; column <= columnTo; ++column) {
    const double d = (column - middle) / half;
    const int rise = std::max(6, static_cast<int>(height * std::sqrt(1.0 - d * d)));
    for (int row = floor; row < floor + rise; ++row) hollow(world, ground, row, column);
  }
}

// Short stalactites under a cave ceiling, never more than two cells long, so a cave at least
// six rows high keeps room for a jump beneath them.
void hangStalactites(WorldBuilder& world, int columnFrom, int columnTo, int floor, Dice& dice) {
  for (int column = columnFrom; column <= columnTo; ++column) {
    if (dice.below(4) != 0) continue;
    int ceiling = floor;
    while (ceiling < lastCell && world.at(ceiling, column) != Rock) ++ceiling;
    if (ceiling - floor < 8) continue;
    const int length = 1 + dice.below(2);
    for (int k = 1; k <= length; ++k) world.set(ceiling - k, column, Rock);
  }
}

// Boulders and far rocks behind the walking line: background only, they never block.
void scatterBackRocks(WorldBuilder& world, const Profile& ground, int columnFrom, int columnTo,
                      Dice& dice) {
  for (int column = columnFrom; column <= columnTo; ++column) {
    if (dice.below(9) != 0) continue;
    const int width = 2 + dice.below(4);
    const int height = 1 + dice.below(3);
    for (int c = column; c < column + width && c <= columnTo; ++c) {
      const int top = ground[c] + height - (c == column || c == column + width - 1 ? 1 : 0);
      for (int row = ground[c]; row < top; ++row)
        if (world.at(row, c) == Empty) world.set(row, c, RockB);
    }
    column += width;
  }
}

// A far mesa on the horizon, drawn behind everything that walks.
void raiseMesa(WorldBuilder& world, const Profile& ground, int columnFrom, int columnTo,
               int height) {
  for (int column = columnFrom; column <= columnTo; ++column) {
    const int edge = std::min(column - columnFrom, columnTo - column);
    const int top = ground[column] + std::min(height, 2 + edge * 2);
    for (int row = ground[column]; row < top; ++row)
      if (world.at(row, column) == Empty) world.set(row, column, RockB);
  }
}

// The temple: a plinth, a hall of standing and fallen columns under a roof, a stepped crown on
// the roof, and a ruined stair up its east end. Returns the top of the crown.
Spot buildTemple(WorldBuilder& world, int west, int east) {
  const int base = duneLevel;
  world.fill(base, base, west - 2, west - 1, BlockBig);  // a step onto the plinth
  world.fill(base, base + 1, west, east, BlockBig);
  const int hallFloor = base + 2;
  const int roof = hallFloor + 8;
  // The back wall of the hall, old dressed stone.
  world.fill(hallFloor, roof - 1, west + 1, east - 1, BlockB);
  for (int column = west + 4; column < east - 3; column += 8)
    world.fill(hallFloor, roof - 1, column, column + 1, BlockBigB);
  // The outer columns have broken off above the doorways at both ends of the hall.
  world.fill(hallFloor + 4, roof - 1, west, west + 1, Block);
  world.fill(hallFloor + 5, roof - 1, east - 1, east, Block);
  world.fill(roof, roof + 1, west - 1, east, BlockBig);
  // The crown on the roof, in three shallow steps.
  world.fill(roof + 2, roof + 2, west + 4, east - 4, Block);
  world.fill(roof + 3, roof + 3, west + 9, east - 9, Block);
  world.fill(roof + 4, roof + 4, west + 14, east - 14, BlockBig);
  // The ruined stair up the east end, two rows for every two columns: only the treads are left,
  // so the way along the sand runs on beneath them, past the worn wall that once held them.
  // A fallen block on the sand is the first step up.
  for (int k = 0; k < 4; ++k) {
    const int top = roof - 2 * k;  // the first free row above this tread
    const int column = east + 1 + 2 * k;
    world.fill(base, top - 3, column, column + 1, BlockB);
    world.fill(top - 2, top - 1, column, column + 1, k % 2 == 0 ? Block : BlockBig);
  }
  world.fill(base, base + 1, east + 10, east + 12, BlockBig);
  world.fill(base, base + 1, west - 8, west - 7, BlockB);
  return {roof + 5, (west + east) / 2};
}

// The stepped pyramid: layers of two rows, each three columns narrower on both sides, crowned
// by a shrine of old posts. Returns its summit.
Spot buildPyramid(WorldBuilder& world, int west, int east) {
  const int base = duneLevel;
  int layer = 0;
  for (; west + 3 * layer + 4 <= east - 3 * layer; ++layer) {
    const int code = layer % 3 == 2 ? Block : BlockBig;
    world.fill(base + 2 * layer, base + 2 * layer + 1, west + 3 * layer, east - 3 * layer, code);
  }
  const int summit = base + 2 * layer;
  const int middle = (west + east) / 2;
  world.fill(summit, summit + 4, middle - 3, middle - 3, BlockBigB);
  world.fill(summit, summit + 4, middle + 3, middle + 3, BlockBigB);
  world.fill(summit + 5, summit + 5, middle - 4, middle + 4, BlockB);
  return {summit, middle};
}

// The tops of old walls and columns sticking out of the sand, seen behind the walking line; now
// and then a solid stump, low enough to hop over.
void buryRuins(WorldBuilder& world, const Profile& ground, int columnFrom, int columnTo,
               Dice& dice) {
  for (int column = columnFrom; column <= columnTo; ++column) {
    if (dice.below(4) != 0) continue;
    const int width = 1 + dice.below(4);
    const int height = 2 + dice.below(4);
    const int code = dice.below(2) == 0 ? BlockB : BlockBigB;
    for (int c = column; c < column + width && c <= columnTo; ++c)
      for (int row = ground[c]; row < ground[c] + height - (c - column) % 2; ++row)
        if (world.at(row, c) == Empty) world.set(row, c, code);
    if (dice.below(3) == 0 && ground[column] == ground[column + 1])
      world.fill(ground[column], ground[column], column, column + 1, Block);
    column += width + 2;
  }
}

// The aqueduct: piers every eight columns under a two-row channel, one span fallen, and a
// stair of rubble up its west end. Returns the far end of its top.
Spot buildAqueduct(WorldBuilder& world, int west, int east, int gapColumn) {
  const int base = duneLevel;
  const int channel = base + 7;
  for (int column = west; column + 1 <= east; column += 8) {
    world.fill(base, channel - 1, column, column + 1, BlockBig);
    // Worn stone between the piers, behind the walking line.
    world.fill(channel - 2, channel - 1, column + 2, std::min(column + 7, east), BlockBigB);
  }
  world.fill(channel, channel + 1, west, east, Block);
  world.fill(channel, channel + 1, gapColumn, gapColumn + 2, Empty);
  world.fill(base, base, gapColumn - 1, gapColumn + 3, BlockB);  // the fallen span
  world.fill(base, base, gapColumn, gapColumn + 1, Block);
  for (int k = 0; k < 4; ++k) {
    const int column = west - 8 + 2 * k;
    world.fill(base, base + 2 * k + 1, column, column + 1, k % 2 == 0 ? BlockBig : Block);
  }
  return {channel + 2, east - 1};
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Written beside the old file and renamed over it, so a failed run leaves the old one whole.
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return !error;
}

Spot onFloor(const Profile& ground, int column) {
  return {ground[column], column};
}

double spotX(Spot spot) {
  return tileSize * spot.column + 8.0;
}
// Twelve pixels above the floor: inside the box of a figure standing or walking there.
double memoryY(Spot spot) {
  return tileSize * spot.floorRow + 12.0;
}

// Background first, where it lies on open ground; the caves and ruins cut through it later.
void dressOpenGround(WorldBuilder& world, const Profile& ground, const Descent& slope, Dice& dice) {
  scatterBackRocks(world, ground, westStairEnd + 1, ridgeEnd, dice);
  scatterBackRocks(world, ground, slope.end + 1, templeZone.from - 4, dice);
  scatterBackRocks(world, ground, templeZone.to + 14, pyramidZone.from - 4, dice);
  scatterBackRocks(world, ground, pyramidZone.to + 4, aqueductZone.from - 2, dice);
  raiseMesa(world, ground, 120, 150, 9);
  raiseMesa(world, ground, 252, 272, 6);
  raiseMesa(world, ground, 424, 452, 14);
  world.fill(ground[2], ground[2] + 5, 1, 3, RockB);  // a weathered spur on the lookout
  buryRuins(world, ground, slope.end + 6, templeZone.from - 6, dice);
  buryRuins(world, ground, templeZone.to + 14, pyramidZone.from - 6, dice);
  buryRuins(world, ground, pyramidZone.to + 4, aqueductZone.from - 4, dice);
}

// The places for memories in the caves under the ridge.
struct RidgeCaves {
  Spot hollow;
  Spot westCave;
};

// Under the ridge: a cave mouth just east of the start, then a tunnel back west beneath it to a
// small hollow and on to a chamber under the lookout.
RidgeCaves carveRidgeCaves(WorldBuilder& world, const Profile& ground, Dice& dice) {
  const Cell ridgeMouth = carveCaveMouth(world, ground, 70, -1, 4);
  carveTunnel(world, ground, {ridgeMouth, {283, 46}}, 7);
  carveChamber(world, ground, 36, 46, 283, 9);
  carveTunnel(world, ground, {{283, 36}, {276, 22}}, 7);
  carveChamber(world, ground, 6, 22, 276, 12);
  hangStalactites(world, 6, 60, 270, dice);
  return {{283, 41}, {276, 12}};
}

// The places for memories in the three chambers under the dunes.
struct DuneCaves {
  Spot firstChamber;
  Spot secondChamber;
  Spot deepChamber;
};

// The caves under the dunes: a long tunnel from a mouth in the sand down through three chambers,
// each deeper than the last.
DuneCaves carveDuneCaves(WorldBuilder& world, const Profile& ground, Dice& dice) {
  const Cell duneMouth = carveCaveMouth(world, ground, templeZone.to + 8, 1, 4);
  carveTunnel(world, ground, {duneMouth, {220, 300}}, 7);
  carveChamber(world, ground, 300, 322, 220, 12);
  carveTunnel(world, ground, {{220, 322}, {195, 372}}, 7);
  carveChamber(world, ground, 372, 395, 195, 12);
  carveTunnel(world, ground, {{195, 395}, {170, 445}}, 7);
  carveChamber(world, ground, 445, 466, 170, 14);
  hangStalactites(world, duneMouth.column + 12, 466, 165, dice);
  // A few boulders on the chamber floors, low enough to jump onto.
  world.fill(220, 221, 306, 307, Rock);
  world.fill(195, 195, 380, 382, Rock);
  world.fill(170, 171, 452, 453, Rock);
  return {{220, 316}, {195, 390}, {170, 462}};
}

// The places for memories on top of the ruins.
struct Ruins {
  Spot templeCrown;
  Spot pyramidSummit;
  Spot aqueductEnd;
};

Ruins buildRuins(WorldBuilder& world) {
  const Spot templeCrown = buildTemple(world, templeZone.from + 4, templeZone.to - 14);
  const Spot pyramidSummit = buildPyramid(world, pyramidZone.from + 2, pyramidZone.to - 2);
  const Spot aqueductEnd =
      buildAqueduct(world, aqueductZone.from + 10, aqueductZone.to - 2, aqueductZone.from + 26);
  return {templeCrown, pyramidSummit, aqueductEnd};
}

// Rows and columns at the edge of the world are solid whatever they hold; store them as rock.
void sealEdges(WorldBuilder& world) {
  world.fill(0, 0, 0, lastCell, Rock);
  world.fill(0, lastCell, 0, 0, Rock);
}

// Puts the memories, in the object file's order, and the love bird on the lookout.
void placeObjects(const std::array<Spot, 10>& memories, Spot lookout) {
  for (std::size_t k = 0; k < memories.size(); ++k)
    gameState.memories[k] = Memory(spotX(memories[k]), memoryY(memories[k]));
  // The bird perches with its feet on the ledge.
  gameState.loveBird = LoveBird(spotX(lookout), tileSize * lookout.floorRow);
}

// Writes data/world.tga and data/objects under the game folder; false, with a line that says
// why, when either cannot be written.
bool writeWorldFiles(const std::filesystem::path& folder, double startX, double startY) {
  std::error_code error;
  std::filesystem::create_directories(folder / "data", error);
  if (error) {
    std::cerr << "make_world: cannot make " << (folder / "data").string() << ": " << error.message()
              << "\n";
    return false;
  }
  const std::vector<std::uint8_t> image = worldImageBytes();
  const std::vector<std::uint8_t> objects = objectFileBytes(startX, startY);
  for (const auto& [name, bytes] : {std::pair{worldImagePath, image}, {objectFilePath, objects}}) {
    if (!writeFile(folder / name, bytes)) {
      std::cerr << "make_world: cannot write " << (folder / name).string() << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_world GAME_FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];

  gameState.tileMap.assign(worldSize * worldSize, Empty);
  gameState.imageBuffer.assign(3 * worldSize * worldSize, 0);
  WorldBuilder world(gameState.tileMap);
  Dice dice;

  Profile ground{};
  const Descent slope = shapeLand(ground);
  layGround(world, ground);
  dressOpenGround(world, ground, slope, dice);
  const RidgeCaves ridge = carveRidgeCaves(world, ground, dice);
  // On the second landing of the descent, under the far rocks.
  const Spot landing{slope.secondLanding.row, slope.secondLanding.column + 5};
  const DuneCaves caves = carveDuneCaves(world, ground, dice);
  const Ruins ruins = buildRuins(world);
  const Spot eastLedge = onFloor(ground, eastCliffStart - 2);
  const Spot lookout = onFloor(ground, 5);
  sealEdges(world);

  placeObjects(
      {ridge.hollow, ridge.westCave, landing, ruins.templeCrown, caves.firstChamber,
       ruins.pyramidSummit, caves.secondChamber, ruins.aqueductEnd, caves.deepChamber, eastLedge},
      lookout);
  // The start: feet on the ridge, west of the cave mouth.
  const double startX = 808.0;
  const double startY = tileSize * ground[50] + 16.0;
  if (!writeWorldFiles(folder, startX, startY)) return 1;
  std::cout << "world written to " << (folder / "data").string() << "\n";
  return 0;
}

#include "editor/editor.h"

#include <array>
#include <bit>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "editor/chord_keys.h"
#include "editor/edit_history.h"
#include "editor/editor_view.h"
#include "editor/font_sheet.h"
#include "editor/live_check.h"
#include "editor/reachability.h"
#include "editor/recovery_files.h"
#include "editor/status_line.h"
#include "editor/world_snapshot.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "game/key_latch.h"
#include "game/world/object_file.h"
#include "game/world/safe_file.h"
#include "game/world/tile_map.h"
#include "game/world/world_image.h"
#include "platform/platform.h"
#include "platform/renderer.h"

namespace {

constexpr int memoryKeys = 10;
// What the history calls the love bird; the memories are 0 to 9.
constexpr int loveBirdPlaced = memoryKeys;

// A world as the live check was asked about it: the edits so far, and the start the object file
// holds, which a save or loading unsaved edits moves.
struct CheckedWorld {
  std::uint64_t revision = 0;
  double startX = 0.0;
  double startY = 0.0;

  // Bit for bit, so that a start that is no number is still the same start.
  bool operator==(const CheckedWorld& other) const {
    return revision == other.revision &&
           std::bit_cast<std::uint64_t>(startX) == std::bit_cast<std::uint64_t>(other.startX) &&
           std::bit_cast<std::uint64_t>(startY) == std::bit_cast<std::uint64_t>(other.startY);
  }
};

// What the editor keeps besides the world it edits, from start-up to exit.
struct EditorSession {
  EditHistory history;
  RecoveryFiles recovery;
  StatusLine status;
  std::optional<FontSheet> font;
  // The level search in the background, made at the first check, so that a run that never asks
  // for one starts no search processes.
  std::unique_ptr<LiveCheck> liveCheck;
  // The world now, and the one last sent to be checked; none before the first check.
  CheckedWorld world;
  std::optional<CheckedWorld> checked;
  // What the level search found the figure can reach; none until a search has run.
  std::optional<Reachability> reachability;
  ChordKeys chords;
  KeyLatch statusKey;
  // Steps out from zoom 1.
  int zoom = nearestZoom;
};

std::function<std::unique_ptr<SearchRunner>()>& searchRunnerMaker() {
  static std::function<std::unique_ptr<SearchRunner>()> maker = backgroundSearchRunner;
  return maker;
}

EditorSession& session() {
  static EditorSession editor;
  return editor;
}

// What the middle button paints: the see-through twin of a solid brush.
int counterpart(int brush) {
  switch (brush) {
    case Block:
      return BlockB;
    case BlockBig:
      return BlockBigB;
    case Rock:
      return RockB;
    default:
      return Empty;
  }
}

bool insideEditableArea(std::int64_t row, std::int64_t column) {
  return row >= 1 && row < worldSize && column >= 1 && column < worldSize;
}

bool insideWorld(std::int64_t row, std::int64_t column) {
  return row >= 0 && row < worldSize && column >= 0 && column < worldSize;
}

std::size_t cellAt(std::int64_t row, std::int64_t column) {
  return static_cast<std::size_t>(row * worldSize + column);
}

void paintCell(std::int64_t row, std::int64_t column, int value) {
  std::int32_t& cell = gameState.tileMap[cellAt(row, column)];
  session().history.noteCell(cellAt(row, column), cell, value);
  cell = value;
}

bool anyButtonDown() {
  return platform().mouseButtonDown(mouse::Left) || platform().mouseButtonDown(mouse::Middle) ||
         platform().mouseButtonDown(mouse::Right);
}

// Paints the cursor cell, or with 'A' the 3 x 3 block around it. The cell itself lies in rows
// and columns 1 to 499, so only the far edges of the block can fall off the grid.
void paint(std::int64_t row, std::int64_t column) {
  bool painting = false;
  int value = Empty;
  if (platform().mouseButtonDown(mouse::Left)) {
    value = gameState.editorBrush;
    painting = true;
  }
  if (platform().mouseButtonDown(mouse::Middle)) {
    value = counterpart(gameState.editorBrush);
    painting = true;
  }
  if (platform().mouseButtonDown(mouse::Right)) {
    value = Empty;
    painting = true;
  }
  if (!painting) return;

  if (!gameKeyDown(key::A)) {
    paintCell(row, column, value);
    return;
  }
  for (std::int64_t r = row - 1; r <= row + 1; ++r)
    for (std::int64_t c = column - 1; c <= column + 1; ++c)
      if (r < worldSize && c < worldSize) paintCell(r, c, value);
}

GameObject& placedObject(int placed) {
  return placed == loveBirdPlaced ? static_cast<GameObject&>(gameState.loveBird)
                                  : gameState.memories[static_cast<std::size_t>(placed)];
}

// Puts a new memory or love bird in place of the old one, for the history to take back.
template <typename Placed>
void place(Placed& target, int placed, Placed fresh) {
  session().history.notePlacement(placed, target.x, target.y, fresh.x, fresh.y);
  target = std::move(fresh);
}

bool placingKeyDown() {
  for (int k = 0; k < memoryKeys; ++k)
    if (keyDown(key::F1 + k)) return true;
  return gameKeyDown(key::B);
}

// What is wrong with a start where the figure would stand: none, or the trouble in words. The
// figure's box there must lie in the world and in no solid cell, or the figure sticks or sinks.
std::optional<std::string> startProblem(double x, double y) {
  constexpr double worldEdge = static_cast<double>(worldSize) * tileSize;
  if (!(x >= 0.0 && x < worldEdge && y >= 0.0 && y < worldEdge)) return "outside the world";
  const Character& figure = gameState.player;
  for (int row = cellIndex(y - figure.extentDown); row <= cellIndex(y + figure.extentUp); ++row)
    for (int column = cellIndex(x - figure.extentLeft); column <= cellIndex(x + figure.extentRight);
         ++column)
      if (tileSolid(row, column)) return "inside solid cells";
  return std::nullopt;
}

void save(double playerX, double playerY) {
  EditorSession& editor = session();
  std::cout << "SAVING MAP..." << std::flush;
  const SaveResult result = replaceFiles(
      {{worldImagePath, worldImageBytes()}, {objectFilePath, objectFileBytes(playerX, playerY)}});
  if (!result.ok) {
    std::cout << "FAILED: " << result.message << std::endl;
    editor.status.report("FAILED: " + result.message);
    return;
  }
  std::cout << "DONE!" << std::endl;
  editor.recovery.saved(editor.history.revision());
  editor.world.startX = playerX;
  editor.world.startY = playerY;
  const std::optional<std::string> problem = startProblem(playerX, playerY);
  if (problem)
    std::cout << "The saved start " << positionText(playerX, playerY) << " lies " << *problem
              << std::endl;
  editor.status.report(problem ? "Saved, but the start lies " + *problem : "Saved");
}

void chooseBrush() {
  constexpr std::array<int, 4> brushes = {Empty, Block, BlockBig, Rock};
  for (int digit = 0; digit < static_cast<int>(brushes.size()); ++digit)
    if (keyDown(key::Digit0 + digit)) gameState.editorBrush = brushes[digit];
}

void apply(const Edit& edit, bool forward) {
  for (const CellChange& change : edit.cells)
    gameState.tileMap[change.cell] = forward ? change.after : change.before;
  for (const PlacementChange& change : edit.placements) {
    GameObject& object = placedObject(change.placed);
    object.x = forward ? change.afterX : change.beforeX;
    object.y = forward ? change.afterY : change.beforeY;
  }
}

// A stroke or a placement ends when no button and no placing key is held any more; Ctrl+Z steps
// back, Ctrl+Y or Ctrl+Shift+Z forward, once per press.
void stepHistory() {
  EditorSession& editor = session();
  if (!anyButtonDown() && !placingKeyDown()) editor.history.closeEdit();
  const bool shift = shiftHeld();
  const bool controlZ = editor.chords.pressed(key::Z);
  const bool undo = controlZ && !shift;
  const bool redo = editor.chords.pressed(key::Y) || (controlZ && shift);
  if (undo) {
    if (const Edit* edit = editor.history.undo()) apply(*edit, false);
  } else if (redo) {
    if (const Edit* edit = editor.history.redo()) apply(*edit, true);
  }
}

// Ctrl+R: an earlier run's unsaved edits replace the world, as one step of the history, and the
// figure goes back to where it was in that run.
void recoverEdits() {
  EditorSession& editor = session();
  const TileMap tilesBefore = gameState.tileMap;
  std::array<std::pair<double, double>, memoryKeys + 1> placesBefore;
  for (int k = 0; k <= loveBirdPlaced; ++k)
    placesBefore[static_cast<std::size_t>(k)] = {placedObject(k).x, placedObject(k).y};
  double startX = gameState.player.x;
  double startY = gameState.player.y;
  if (!editor.recovery.recover(startX, startY)) {
    std::cout << "No unsaved edits to load" << std::endl;
    return;
  }
  editor.history.closeEdit();
  for (std::size_t cell = 0; cell < tilesBefore.size(); ++cell)
    editor.history.noteCell(cell, tilesBefore[cell], gameState.tileMap[cell]);
  for (int k = 0; k <= loveBirdPlaced; ++k) {
    const auto [x, y] = placesBefore[static_cast<std::size_t>(k)];
    editor.history.notePlacement(k, x, y, placedObject(k).x, placedObject(k).y);
  }
  editor.history.closeEdit();
  editor.world.startX = startX;
  editor.world.startY = startY;
  gameState.player.x = startX;
  gameState.player.y = startY;
  gameState.player.vx = 0.0;
  gameState.player.vy = 0.0;
  editor.status.report("Unsaved edits loaded");
}

void keepRecovery(double playerX, double playerY) {
  EditorSession& editor = session();
  if (editor.chords.pressed(key::R)) recoverEdits();
  editor.recovery.keep(editor.history.revision(), playerX, playerY);
}

void stepStatusLine(std::int64_t row, std::int64_t column, double playerX, double playerY) {
  EditorSession& editor = session();
  if (editor.statusKey.pressed(gameKeyDown(key::H))) editor.status.toggle();
  StatusFacts facts;
  facts.row = row;
  facts.column = column;
  if (insideWorld(row, column)) facts.tile = gameState.tileMap[cellAt(row, column)];
  facts.brush = gameState.editorBrush;
  facts.playerX = playerX;
  facts.playerY = playerY;
  facts.flying = !gameState.player.physicsOn;
  facts.unsaved = editor.recovery.unsaved();
  editor.status.step(facts);
}

// Once a stroke or placement has ended, after an undo or a redo, when a save or loading unsaved
// edits moves the start, and when the line first shows, the level search checks the world again
// out of the editor's way. Until its findings come, the line keeps the last ones.
void stepLiveCheck() {
  EditorSession& editor = session();
  editor.world.revision = editor.history.revision();
  const bool wanted = editor.checked ? !(*editor.checked == editor.world) : editor.status.shown();
  if (wanted && !anyButtonDown() && !placingKeyDown()) {
    if (!editor.liveCheck) editor.liveCheck = std::make_unique<LiveCheck>(searchRunnerMaker()());
    editor.liveCheck->request(snapshotWorld(editor.world.startX, editor.world.startY));
    editor.checked = editor.world;
  }
  if (!editor.liveCheck) return;
  if (std::optional<Reachability> found = editor.liveCheck->poll())
    editor.reachability = found;
  else if (editor.liveCheck->failed())
    editor.reachability.reset();
}

// The editing view of this frame.
EditorView currentView() {
  return {session().zoom, gameState.player.x, gameState.player.y};
}

void drawStatusLine() {
  const EditorSession& editor = session();
  if (!editor.status.shown() || !editor.font) return;
  const bool searchFailed = editor.liveCheck && editor.liveCheck->failed();
  drawStatusLines(*editor.font,
                  editor.status.lines(editor.recovery.found(), editor.reachability, searchFailed));
  if (editor.reachability) drawUnreachableMarks(*editor.font, *editor.reachability, currentView());
}

}  // namespace

void useSearchRunner(std::function<std::unique_ptr<SearchRunner>()> makeRunner) {
  searchRunnerMaker() = std::move(makeRunner);
}

void startEditor() {
  EditorSession& editor = session();
  editor = EditorSession{};
  editor.font = loadFontSheet();
  editor.world.startX = gameState.player.x;
  editor.world.startY = gameState.player.y;
  const bool found = editor.recovery.start(editor.history.revision());
  editor.status.start(found && editor.font);
  useCommandLetters(&editor.chords);
}

// The view truncates the figure's position itself, as the loop does for px and py.
void editorStep(int /*px*/, int /*py*/, double playerX, double playerY) {
  const EditorView view(session().zoom, playerX, playerY);
  const MousePosition pointer = platform().mousePosition();
  const WorldPoint point = view.pointerPoint(pointer);

  for (int k = 0; k < memoryKeys; ++k)
    if (keyDown(key::F1 + k))
      place(gameState.memories[static_cast<std::size_t>(k)], k, Memory(point.x, point.y));

  const auto [row, column] = view.pointerCell(pointer);

  if (gameKeyDown(key::B))
    place(gameState.loveBird, loveBirdPlaced,
          LoveBird(static_cast<double>(column * tileSize), static_cast<double>(row * tileSize)));

  if (insideEditableArea(row, column)) paint(row, column);

  // Ctrl+S saves once per press; 'S' alone in every step it is held.
  if (gameKeyDown(key::S) || session().chords.pressed(key::S)) save(playerX, playerY);

  chooseBrush();

  stepHistory();
  keepRecovery(playerX, playerY);
  stepStatusLine(row, column, playerX, playerY);
  stepLiveCheck();
  session().chords.step();
}

void drawEditorOverlay() {
  drawStatusLine();
  const int brush = gameState.editorBrush;
  if (brush >= BlockB && brush <= Rock)
    renderer().drawFrame(terrainSheet(brush), 16, 260, 3, false);
  if (brush != Empty) renderer().drawFrame(gameState.editorSheet, 16, 260, 0, false);
}

void stopEditor(double playerX, double playerY) {
  EditorSession& editor = session();
  editor.recovery.finish(editor.history.revision(), playerX, playerY);
}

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
#include "editor/editor_settings.h"
#include "editor/editor_view.h"
#include "editor/font_sheet.h"
#include "editor/key_help.h"
#include "editor/live_check.h"
#include "editor/object_marks.h"
#include "editor/paint_tools.h"
#include "editor/reach_shading.h"
#include "editor/reachability.h"
#include "editor/recovery_files.h"
#include "editor/status_line.h"
#include "editor/view_zoom.h"
#include "editor/way_marks.h"
#include "editor/world_save.h"
#include "editor/world_snapshot.h"
#include "editor/zoomed_world.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "game/key_latch.h"
#include "game/world/tile_map.h"
#include "platform/platform.h"
#include "platform/renderer.h"

namespace {

constexpr int memoryKeys = 10;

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
  // Steps that the line has waited for a check's findings: since the first request that none
  // answered.
  int searchingSteps = 0;
  // The verdict last written to the console.
  std::string verdictSaid;
  ChordKeys chords;
  KeyLatch statusKey;
  KeyLatch homeKey;
  KeyHelp help;
  PaintTools paintTools;
  ViewZoom zoom;
  ZoomedWorld zoomedWorld;
  // Out of the painting zooms a left click flies the figure, once for each press.
  KeyLatch flyClick;
  ReachShading shading;
  SettingsFile settings;
  // Whether the designer last chose to show the status line, which a notice at the start may
  // show without being asked.
  bool statusLineChosen = false;
};

std::function<std::unique_ptr<SearchRunner>()>& searchRunnerMaker() {
  static std::function<std::unique_ptr<SearchRunner>()> maker = backgroundSearchRunner;
  return maker;
}

EditorSession& session() {
  static EditorSession editor;
  return editor;
}

bool insideWorld(std::int64_t row, std::int64_t column) {
  return row >= 0 && row < worldSize && column >= 0 && column < worldSize;
}

std::size_t cellAt(std::int64_t row, std::int64_t column) {
  return static_cast<std::size_t>(row * worldSize + column);
}

GameObject& placedObject(int placed) {
  return placed == loveBirdPlacement ? static_cast<GameObject&>(gameState.loveBird)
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

void save(double playerX, double playerY) {
  EditorSession& editor = session();
  const SaveOutcome outcome =
      saveWorld(editor.recovery, editor.history.revision(),
                {editor.world.startX, editor.world.startY}, playerX, playerY);
  editor.status.report(outcome.report);
  if (!outcome.saved) return;
  editor.world.startX = playerX;
  editor.world.startY = playerY;
}

// Home: the figure flies back to the start last saved or loaded and hangs there, so that a save
// after a test run keeps the start where it was.
void flyToStart() {
  EditorSession& editor = session();
  if (!editor.homeKey.pressed(keyDown(key::Home))) return;
  Character& figure = gameState.player;
  figure.x = editor.world.startX;
  figure.y = editor.world.startY;
  figure.vx = 0.0;
  figure.vy = 0.0;
  figure.physicsOn = false;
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
// back, Ctrl+Y or Ctrl+Shift+Z forward, once per press, and the status line says what.
void stepHistory() {
  EditorSession& editor = session();
  if (!anyMouseButtonDown() && !placingKeyDown()) editor.history.closeEdit();
  const bool shift = shiftHeld();
  const bool controlZ = editor.chords.pressed(key::Z);
  const bool undo = controlZ && !shift;
  const bool redo = editor.chords.pressed(key::Y) || (controlZ && shift);
  if (undo) {
    if (const Edit* edit = editor.history.undo()) {
      apply(*edit, false);
      editor.recovery.undone(edit->serial);
      editor.status.report("Undid: " + editText(*edit));
    } else {
      editor.status.report("Nothing to undo");
    }
  } else if (redo) {
    if (const Edit* edit = editor.history.redo()) {
      apply(*edit, true);
      editor.recovery.redone(edit->serial);
      editor.status.report("Redid: " + editText(*edit));
    } else {
      editor.status.report("Nothing to redo");
    }
  }
}

// Ctrl+R: an earlier run's unsaved edits replace the world, as one step of the history, and the
// figure goes back to where it was in that run.
void recoverEdits() {
  EditorSession& editor = session();
  RecoveryLoad load = editor.recovery.load();
  editor.status.report(load.outcome);
  if (!load.edits) return;
  const RecoveredEdits& edits = *load.edits;
  const std::uint64_t before = editor.history.revision();
  editor.history.closeEdit();
  editor.history.nameEdit("unsaved edits");
  for (std::size_t cell = 0; cell < edits.tiles.size(); ++cell) {
    editor.history.noteCell(cell, gameState.tileMap[cell], edits.tiles[cell]);
    gameState.tileMap[cell] = edits.tiles[cell];
  }
  for (int k = 0; k <= loveBirdPlacement; ++k) {
    GameObject& object = placedObject(k);
    // The object file holds the start, the love bird, then the memories, x before y.
    const auto value = static_cast<std::size_t>(k == loveBirdPlacement ? 2 : 4 + 2 * k);
    editor.history.notePlacement(k, object.x, object.y, edits.values[value],
                                 edits.values[value + 1]);
    object.x = edits.values[value];
    object.y = edits.values[value + 1];
  }
  editor.history.closeEdit();
  editor.recovery.loadedAs(editor.history.revision() != before ? editor.history.lastSerial() : 0);
  editor.world.startX = edits.values[0];
  editor.world.startY = edits.values[1];
  gameState.player.x = edits.values[0];
  gameState.player.y = edits.values[1];
  gameState.player.vx = 0.0;
  gameState.player.vy = 0.0;
}

// Ctrl+R loads an earlier run's unsaved edits, Ctrl+Shift+R twice discards them.
void keepRecovery(double playerX, double playerY) {
  EditorSession& editor = session();
  if (editor.chords.pressed(key::R)) {
    if (shiftHeld())
      editor.status.report(editor.recovery.discard());
    else
      recoverEdits();
  }
  if (std::optional<std::string> failure =
          editor.recovery.keep(editor.history.revision(), playerX, playerY))
    editor.status.report(*failure);
}

void stepStatusLine(std::int64_t row, std::int64_t column, double playerX, double playerY) {
  EditorSession& editor = session();
  if (editor.statusKey.pressed(gameKeyDown(key::H))) {
    editor.status.toggle();
    editor.statusLineChosen = editor.status.shown();
  }
  StatusFacts facts;
  facts.row = row;
  facts.column = column;
  if (insideWorld(row, column)) facts.tile = gameState.tileMap[cellAt(row, column)];
  facts.brush = gameState.editorBrush;
  facts.backgroundIntoEmptyOnly = editor.paintTools.backgroundIntoEmptyOnly();
  facts.playerX = playerX;
  facts.playerY = playerY;
  facts.flying = !gameState.player.physicsOn;
  facts.unsaved = editor.recovery.unsaved();
  editor.status.step(facts);
}

// The console hears the verdict whenever it changes, the first one too.
void sayVerdict(const level::Verdict& verdict) {
  std::string line = level::verdictLine(verdict);
  if (line == session().verdictSaid) return;
  std::cout << line << std::endl;
  session().verdictSaid = std::move(line);
}

// Once a stroke or placement has ended, after an undo or a redo, when a save or loading unsaved
// edits moves the start, and when the line first shows, the level search checks the world again
// out of the editor's way. Until its findings come, the line keeps the last ones.
void stepLiveCheck() {
  EditorSession& editor = session();
  editor.world.revision = editor.history.revision();
  const bool wanted = editor.checked ? !(*editor.checked == editor.world)
                                     : editor.status.shown() || editor.shading.on();
  if (wanted && !anyMouseButtonDown() && !placingKeyDown()) {
    if (!editor.liveCheck) editor.liveCheck = std::make_unique<LiveCheck>(searchRunnerMaker()());
    editor.liveCheck->request(snapshotWorld(editor.world.startX, editor.world.startY));
    editor.checked = editor.world;
  }
  if (!editor.liveCheck) return;
  if (std::optional<Reachability> found = editor.liveCheck->poll()) {
    editor.reachability = std::move(found);
    sayVerdict(editor.reachability->verdict);
  } else if (editor.liveCheck->failed()) {
    editor.reachability.reset();
  }
  editor.searchingSteps = editor.liveCheck->checking() ? editor.searchingSteps + 1 : 0;
}

// The designer's choices as they stand, to keep for the next run.
EditorSettings chosenSettings() {
  const EditorSession& editor = session();
  return {editor.statusLineChosen, editor.zoom.zoom(), editor.shading.on(), editor.help.shown()};
}

void applySettings(const EditorSettings& settings) {
  EditorSession& editor = session();
  editor.statusLineChosen = settings.statusLineShown;
  // The line needs its font.
  if (settings.statusLineShown && editor.font && !editor.status.shown()) editor.status.toggle();
  editor.zoom.set(settings.zoom);
  editor.shading.set(settings.reachShaded);
  editor.help.show(settings.keyHelpShown);
}

// The editing view of this frame.
EditorView currentView() {
  return {session().zoom.zoom(), gameState.player.x, gameState.player.y};
}

void drawStatusLine() {
  const EditorSession& editor = session();
  if (!editor.status.shown() || !editor.font) return;
  CheckState check;
  if (editor.reachability) check.verdict = &editor.reachability->verdict;
  check.failed = editor.liveCheck && editor.liveCheck->failed();
  check.searchingSteps = editor.searchingSteps;
  const std::vector<std::string> lines = editor.status.lines(editor.recovery.found(), check);
  drawStatusLines(*editor.font, lines);
  drawWayMarks(*editor.font, editor.reachability ? &*editor.reachability : nullptr, currentView(),
               {editor.world.startX, editor.world.startY},
               static_cast<int>(lines.size()) * font::frameHeight);
}

// Out of the painting zooms the view shows where the figure cannot be seen to go: a left click
// puts it at the point under the pointer, at rest.
void flyToPointer(const EditorView& view, MousePosition pointer) {
  EditorSession& editor = session();
  const bool click = editor.flyClick.pressed(platform().mouseButtonDown(mouse::Left));
  if (view.zoom() <= farthestPaintingZoom || !click) return;
  const WorldPoint point = view.pointerPoint(pointer);
  gameState.player.x = point.x;
  gameState.player.y = point.y;
  gameState.player.vx = 0.0;
  gameState.player.vy = 0.0;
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
  applySettings(editor.settings.load());
}

// The view truncates the figure's position itself, as the loop does for px and py.
void editorStep(int /*px*/, int /*py*/, double playerX, double playerY) {
  EditorSession& editor = session();
  editor.zoom.step();
  const EditorView view(editor.zoom.zoom(), playerX, playerY);
  const MousePosition pointer = platform().mousePosition();
  const WorldPoint point = view.pointerPoint(pointer);

  for (int k = 0; k < memoryKeys; ++k)
    if (keyDown(key::F1 + k))
      place(gameState.memories[static_cast<std::size_t>(k)], k, Memory(point.x, point.y));

  const auto [row, column] = view.pointerCell(pointer);

  if (gameKeyDown(key::B))
    place(gameState.loveBird, loveBirdPlacement,
          LoveBird(static_cast<double>(column * tileSize), static_cast<double>(row * tileSize)));

  editor.paintTools.step({row, column}, view.zoom() <= farthestPaintingZoom, editor.history);
  if (editor.chords.pressed(key::C)) editor.paintTools.copySelection();
  if (editor.chords.pressed(key::V)) editor.paintTools.paste({row, column}, editor.history);
  if (std::string report = editor.paintTools.takeReport(); !report.empty())
    editor.status.report(std::move(report));
  flyToPointer(view, pointer);

  // Ctrl+S saves once per press; 'S' alone in every step it is held.
  if (gameKeyDown(key::S) || session().chords.pressed(key::S)) save(playerX, playerY);

  chooseBrush();
  flyToStart();

  stepHistory();
  keepRecovery(playerX, playerY);
  stepStatusLine(row, column, playerX, playerY);
  editor.shading.step();
  stepLiveCheck();
  editor.settings.keep(chosenSettings());
  session().help.step();
  session().chords.step();
}

void drawEditorOverlay() {
  EditorSession& editor = session();
  if (editor.font) editor.help.draw(*editor.font);
  drawStatusLine();
  const int brush = gameState.editorBrush;
  if (brush >= BlockB && brush <= Rock)
    renderer().drawFrame(terrainSheet(brush), 16, 260, 3, false);
  if (brush != Empty) renderer().drawFrame(gameState.editorSheet, 16, 260, 0, false);
  const EditorView view = currentView();
  editor.paintTools.drawOutlines(view);
  // Out of zoom 1 the objects' marks show in front of the shading; at zoom 1 play draws the
  // objects after the overlay.
  if (view.zoom() != nearestZoom)
    drawObjectMarks(editor.font, view, editor.world.startX, editor.world.startY);
  if (editor.reachability) editor.shading.draw(view, editor.reachability->reachableCells);
  if (view.zoom() != nearestZoom) editor.zoomedWorld.draw(view, editor.history.revision());
}

bool editorDrawsWorld() {
  return session().zoom.zoom() != nearestZoom;
}

void stopEditor(double playerX, double playerY) {
  EditorSession& editor = session();
  editor.recovery.finish(editor.history.revision(), playerX, playerY);
  editor.settings.finish(chosenSettings());
}

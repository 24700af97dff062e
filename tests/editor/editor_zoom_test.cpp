#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_loop.h"
#include "editor/editor.h"
#include "editor/editor_view.h"
#include "editor/font_layout.h"
#include "editor_fixture.h"

namespace {

using Kind = RecordingRenderer::Kind;

class EditorZoom : public EditorTest {
 protected:
  EditorZoom() {
    gameState.player.x = 808.0;
    gameState.player.y = 4808.0;
    // The start, where the figure is when the editor starts.
    startEditor();
  }

  void step() { editorStep(808, 4808, gameState.player.x, gameState.player.y); }
  // Presses a key for one step and lets it go for the next.
  void tap(int key) {
    game.platform.press(key);
    step();
    game.platform.release(key);
    step();
  }
  void zoomTo(int zoom) {
    for (int k = 0; k < farthestZoom; ++k) tap(key::Equal);
    for (int k = 0; k < zoom; ++k) tap(key::Minus);
  }
  // The zoom as the drawn frame tells it: play's world is drawn at zoom 1 only.
  bool playWorldDrawn() {
    game.renderer.calls.clear();
    loop.drawFrame();
    return std::any_of(game.renderer.calls.begin(), game.renderer.calls.end(),
                       [](const auto& call) { return call.kind == Kind::Parallax; });
  }
  std::vector<RecordingRenderer::Call> frameCalls() {
    game.renderer.calls.clear();
    loop.drawFrame();
    return game.renderer.calls;
  }

  GameLoop loop;
};

// Starting at zoom 1, a table of inputs and the zoom each leaves.
TEST_F(EditorZoom, TheWheelAndTheKeysStepTheZoomOnceForEachPressWithinItsRange) {
  EXPECT_FALSE(editorDrawsWorld());
  tap(key::Minus);
  EXPECT_TRUE(editorDrawsWorld());
  tap(key::Equal);
  EXPECT_FALSE(editorDrawsWorld());

  // Held for many steps, a key steps once.
  game.platform.press(key::KeypadSubtract);
  for (int k = 0; k < 20; ++k) step();
  game.platform.release(key::KeypadSubtract);
  step();
  tap(key::KeypadAdd);
  EXPECT_FALSE(editorDrawsWorld()) << "one step out, one step in";

  // A notch toward the designer zooms out, one away zooms in; parts of a notch add up.
  game.platform.wheel = -1.0;
  step();
  EXPECT_TRUE(editorDrawsWorld());
  game.platform.wheel = 0.6;
  step();
  EXPECT_TRUE(editorDrawsWorld());
  game.platform.wheel = 0.6;
  step();
  EXPECT_FALSE(editorDrawsWorld());

  // Past either end the zoom stays at the end; a huge turn is one like any other.
  game.platform.wheel = 1e12;
  step();
  tap(key::Minus);
  EXPECT_TRUE(editorDrawsWorld()) << "one step out of zoom 1 after the turn in";
  game.platform.wheel = -1e12;
  step();
  game.platform.wheel = -1.0;
  step();
  for (int k = 0; k < farthestZoom - 1; ++k) tap(key::Equal);
  EXPECT_TRUE(editorDrawsWorld()) << "at the farthest zoom, and one short of zoom 1";
  tap(key::Equal);
  EXPECT_FALSE(editorDrawsWorld());
}

// At zoom 1 the frame is the one play draws; out of it the editor draws the world instead of
// play's terrain and backgrounds, and zooming back in gives the very same frame as before.
TEST_F(EditorZoom, OutOfZoomOneTheEditorDrawsTheWorldAndBackInTheFrameIsPlays) {
  gameState.editorBrush = Rock;
  const std::vector<RecordingRenderer::Call> before = frameCalls();
  ASSERT_TRUE(playWorldDrawn());
  for (int zoom = 1; zoom <= farthestZoom; ++zoom) {
    zoomTo(zoom);
    EXPECT_FALSE(playWorldDrawn()) << "zoom " << zoom;
  }
  zoomTo(nearestZoom);
  const std::vector<RecordingRenderer::Call> after = frameCalls();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].kind, before[k].kind) << k;
    EXPECT_EQ(after[k].texture, before[k].texture) << k;
    EXPECT_EQ(after[k].x, before[k].x) << k;
    EXPECT_EQ(after[k].y, before[k].y) << k;
    EXPECT_EQ(after[k].frame, before[k].frame) << k;
  }
}

// At 1/2 and 1/4 the terrain is drawn from its own pieces, one batch for each tile code, rock
// first; the cell painted is the one whose piece-square lies under the pointer.
TEST_F(EditorZoom, AtTheNearZoomsTheButtonsPaintTheCellUnderThePointer) {
  for (const int zoom : {1, 2}) {
    gameState.tileMap.assign(gameState.tileMap.size(), Empty);
    zoomTo(zoom);
    game.platform.mouse = {613, 141};
    game.platform.buttons = {mouse::Left};
    gameState.editorBrush = Block;
    step();
    game.platform.buttons.clear();
    step();
    const GridCell cell = EditorView(zoom, 808.0, 4808.0).pointerCell({613, 141});
    EXPECT_EQ(this->cell(static_cast<int>(cell.row), static_cast<int>(cell.column)), Block)
        << "zoom " << zoom;
    EXPECT_EQ(std::count(gameState.tileMap.begin(), gameState.tileMap.end(), Block), 1);

    // Drawn from the block's pieces, one of which covers the pointer's pixel.
    const double pointerX = (613 + 0.5) / 2.0;
    const double pointerY = 300.0 - (141 + 0.5) / 2.0;
    bool covered = false;
    for (const auto& call : frameCalls())
      if (call.kind == Kind::Quads && call.texture == gameState.blockSheet.texture)
        for (const TexturedQuad& quad : call.quads)
          covered = covered || (quad.x0 <= pointerX && pointerX < quad.x1 && quad.y0 <= pointerY &&
                                pointerY < quad.y1);
    EXPECT_TRUE(covered) << "zoom " << zoom;
  }
}

// Farther out the buttons paint nothing, and a left click puts the figure at the point under the
// pointer, once for each click.
TEST_F(EditorZoom, AtTheFarZoomsAClickFliesTheFigureThere) {
  for (int zoom = farthestPaintingZoom + 1; zoom <= farthestZoom; ++zoom) {
    zoomTo(zoom);
    gameState.player.x = 808.0;
    gameState.player.y = 4808.0;
    gameState.player.vx = 12.0;
    const EditorView view(zoom, 808.0, 4808.0);
    const WorldPoint point = view.pointerPoint({700, 500});
    game.platform.mouse = {700, 500};
    game.platform.buttons = {mouse::Left, mouse::Right};
    step();
    EXPECT_EQ(gameState.player.x, point.x) << "zoom " << zoom;
    EXPECT_EQ(gameState.player.y, point.y) << "zoom " << zoom;
    EXPECT_EQ(gameState.player.vx, 0.0);
    // Held, the button does not chase the pointer across a view that follows the figure.
    game.platform.mouse = {100, 100};
    step();
    EXPECT_EQ(gameState.player.x, point.x) << "zoom " << zoom;
    game.platform.buttons.clear();
    step();
    EXPECT_EQ(std::count(gameState.tileMap.begin(), gameState.tileMap.end(), Empty),
              static_cast<std::ptrdiff_t>(gameState.tileMap.size()));
  }
}

// The far zooms draw one quad of a picture of the map: a texel a cell down to 1/16, two by two
// cells at 1/32. It is made again only when the map has changed.
TEST_F(EditorZoom, TheFarZoomsDrawAPictureOfTheMapMadeAgainOnlyAfterAChange) {
  zoomTo(farthestPaintingZoom + 1);
  const auto mapQuads = [this] {
    std::vector<RecordingRenderer::Call> found;
    for (const auto& call : frameCalls())
      if (call.kind == Kind::Quads) found.push_back(call);
    return found;
  };
  const std::vector<RecordingRenderer::Call> drawn = mapQuads();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].quads.size(), 1u);
  const Image& picture = game.renderer.textures.at(drawn[0].texture - 1);
  EXPECT_EQ(picture.width, worldSize);
  EXPECT_EQ(picture.height, worldSize);
  const EditorView view(farthestPaintingZoom + 1, 808.0, 4808.0);
  EXPECT_FLOAT_EQ(drawn[0].quads[0].x0, static_cast<float>(view.cellCorner({0, 0}).x));
  EXPECT_FLOAT_EQ(drawn[0].quads[0].y1, static_cast<float>(view.cellCorner({500, 500}).y));

  mapQuads();
  EXPECT_EQ(game.renderer.updates, 0) << "nothing changed";
  // An undo changes the map.
  gameState.editorBrush = Rock;
  zoomTo(nearestZoom);
  game.platform.mouse = {400, 300};
  game.platform.buttons = {mouse::Left};
  step();
  game.platform.buttons.clear();
  step();
  zoomTo(farthestPaintingZoom + 1);
  mapQuads();
  EXPECT_EQ(game.renderer.updates, 1);
  const Image& changed = game.renderer.textures.at(drawn[0].texture - 1);
  const std::size_t texel = 4 * (301 * worldSize + 50);
  EXPECT_NE(changed.rgba[texel], picture.rgba[0]) << "the rock shows";

  zoomTo(farthestZoom);
  const std::vector<RecordingRenderer::Call> farthest = mapQuads();
  ASSERT_EQ(farthest.size(), 1u);
  EXPECT_EQ(game.renderer.textures.at(farthest[0].texture - 1).width, worldSize / 2);
}

// Out of zoom 1 the figure, the memories and the love bird are drawn at their own size where
// the view shows them, each memory with its number, and the start with a label.
TEST_F(EditorZoom, OutOfZoomOneTheObjectsAreMarkedWhereTheViewShowsThem) {
  for (std::size_t k = 0; k < gameState.memories.size(); ++k) {
    gameState.memories[k] = Memory(700.0 + 40.0 * static_cast<double>(k), 4700.0);
    gameState.memories[k].sheet = &gameState.tapiocaSheet;
  }
  zoomTo(2);
  const EditorView view(2, 808.0, 4808.0);
  int memoriesDrawn = 0;
  double shiftX = 0.0;
  double shiftY = 0.0;
  for (const auto& call : frameCalls()) {
    if (call.kind == Kind::Push) {
      shiftX = call.cameraX;
      shiftY = call.cameraY;
    }
    if (call.kind == Kind::Pop) shiftX = shiftY = 0.0;
    if (call.kind != Kind::Frame || call.sheet != &gameState.tapiocaSheet) continue;
    ++memoriesDrawn;
    const ViewPoint at = view.toView({static_cast<double>(call.x), static_cast<double>(call.y)});
    EXPECT_NEAR(call.x + shiftX, at.x, 1.0);
    EXPECT_NEAR(call.y + shiftY, at.y, 1.0);
  }
  EXPECT_EQ(memoriesDrawn, 10);
  // The font's letters: the numbers 1 to 10 and "start".
  std::string lettered;
  for (const auto& call : frameCalls())
    if (call.kind == Kind::Frame && call.sheet != nullptr &&
        call.sheet->frameCount == font::frameCount && call.frame < font::characterCount)
      lettered += static_cast<char>(font::firstCharacter + call.frame);
  std::sort(lettered.begin(), lettered.end());
  std::string expected = "12345678910start";
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lettered, expected);
}

}  // namespace

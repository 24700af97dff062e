#include "editor/reach_shading.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/editor.h"
#include "editor/editor_view.h"
#include "editor_fixture.h"

namespace {

using Kind = RecordingRenderer::Kind;

class ReachShadingTest : public EditorTest {
 protected:
  void step() { editorStep(808, 4808, 808.0, 4808.0); }
  void tapW() {
    game.platform.press(key::W);
    step();
    game.platform.release(key::W);
    step();
  }
  std::vector<TexturedQuad> shadingQuads() {
    game.renderer.calls.clear();
    drawEditorOverlay();
    std::vector<TexturedQuad> quads;
    for (const auto& call : game.renderer.calls)
      if (call.kind == Kind::Quads) quads.insert(quads.end(), call.quads.begin(), call.quads.end());
    return quads;
  }
};

// Off until W; then the search's findings are asked for even with the status line hidden, and
// each row's run of reachable cells in view gets one quad of the dot pattern over its cells.
TEST_F(ReachShadingTest, WShadesEachRunOfReachableCellsInViewAndWAgainEndsIt) {
  gameState.editorBrush = Empty;
  step();
  EXPECT_TRUE(searches->started.empty()) << "nothing asked for unasked";
  tapW();
  ASSERT_EQ(searches->started.size(), 1u);
  Reachability found;
  for (int row = 300; row <= 302; ++row)
    for (int column = 48; column <= 52; ++column) found.reachableCells.add(row, column);
  found.reachableCells.add(305, 60);
  found.reachableCells.add(100, 400);  // far out of view
  searches->ends.push_back({searches->started[0], found});
  step();

  const std::vector<TexturedQuad> quads = shadingQuads();
  const EditorView view(nearestZoom, 808.0, 4808.0);
  const struct {
    int row;
    int first;
    int last;
  } runs[] = {{300, 48, 52}, {301, 48, 52}, {302, 48, 52}, {305, 60, 60}};
  ASSERT_EQ(quads.size(), std::size(runs));
  for (std::size_t k = 0; k < quads.size(); ++k) {
    const ViewPoint low = view.cellCorner({runs[k].row, runs[k].first});
    const ViewPoint high = view.cellCorner({runs[k].row + 1, runs[k].last + 1});
    EXPECT_EQ(quads[k].x0, static_cast<float>(low.x));
    EXPECT_EQ(quads[k].y0, static_cast<float>(low.y));
    EXPECT_EQ(quads[k].x1, static_cast<float>(high.x));
    EXPECT_EQ(quads[k].y1, static_cast<float>(high.y));
    // A texel of the pattern to a view unit.
    EXPECT_EQ(quads[k].u1 - quads[k].u0, (quads[k].x1 - quads[k].x0) / 2.0f);
  }
  const Image& pattern = game.renderer.textures.back();
  EXPECT_EQ(pattern.width, 2);
  EXPECT_EQ(pattern.height, 2);
  int opaque = 0;
  for (std::size_t texel = 0; texel < 4; ++texel)
    if (pattern.rgba[4 * texel + 3] == 255) ++opaque;
  EXPECT_EQ(opaque, 1);

  tapW();
  EXPECT_TRUE(shadingQuads().empty());
}

}  // namespace

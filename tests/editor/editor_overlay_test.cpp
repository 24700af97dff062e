/*
 * Checks what the editor draws over the picture for different brushes, by reading the calls that
 * the recording renderer kept. The fixture empties that list after starting the editor, so the
 * calls found here come from drawEditorOverlay.
 */
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor_fixture.h"

namespace {

using Kind = RecordingRenderer::Kind;

TEST_F(EditorTest, OverlayDrawsNothingWithTheEmptyBrush) {
  gameState.editorBrush = Empty;
  drawEditorOverlay();
  EXPECT_TRUE(game.renderer.calls.empty());
}

class EditorOverlay : public EditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(EditorOverlay, DrawsThePreviewPieceThenTheMarker) {
  const int brush = GetParam();
  gameState.editorBrush = brush;
  // If both sheets shared a texture, the checks below could not tell the preview piece from the
  // marker.
  ASSERT_NE(terrainSheet(brush).texture, gameState.editorSheet.texture);

  drawEditorOverlay();

  const auto& calls = game.renderer.calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, Kind::Frame);
  EXPECT_EQ(calls[0].sheet, &terrainSheet(brush));
  EXPECT_EQ(calls[0].texture, terrainSheet(brush).texture);
  EXPECT_EQ(calls[0].frame, 3);
  EXPECT_EQ(calls[0].x, 16);
  EXPECT_EQ(calls[0].y, 260);
  EXPECT_FALSE(calls[0].mirrored);
  EXPECT_EQ(calls[1].kind, Kind::Frame);
  EXPECT_EQ(calls[1].sheet, &gameState.editorSheet);
  EXPECT_EQ(calls[1].frame, 0);
  EXPECT_EQ(calls[1].x, 16);
  EXPECT_EQ(calls[1].y, 260);
  EXPECT_FALSE(calls[1].mirrored);
}

// Range leaves out its end, so this runs brushes 1 to 6; the test below takes 7.
INSTANTIATE_TEST_SUITE_P(Codes, EditorOverlay, ::testing::Range(1, 7));

TEST_F(EditorTest, OverlayDrawsOnlyTheMarkerForACodeWithoutTerrain) {
  gameState.editorBrush = 7;
  drawEditorOverlay();
  ASSERT_EQ(game.renderer.calls.size(), 1u);
  EXPECT_EQ(game.renderer.calls[0].sheet, &gameState.editorSheet);
  EXPECT_EQ(game.renderer.calls[0].frame, 0);
}

}  // namespace

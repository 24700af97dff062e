/*
 * Checks how a font picture turns into letter widths and how text is drawn from them. blankFont
 * gives a fully transparent picture of the accepted size, ink makes single pixels opaque inside
 * one character's frame, and fontFromPicture then either refuses the picture or measures an
 * advance for each character. The drawing test compares the frames the renderer recorded with
 * positions added up from those advances, and the last test goes through the file on disk.
 */
#include "editor/font_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace {

constexpr int sheetWidth = font::frameWidth * font::frameCount;

Image blankFont(int width = sheetWidth, int height = font::frameHeight) {
  Image picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(4 * static_cast<std::size_t>(width) * height, 0);
  return picture;
}

// Sets only the alpha byte, the last of the pixel's four, so opacity alone has to count as ink.
// The character must not come before font::firstCharacter, since its distance from there picks the
// frame.
void ink(Image& picture, char character, int column, int row = 5, std::uint8_t alpha = 255) {
  const int x = (character - font::firstCharacter) * font::frameWidth + column;
  picture.rgba[4 * (static_cast<std::size_t>(row) * picture.width + x) + 3] = alpha;
}

int advanceOf(const FontSheet& font, char character) {
  return font.advances[static_cast<std::size_t>(character - font::firstCharacter)];
}

TEST(FontSheet, APictureNotLaidOutAsTheFontIsRefused) {
  EXPECT_FALSE(fontFromPicture(blankFont(sheetWidth - 1)));
  EXPECT_FALSE(fontFromPicture(blankFont(sheetWidth + font::frameWidth)));
  EXPECT_FALSE(fontFromPicture(blankFont(sheetWidth, font::frameHeight + 1)));
  EXPECT_FALSE(fontFromPicture(Image{}));
  // The width and height are right here, but the last pixel's four bytes are missing.
  Image cut = blankFont();
  cut.rgba.resize(cut.rgba.size() - 4);
  EXPECT_FALSE(fontFromPicture(cut));
  EXPECT_TRUE(fontFromPicture(blankFont()));
}

TEST(FontSheet, EachLetterIsAsWideAsItsInkAndOneColumnOfGap) {
  Image picture = blankFont();
  for (int column = 1; column <= 5; ++column) ink(picture, 'W', column);
  ink(picture, 'i', 1, 0);
  ink(picture, 'i', 1, font::frameHeight - 1);
  ink(picture, 'j', 3);  // ink that starts right of the first column still counts from it
  ink(picture, 'q', 7);
  ink(picture, 'x', 0);          // ink left of where letters begin is not a letter's
  ink(picture, 'y', 4, 5, 254);  // not opaque: drawn as nothing
  ink(picture, ' ', 3);          // a space is a space, whatever its frame holds

  const std::optional<FontSheet> font = fontFromPicture(picture);
  ASSERT_TRUE(font);
  EXPECT_EQ(advanceOf(*font, 'W'), 6);
  EXPECT_EQ(advanceOf(*font, 'i'), 2);
  EXPECT_EQ(advanceOf(*font, 'j'), 4);
  EXPECT_EQ(advanceOf(*font, 'q'), 8);
  EXPECT_EQ(advanceOf(*font, 'x'), font::spaceAdvance);
  EXPECT_EQ(advanceOf(*font, 'y'), font::spaceAdvance);
  EXPECT_EQ(advanceOf(*font, ' '), font::spaceAdvance);
  EXPECT_EQ(font->sheet.frameCount, font::frameCount);
  // The gap after the last letter is left out: 6 for 'W' and 2 for 'i', less 1.
  EXPECT_EQ(textWidth(*font, "Wi"), 6 + 2 - 1);
  EXPECT_EQ(textWidth(*font, ""), 0);
}

TEST_F(EditorTest, TextIsDrawnLetterByLetterAtItsAdvancesAndSpacesDrawNothing) {
  Image picture = blankFont();
  for (int column = 1; column <= 5; ++column) ink(picture, 'W', column);
  ink(picture, 'i', 1);
  ink(picture, '?', 4);
  std::optional<FontSheet> font = fontFromPicture(picture);
  ASSERT_TRUE(font);
  font->sheet.texture = 77;

  // A tab and a byte past '~' show as '?'.
  drawText(*font, 10, 20, "Wi W\t\x80");

  const auto frames = game.renderer.frames();
  // Each x adds the advances before it: 'i' at 10 + 6 = 16, the second 'W' at 16 + 2 + 4 for the
  // space = 22, then 22 + 6 = 28, and 28 + 5 = 33 because the ink of '?' ends in column 4.
  const struct {
    char shown;
    int x;
  } expected[] = {{'W', 10}, {'i', 16}, {'W', 22}, {'?', 28}, {'?', 33}};
  ASSERT_EQ(frames.size(), std::size(expected));
  for (std::size_t k = 0; k < frames.size(); ++k) {
    EXPECT_EQ(frames[k].texture, 77u);
    EXPECT_EQ(frames[k].frame, expected[k].shown - font::firstCharacter) << k;
    // The frame starts left of the text position by the empty margin, so that the ink itself
    // begins there.
    EXPECT_EQ(frames[k].x, expected[k].x - font::inkLeft) << k;
    EXPECT_EQ(frames[k].y, 20) << k;
    EXPECT_FALSE(frames[k].mirrored);
  }
}

TEST_F(EditorTest, AFontPictureThatCannotBeUsedIsReportedInOneLine) {
  // The file is missing in the first round and present but unusable in the second; both must give
  // the same line.
  for (const bool present : {false, true}) {
    std::filesystem::remove(font::picturePath);
    if (present) writeTinyPicture(font::picturePath);
    CapturedOutput output;
    EXPECT_FALSE(loadFontSheet());
    EXPECT_EQ(output.text(), "sprites/font.tga failed to load: the status line stays hidden\n");
  }
}

}  // namespace

#pragma once

// How sprites/font.tga is laid out, for the asset maker that draws it and the editor that reads
// it: one frame for each printable character from space to '~', in character order, then the
// block that the status line's band is made of, the mark put over what cannot be reached, and
// eight arrows that point the way to it from the view's edge.
namespace font {

inline constexpr const char* picturePath = "sprites/font.tga";
inline constexpr int frameWidth = 8;
inline constexpr int frameHeight = 12;
inline constexpr char firstCharacter = ' ';
inline constexpr char lastCharacter = '~';
inline constexpr int characterCount = lastCharacter - firstCharacter + 1;
inline constexpr int bandFrame = characterCount;
inline constexpr int markFrame = characterCount + 1;
// Arrow k points k eighths of a turn anticlockwise from the right: 0 right, 2 up, 4 left, 6
// down. Its ink fills the middle eight rows of the frame.
inline constexpr int arrowFrame = characterCount + 2;
inline constexpr int arrowCount = 8;
inline constexpr int frameCount = arrowFrame + arrowCount;

// A letter's ink begins in this column of its frame, and stands on this row (counted from the
// frame's bottom), which leaves the rows below for descenders.
inline constexpr int inkLeft = 1;
inline constexpr int baseline = 3;

// A space is three empty columns and the gap that follows every letter.
inline constexpr int spaceAdvance = 4;

}  // namespace font

#pragma once

#include <array>
#include <cstdint>

#include "platform/sprite_sheet.h"

// The game's pictures: each file and the frames it is cut into. The setup, the loop and the story
// load their sheets from here, the asset maker draws each picture to its size here, and the tests
// and end-to-end scripts read the catalogue rather than copies of it.

// Who loads a picture, and so when a picture that cannot be loaded ends the start: the setup
// does before the display's driver lines are printed, the loop and the story after them.
enum class PictureLoader { Setup, Loop, Story };

// A picture file of the game folder: frameCount frames of frameWidth x frameHeight side by side,
// each drawn with its origin at (originX, originY).
struct PictureFile {
  const char* file;
  int frameWidth;
  int frameHeight;
  int originX;
  int originY;
  int frameCount;
  PictureLoader loader;
};

// The sheet a picture's texture makes.
constexpr SpriteSheet sheetOf(const PictureFile& picture, std::uint32_t texture) {
  return {texture,         picture.frameWidth, picture.frameHeight,
          picture.originX, picture.originY,    picture.frameCount};
}

namespace pictures {

using enum PictureLoader;

inline constexpr PictureFile editor{"sprites/editor.tga", 32, 32, 8, 8, 1, Setup};
inline constexpr PictureFile tapioca{"sprites/tapioca.tga", 8, 8, 4, 4, 8, Setup};
inline constexpr PictureFile crumb{"sprites/crumb.tga", 2, 2, 1, 1, 1, Setup};
inline constexpr PictureFile loveBird{"sprites/lovebird.tga", 32, 32, 5, 5, 4, Setup};
// The terrain's sheets: pieces centred on the grid's vertices, a quarter of each cell around one.
inline constexpr PictureFile rock{"sprites/rock.tga", 16, 16, 0, 0, 16, Setup};
inline constexpr PictureFile rockb{"sprites/rockb.tga", 16, 16, 0, 0, 16, Setup};
inline constexpr PictureFile block{"sprites/block.tga", 16, 16, 0, 0, 16, Setup};
inline constexpr PictureFile blockb{"sprites/blockb.tga", 16, 16, 0, 0, 16, Setup};
inline constexpr PictureFile blockbig{"sprites/blockbig.tga", 16, 16, 0, 0, 16, Setup};
inline constexpr PictureFile blockbigb{"sprites/blockbigb.tga", 16, 16, 0, 0, 16, Setup};

inline constexpr PictureFile guy{"sprites/guy.tga", 32, 32, 16, 16, 32, Loop};
inline constexpr PictureFile puff{"sprites/puff.tga", 16, 16, 8, 8, 8, Loop};
inline constexpr PictureFile space{"sprites/space.tga", 512, 512, 0, 0, 1, Loop};
inline constexpr PictureFile dunes1{"sprites/dunes1.tga", 800, 600, 400, 300, 1, Loop};
inline constexpr PictureFile dunes2{"sprites/dunes2.tga", 400, 300, 200, 150, 1, Loop};
inline constexpr PictureFile dunes3{"sprites/dunes3.tga", 200, 150, 100, 75, 1, Loop};
inline constexpr PictureFile pressz{"sprites/pressz.tga", 128, 30, 0, 0, 1, Loop};

// The story's pages, in the order it shows them.
inline constexpr std::array<PictureFile, 9> storyPages{{
    {"sprites/spoilers/spoilers0.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers1.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers2.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers3.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers4.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers5.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers6.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers7.tga", 512, 512, 0, 0, 1, Story},
    {"sprites/spoilers/spoilers8.tga", 512, 512, 0, 0, 1, Story},
}};

}  // namespace pictures

// Every picture the game loads, in the order it loads them. The editor loads its lettering after
// these (editor/font_layout.h).
inline constexpr std::array<PictureFile, 26> pictureCatalogue{
    pictures::editor,        pictures::tapioca,       pictures::crumb,
    pictures::loveBird,      pictures::rock,          pictures::rockb,
    pictures::block,         pictures::blockb,        pictures::blockbig,
    pictures::blockbigb,     pictures::guy,           pictures::puff,
    pictures::space,         pictures::dunes1,        pictures::dunes2,
    pictures::dunes3,        pictures::pressz,        pictures::storyPages[0],
    pictures::storyPages[1], pictures::storyPages[2], pictures::storyPages[3],
    pictures::storyPages[4], pictures::storyPages[5], pictures::storyPages[6],
    pictures::storyPages[7], pictures::storyPages[8]};

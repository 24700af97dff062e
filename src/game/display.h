#pragma once

#include <cstdint>
#include <string>

#include "game/picture_catalogue.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite_sheet.h"

// Opens the window or the full screen and sets the fixed drawing state. Without a display, or
// without OpenGL on it, the program ends with a line that says why, and status 1.
void openDisplay(DisplayMode mode);

// Turns a picture file into a texture. A picture that cannot be loaded ends the program with
// "Image file failed to load correctly: " and the file name, and status -1.
std::uint32_t loadTexture(const std::string& fileName);

// Loads a picture of the catalogue into its sheet, or ends the program as loadTexture does.
SpriteSheet loadSheet(const PictureFile& picture);

// The translation of a play frame's world: the point just above the figure's feet, (playerX,
// playerY + 16), at the view centre, rounded down to whole view units so that every world sprite
// sits on whole units.
struct ViewShift {
  double x = 0.0;
  double y = 0.0;
};
ViewShift playViewShift(double playerX, double playerY);

void drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored);
void drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY, double factor);

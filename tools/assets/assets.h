#pragma once

#include <filesystem>

// Each maker writes its part of the game's pictures or sounds under the game folder.

// sprites/guy.tga, puff.tga, tapioca.tga, crumb.tga, lovebird.tga, editor.tga
void makeCharacterSprites(const std::filesystem::path& gameFolder);

// sprites/rock.tga, rockb.tga, block.tga, blockb.tga, blockbig.tga, blockbigb.tga
void makeTerrain(const std::filesystem::path& gameFolder);

// sprites/space.tga, dunes1.tga, dunes2.tga, dunes3.tga
void makeBackgrounds(const std::filesystem::path& gameFolder);

// sprites/font.tga: the editor's lettering
void makeEditorFont(const std::filesystem::path& gameFolder);

// sprites/pressz.tga and sprites/spoilers/spoilers0.tga to spoilers8.tga
void makeStory(const std::filesystem::path& gameFolder);

// sound/*.ogg
void makeSounds(const std::filesystem::path& gameFolder);

// The program's icon in the sizes desktops look for: ICON_FOLDER/<n>x<n>/apps/vornhale.png
void makeIcons(const std::filesystem::path& iconFolder);

// The web pages' icon: WEB_ICON_FOLDER/icon-32.png, icon-192.png and icon-512.png
void makeWebIcons(const std::filesystem::path& webIconFolder);

#pragma once

// The player's game and the level editor are built from the same sources; the build system sets
// VORNHALE_EDITOR to 1 for the editor and 0 for the game.
inline constexpr bool editorBuild = VORNHALE_EDITOR != 0;

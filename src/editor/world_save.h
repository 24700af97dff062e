#pragma once

#include <cstdint>
#include <string>

#include "editor/recovery_files.h"

// How a save with S or Ctrl+S went, for the status line.
struct SaveOutcome {
  bool saved = false;
  std::string report;
};

// A start of the object file.
struct StartPoint {
  double x = 0.0;
  double y = 0.0;
};

// Saves the world picture and the object file, the figure's position as the start, both whole or
// neither. This run's recovery pair is made to hold what is saved first, so that a crash between
// the two files' renames leaves the whole edited state behind for Ctrl+R. The console gets
// "SAVING MAP..." and then "DONE!", or "FAILED: " with the file and the reason; then one more
// line when the save moves the start away from `previousStart` (the start last loaded or saved),
// and one when the saved start lies inside solid cells or outside the world.
SaveOutcome saveWorld(RecoveryFiles& recovery, std::uint64_t revision, StartPoint previousStart,
                      double playerX, double playerY);

#pragma once

#include <cstdint>
#include <string>

#include "editor/recovery_files.h"

// How a save with S or Ctrl+S went, for the status line.
struct SaveOutcome {
  bool saved = false;
  std::string report;
};

// Saves the world picture and the object file, the figure's position as the start, both whole or
// neither. This run's recovery pair is made to hold what is saved first, so that a crash between
// the two files' renames leaves the whole edited state behind for Ctrl+R. The console gets
// "SAVING MAP..." and then "DONE!", or "FAILED: " with the file and the reason, and one more line
// when the saved start lies inside solid cells or outside the world.
SaveOutcome saveWorld(RecoveryFiles& recovery, std::uint64_t revision, double playerX,
                      double playerY);

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/world/tile_map.h"

// The world picture and object file of unsaved edits, kept beside the real ones in the same
// layouts so that neither a crash nor a quit loses more than the last moments of work.
inline constexpr const char* worldRecoveryPath = "data/world.tga.recovery";
inline constexpr const char* objectRecoveryPath = "data/objects.recovery";

// Steps from a change to the writing of the recovery files: a kill loses at most these two
// seconds of edits, and a long stroke is written every two seconds, not in every step.
inline constexpr int recoveryDelay = 120;

// Keeps the recovery files true to the edits: written a little after each change while there are
// unsaved edits, removed once there are none. "Unsaved" means the tile map or a memory or the love
// bird differs from what was last loaded or saved; the figure's position alone is no edit.
class RecoveryFiles {
 public:
  // Takes the world as it is now to be the saved one, and looks for files an earlier run left;
  // true when it found some. They stay as they are until they are loaded, an edit of this run
  // replaces them, or a save removes them.
  bool start(std::uint64_t revision);

  // Whether an earlier run's files wait to be loaded.
  bool found() const { return found_; }
  bool unsaved() const { return unsaved_; }

  // Called every step with the world's revision, which changes with every edit.
  void keep(std::uint64_t revision, double playerX, double playerY);

  // A save succeeded: the world as it is now is the saved one, and the files go.
  void saved(std::uint64_t revision);

  // Loads an earlier run's files into the tile map and the placed objects; the start they hold is
  // where the figure was. False, and nothing changes, when there are none.
  bool recover(double& startX, double& startY);

  // At exit: unsaved edits are written at once, otherwise the files go. An earlier run's files
  // that were neither loaded nor replaced stay.
  void finish(std::uint64_t revision, double playerX, double playerY);

 private:
  bool differsFromSaved() const;
  void rememberSaved(std::uint64_t revision);
  // Returns whether the files were written; says on the console when they could not be.
  bool write(double playerX, double playerY);
  void removeOurs();

  TileMap savedTiles_;
  std::vector<std::uint8_t> savedPlaces_;
  bool found_ = false;
  // Whether files of this run (written, or loaded from an earlier run) may be on the disk.
  bool ours_ = false;
  bool unsaved_ = false;
  bool failing_ = false;
  std::uint64_t checkedRevision_ = 0;
  std::uint64_t savedRevision_ = 0;
  std::uint64_t steps_ = 0;
  std::optional<std::uint64_t> writeDue_;
};

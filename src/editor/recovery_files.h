#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/recovery_pair.h"
#include "game/world/tile_map.h"

// Steps from a change to the writing of the recovery files: a kill loses at most these two
// seconds of edits, and a long stroke is written every two seconds, not in every step.
inline constexpr int recoveryDelay = 120;

// Steps within which a second Ctrl+Shift+R discards what the first one asked about: five seconds.
inline constexpr int discardConfirmSteps = 300;

// What Ctrl+R found: the edits of the newest pair an earlier run left, or none, and what the
// status line says of it.
struct RecoveryLoad {
  std::optional<RecoveredEdits> edits;
  std::string outcome;
};

// Keeps this run's recovery pair true to the edits: written a little after each change while
// there are unsaved edits, and right before each save, removed once there are none. "Unsaved"
// means the tile map or a memory or the love bird differs from what was last loaded or saved; the
// figure's position alone is no edit.
//
// The pairs that earlier runs left are the only copy of their edits, so nothing but the designer
// removes them: they stay as they are, and every start names them, until Ctrl+R loads them or
// Ctrl+Shift+R, pressed twice, discards them. This run's own pair goes under names that none of
// them has. A loaded pair goes once the world that holds its edits is saved, or is in this run's
// own pair at exit; while Ctrl+Z has taken its loading back, it stays.
class RecoveryFiles {
 public:
  // Takes the world as it is now to be the saved one, and finds, and names on the console, the
  // pairs that earlier runs left; true when there are some.
  bool start(std::uint64_t revision);

  // Whether earlier runs' pairs wait to be loaded or discarded.
  bool found() const { return !waiting_.empty(); }
  bool unsaved() const { return unsaved_; }
  // Where this run keeps its unsaved edits.
  const RecoveryNames& own() const { return own_; }

  // Called every step with the world's revision, which changes with every edit. Returns, when a
  // write of the pair has just failed after one that went well, what the status line says.
  std::optional<std::string> keep(std::uint64_t revision, double playerX, double playerY);

  // Right before a save: this run's pair is made to hold what is being saved, so that a crash
  // between the save's two renames leaves the whole edited state, for Ctrl+R to mend the files.
  void beforeSave(std::uint64_t revision, double playerX, double playerY);
  // A save succeeded: the world as it is now is the saved one. This run's pair goes, and so does
  // the pair loaded last, if the world holds its edits.
  void saved(std::uint64_t revision);

  // Ctrl+R: reads the newest pair that waits, which goes on to the loaded ones. A pair that is not
  // whole, or not in the game's own layout, is refused and left as it is.
  RecoveryLoad load();
  // The edits that load handed out went into the world as the edit of this serial, or changed
  // nothing (0).
  void loadedAs(std::uint64_t serial);
  // Ctrl+Z and Ctrl+Y took back or made again the edit of this serial.
  void undone(std::uint64_t serial);
  void redone(std::uint64_t serial);

  // Ctrl+Shift+R: asks about the newest pair that waits; pressed again within five seconds,
  // removes it. Returns what the status line says.
  std::string discard();

  // At exit: unsaved edits are written at once, otherwise this run's files go. The pair loaded
  // last goes once the world that holds its edits is written or saved.
  void finish(std::uint64_t revision, double playerX, double playerY);

 private:
  struct EarlierPair {
    RecoveryNames names;
    std::filesystem::file_time_type written;
  };
  struct LoadedPair {
    RecoveryNames names;
    std::uint64_t serial = 0;
    bool inEffect = true;
    // Kept on the list once removed: a pair loaded before it holds no edits of the world while
    // its loading is in effect.
    bool removed = false;
  };

  void findEarlierPairs();
  bool differsFromSaved() const;
  void rememberSaved(std::uint64_t revision);
  void catchUp(std::uint64_t revision);
  // Returns whether the files were written; says on the console when they could not be.
  bool write(double playerX, double playerY);
  void removeOurs();
  // Removes the loaded pair whose edits the world holds now: the last one loaded whose loading is
  // still in effect, since loading a pair replaces the whole world.
  void removeHeldLoadedPair();

  RecoveryNames own_ = recoveryNames(1);
  std::vector<EarlierPair> waiting_;  // newest first
  std::vector<LoadedPair> loaded_;    // in the order they were loaded
  TileMap savedTiles_;
  std::vector<std::uint8_t> savedPlaces_;
  // Whether this run's files may be on the disk.
  bool ours_ = false;
  bool unsaved_ = false;
  bool failing_ = false;
  // Why the last write failed.
  std::string problem_;
  std::uint64_t checkedRevision_ = 0;
  std::uint64_t savedRevision_ = 0;
  std::uint64_t steps_ = 0;
  std::optional<std::uint64_t> writeDue_;
  std::optional<std::uint64_t> discardAsked_;
};

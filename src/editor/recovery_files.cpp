#include "editor/recovery_files.h"

#include <filesystem>
#include <iostream>

#include "game/game_state.h"
#include "game/world/object_file.h"
#include "game/world/safe_file.h"
#include "game/world/world_image.h"

namespace {

// The positions of the love bird and the memories as the object file holds them, without the
// figure's position in front of them.
std::vector<std::uint8_t> placeBytes() {
  std::vector<std::uint8_t> bytes = objectFileBytes(0.0, 0.0);
  bytes.erase(bytes.begin(), bytes.begin() + 16);
  return bytes;
}

bool exists(const char* path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

void removeFiles() {
  std::error_code ignored;
  std::filesystem::remove(worldRecoveryPath, ignored);
  std::filesystem::remove(objectRecoveryPath, ignored);
}

}  // namespace

bool RecoveryFiles::start(std::uint64_t revision) {
  *this = RecoveryFiles{};
  rememberSaved(revision);
  checkedRevision_ = revision;
  found_ = exists(worldRecoveryPath) || exists(objectRecoveryPath);
  if (found_)
    std::cout << "Unsaved edits found in " << worldRecoveryPath << " and " << objectRecoveryPath
              << ": Ctrl+R loads them" << std::endl;
  return found_;
}

void RecoveryFiles::keep(std::uint64_t revision, double playerX, double playerY) {
  ++steps_;
  if (revision != checkedRevision_) {
    checkedRevision_ = revision;
    unsaved_ = differsFromSaved();
    if (!unsaved_) {
      writeDue_.reset();
      removeOurs();
    } else if (!writeDue_) {
      // Not put off by later changes, so that a long stroke is kept while it is painted.
      writeDue_ = steps_ + recoveryDelay;
    }
  }
  if (writeDue_ && steps_ >= *writeDue_) {
    writeDue_.reset();
    // A failed write is tried again after the same delay.
    if (!write(playerX, playerY)) writeDue_ = steps_ + recoveryDelay;
  }
}

void RecoveryFiles::saved(std::uint64_t revision) {
  if (revision != savedRevision_ || unsaved_) rememberSaved(revision);
  checkedRevision_ = revision;
  unsaved_ = false;
  writeDue_.reset();
  if (found_ || ours_) removeFiles();
  found_ = false;
  ours_ = false;
  failing_ = false;
}

bool RecoveryFiles::recover(double& startX, double& startY) {
  if (!found_) return false;
  // A file that a crash between the two renames left out keeps what is in the editor.
  if (exists(worldRecoveryPath)) loadWorldImage(worldRecoveryPath);
  if (exists(objectRecoveryPath)) loadObjects(startX, startY, objectRecoveryPath);
  found_ = false;
  ours_ = true;
  std::cout << "Unsaved edits loaded from " << worldRecoveryPath << " and " << objectRecoveryPath
            << std::endl;
  return true;
}

void RecoveryFiles::finish(std::uint64_t revision, double playerX, double playerY) {
  if (revision != checkedRevision_) {
    checkedRevision_ = revision;
    unsaved_ = differsFromSaved();
  }
  failing_ = false;
  if (unsaved_)
    write(playerX, playerY);
  else
    removeOurs();
}

bool RecoveryFiles::differsFromSaved() const {
  return gameState.tileMap != savedTiles_ || placeBytes() != savedPlaces_;
}

void RecoveryFiles::rememberSaved(std::uint64_t revision) {
  savedTiles_ = gameState.tileMap;
  savedPlaces_ = placeBytes();
  savedRevision_ = revision;
}

bool RecoveryFiles::write(double playerX, double playerY) {
  if (found_) {
    std::cout << "The unsaved edits of an earlier run are replaced by this run's" << std::endl;
    found_ = false;
  }
  ours_ = true;
  const SaveResult result = replaceFiles({{worldRecoveryPath, worldImageBytes()},
                                          {objectRecoveryPath, objectFileBytes(playerX, playerY)}},
                                         Backup::None);
  if (!result.ok && !failing_)
    std::cout << "Unsaved edits not kept: " << result.message << std::endl;
  failing_ = !result.ok;
  return result.ok;
}

void RecoveryFiles::removeOurs() {
  if (ours_) removeFiles();
  ours_ = false;
}

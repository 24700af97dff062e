#include "editor/recovery_files.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "game/game_state.h"
#include "game/world/object_file.h"
#include "game/world/safe_file.h"
#include "game/world/world_image.h"

namespace {

namespace fs = std::filesystem;

// The positions of the love bird and the memories as the object file holds them, without the
// figure's position in front of them.
std::vector<std::uint8_t> placeBytes() {
  // Any position would do here, as its 16 bytes are cut off next.
  std::vector<std::uint8_t> bytes = objectFileBytes(0.0, 0.0);
  bytes.erase(bytes.begin(), bytes.begin() + 16);
  return bytes;
}

// The reason in a failure's "<file>: <reason>", for the status line, which has no room for the
// file's name as well.
std::string reasonIn(const std::string& failure) {
  const std::size_t colon = failure.find(": ");
  return colon == std::string::npos ? failure : failure.substr(colon + 2);
}

std::string bothFiles(const RecoveryNames& names) {
  return names.world + " and " + names.objects;
}

// Removes both files of a pair; a file a crash left out is no failure. Returns what went wrong,
// naming the file, or nothing.
std::optional<std::string> removePair(const RecoveryNames& names) {
  for (const std::string& path : {names.world, names.objects}) {
    std::error_code error;
    fs::remove(path, error);
    if (error) return path + ": " + error.message();
  }
  return std::nullopt;
}

}  // namespace

bool RecoveryFiles::start(std::uint64_t revision) {
  *this = RecoveryFiles{};
  rememberSaved(revision);
  checkedRevision_ = revision;
  findEarlierPairs();
  for (std::size_t k = 0; k < waiting_.size(); ++k)
    std::cout << (k == 0 ? "Unsaved edits found in " : "Older unsaved edits found in ")
              << bothFiles(waiting_[k].names)
              << (k == 0 ? ": Ctrl+R loads them, Ctrl+Shift+R twice discards them" : "")
              << std::endl;
  if (own_ != recoveryNames(1))
    std::cout << "This run keeps its unsaved edits in " << bothFiles(own_) << std::endl;
  return found();
}

void RecoveryFiles::findEarlierPairs() {
  std::map<int, fs::file_time_type> pairs;
  std::error_code error;
  const fs::path folder = fs::path(worldRecoveryPath).parent_path();
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::optional<int> pair = recoveryPairOf(entry->path().filename().string());
    if (!pair) continue;
    std::error_code noTime;
    const fs::file_time_type written = fs::last_write_time(entry->path(), noTime);
    const auto [known, added] = pairs.try_emplace(*pair, written);
    if (!added) known->second = std::max(known->second, written);
  }
  for (const auto& [pair, written] : pairs) waiting_.push_back({recoveryNames(pair), written});
  std::stable_sort(
      waiting_.begin(), waiting_.end(),
      [](const EarlierPair& a, const EarlierPair& b) { return a.written > b.written; });
  int free = 1;
  while (pairs.contains(free)) ++free;
  own_ = recoveryNames(free);
}

std::optional<std::string> RecoveryFiles::keep(std::uint64_t revision, double playerX,
                                               double playerY) {
  ++steps_;
  catchUp(revision);
  if (!writeDue_ || steps_ < *writeDue_) return std::nullopt;
  writeDue_.reset();
  const bool wasFailing = failing_;
  if (write(playerX, playerY)) return std::nullopt;
  // A failed write is tried again after the same delay.
  writeDue_ = steps_ + recoveryDelay;
  if (wasFailing) return std::nullopt;
  return "Not kept: " + reasonIn(problem_);
}

void RecoveryFiles::beforeSave(std::uint64_t revision, double playerX, double playerY) {
  catchUp(revision);
  if (!unsaved_) return;
  writeDue_.reset();
  if (!write(playerX, playerY)) writeDue_ = steps_ + recoveryDelay;
}

void RecoveryFiles::saved(std::uint64_t revision) {
  if (revision != savedRevision_ || unsaved_) rememberSaved(revision);
  checkedRevision_ = revision;
  unsaved_ = false;
  writeDue_.reset();
  removeOurs();
  removeHeldLoadedPair();
  failing_ = false;
}

RecoveryLoad RecoveryFiles::load() {
  if (waiting_.empty()) {
    std::cout << "No unsaved edits to load" << std::endl;
    return {std::nullopt, "No unsaved edits to load"};
  }
  const RecoveryNames names = waiting_.front().names;
  RecoveryRead read = readRecoveryFiles(names);
  if (!read.edits) {
    std::cout << "Unsaved edits not loaded: " << read.problem << "; the files are left as they are"
              << std::endl;
    return {std::nullopt, "Not loaded: " + read.brief};
  }
  std::cout << "Unsaved edits loaded from " << bothFiles(names) << std::endl;
  waiting_.erase(waiting_.begin());
  loaded_.push_back({names, 0, true});
  discardAsked_.reset();
  return {std::move(read.edits), "Unsaved edits loaded"};
}

void RecoveryFiles::loadedAs(std::uint64_t serial) {
  if (!loaded_.empty()) loaded_.back().serial = serial;
}

void RecoveryFiles::undone(std::uint64_t serial) {
  for (LoadedPair& pair : loaded_)
    if (serial != 0 && pair.serial == serial) pair.inEffect = false;
}

void RecoveryFiles::redone(std::uint64_t serial) {
  for (LoadedPair& pair : loaded_)
    if (serial != 0 && pair.serial == serial) pair.inEffect = true;
}

std::string RecoveryFiles::discard() {
  if (waiting_.empty()) {
    std::cout << "No unsaved edits to discard" << std::endl;
    return "No unsaved edits to discard";
  }
  const RecoveryNames names = waiting_.front().names;
  const bool confirmed = discardAsked_ && steps_ - *discardAsked_ <= discardConfirmSteps;
  if (!confirmed) {
    discardAsked_ = steps_;
    std::cout << "Ctrl+Shift+R again within five seconds discards the unsaved edits in "
              << bothFiles(names) << std::endl;
    return "Ctrl+Shift+R again discards these unsaved edits";
  }
  discardAsked_.reset();
  if (const std::optional<std::string> problem = removePair(names)) {
    std::cout << "Unsaved edits not discarded: " << *problem << std::endl;
    return "Not discarded: " + reasonIn(*problem);
  }
  std::cout << "Unsaved edits in " << bothFiles(names) << " discarded" << std::endl;
  waiting_.erase(waiting_.begin());
  return "Unsaved edits discarded";
}

void RecoveryFiles::finish(std::uint64_t revision, double playerX, double playerY) {
  catchUp(revision);
  failing_ = false;
  bool held = true;
  if (unsaved_)
    held = write(playerX, playerY);
  else
    removeOurs();
  if (held) removeHeldLoadedPair();
}

bool RecoveryFiles::differsFromSaved() const {
  return gameState.tileMap != savedTiles_ || placeBytes() != savedPlaces_;
}

void RecoveryFiles::rememberSaved(std::uint64_t revision) {
  savedTiles_ = gameState.tileMap;
  savedPlaces_ = placeBytes();
  savedRevision_ = revision;
}

void RecoveryFiles::catchUp(std::uint64_t revision) {
  if (revision == checkedRevision_) return;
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

bool RecoveryFiles::write(double playerX, double playerY) {
  ours_ = true;
  const SaveResult result = replaceFiles(
      {{own_.world, worldImageBytes()}, {own_.objects, objectFileBytes(playerX, playerY)}},
      Backup::None);
  if (!result.ok && !failing_)
    std::cout << "Unsaved edits not kept: " << result.message << std::endl;
  failing_ = !result.ok;
  problem_ = result.message;
  return result.ok;
}

void RecoveryFiles::removeOurs() {
  if (ours_) removePair(own_);
  ours_ = false;
}

void RecoveryFiles::removeHeldLoadedPair() {
  const auto held = std::find_if(loaded_.rbegin(), loaded_.rend(),
                                 [](const LoadedPair& pair) { return pair.inEffect; });
  if (held == loaded_.rend() || held->removed) return;
  removePair(held->names);
  held->removed = true;
}

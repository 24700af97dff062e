#include "editor/edit_history.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "level/verdict.h"

namespace {

std::size_t bytesOf(const Edit& edit) {
  return sizeof(Edit) + edit.cells.capacity() * sizeof(CellChange) +
         edit.placements.capacity() * sizeof(PlacementChange);
}

std::size_t bytesOf(const std::deque<Edit>& edits, std::size_t first, std::size_t last) {
  return std::accumulate(edits.begin() + static_cast<std::ptrdiff_t>(first),
                         edits.begin() + static_cast<std::ptrdiff_t>(last), std::size_t{0},
                         [](std::size_t sum, const Edit& edit) { return sum + bytesOf(edit); });
}

}  // namespace

void EditHistory::noteCell(std::size_t cell, std::int32_t before, std::int32_t after) {
  if (before == after) return;
  ++revision_;
  // The map gives the change's index in the open edit, so a cell painted 3 to 5 and then 5 to 7
  // stays one change, 3 to 7.
  const auto [listed, added] = openCells_.try_emplace(cell, open_.cells.size());
  if (added)
    open_.cells.push_back({cell, before, after});
  else
    open_.cells[listed->second].after = after;
}

void EditHistory::notePlacement(int placed, double beforeX, double beforeY, double afterX,
                                double afterY) {
  if (beforeX == afterX && beforeY == afterY) return;
  ++revision_;
  const auto [listed, added] = openPlacements_.try_emplace(placed, open_.placements.size());
  if (added)
    open_.placements.push_back({placed, beforeX, beforeY, afterX, afterY});
  else {
    open_.placements[listed->second].afterX = afterX;
    open_.placements[listed->second].afterY = afterY;
  }
}

void EditHistory::nameEdit(const std::string& madeBy) {
  if (open_.madeBy.empty()) open_.madeBy = madeBy;
}

void EditHistory::closeEdit() {
  if (open_.cells.empty() && open_.placements.empty()) {
    // A name given to an edit that changed nothing belongs to no later one.
    open_.madeBy.clear();
    return;
  }
  // Painted over and back within one stroke is no change.
  std::erase_if(open_.cells,
                [](const CellChange& change) { return change.before == change.after; });
  std::erase_if(open_.placements, [](const PlacementChange& change) {
    return change.beforeX == change.afterX && change.beforeY == change.afterY;
  });
  if (!open_.cells.empty() || !open_.placements.empty()) {
    bytesKept_ -= bytesOf(edits_, done_, edits_.size());
    edits_.erase(edits_.begin() + static_cast<std::ptrdiff_t>(done_), edits_.end());
    open_.cells.shrink_to_fit();
    open_.placements.shrink_to_fit();
    bytesKept_ += bytesOf(open_);
    open_.serial = ++serials_;
    edits_.push_back(std::move(open_));
    while (edits_.size() > capacity || (edits_.size() > 1 && bytesKept_ > byteBudget)) {
      bytesKept_ -= bytesOf(edits_.front());
      edits_.pop_front();
    }
    done_ = edits_.size();
  }
  open_ = {};
  openCells_.clear();
  openPlacements_.clear();
}

const Edit* EditHistory::undo() {
  closeEdit();
  if (done_ == 0) return nullptr;
  ++revision_;
  return &edits_[--done_];
}

const Edit* EditHistory::redo() {
  // If this stores an open edit, the undone edits are dropped and nothing is left to redo.
  closeEdit();
  if (done_ == edits_.size()) return nullptr;
  ++revision_;
  return &edits_[done_++];
}

std::string editText(const Edit& edit) {
  std::vector<std::string> parts;
  if (!edit.cells.empty()) {
    const std::size_t count = edit.cells.size();
    parts.push_back((edit.madeBy.empty() ? "stroke" : edit.madeBy) + " of " +
                    std::to_string(count) + (count == 1 ? " cell" : " cells"));
  }
  std::vector<int> memories;
  bool loveBird = false;
  for (const PlacementChange& change : edit.placements) {
    if (change.placed == loveBirdPlacement)
      loveBird = true;
    else
      memories.push_back(change.placed + 1);
  }
  std::sort(memories.begin(), memories.end());
  if (!memories.empty()) parts.push_back(level::memoriesText(memories));
  if (loveBird) parts.emplace_back("love bird");
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

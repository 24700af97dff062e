#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// What one undo takes back: a stroke of the mouse (a press of a button up to its release, however
// many cells it painted) or a placement (a placing key held, however many steps), or both when
// they overlapped.
struct CellChange {
  std::size_t cell = 0;  // index into the tile map
  std::int32_t before = 0;
  std::int32_t after = 0;
};

// The love bird among the placed objects, after memories 0 to 9.
inline constexpr int loveBirdPlacement = 10;

// A placed object moved: memory 0 to 9, or the love bird as loveBirdPlacement.
struct PlacementChange {
  int placed = 0;
  double beforeX = 0.0;
  double beforeY = 0.0;
  double afterX = 0.0;
  double afterY = 0.0;
};

struct Edit {
  std::vector<CellChange> cells;
  std::vector<PlacementChange> placements;
  // What made the cell changes, as undo and redo name them: "stroke" unless the edit was named.
  std::string madeBy;
  // Which edit of the run this is: 1 for the first one kept, and one more for each after it.
  std::uint64_t serial = 0;
};

// The edits of this run, to step back and forth through. It only keeps account: the editor makes
// each change and applies what undo and redo hand back.
class EditHistory {
 public:
  // Edits kept; the oldest go when one more is made, and while those kept hold more than the
  // budget of bytes, so that large pastes cannot take the machine's memory. The newest edit is
  // kept whatever its size.
  static constexpr std::size_t capacity = 1000;
  static constexpr std::size_t byteBudget = std::size_t{64} << 20;

  // A change made now belongs to the open edit, which the first change opens. A cell or object
  // changed again in the same edit keeps its first before.
  void noteCell(std::size_t cell, std::int32_t before, std::int32_t after);
  void notePlacement(int placed, double beforeX, double beforeY, double afterX, double afterY);

  // Names what makes the open edit's cell changes ("line", "rectangle", "paste"), unless it has
  // a name already: a stroke that began as a line is a line.
  void nameEdit(const std::string& madeBy);

  // Ends the open edit. One that, in the end, changed nothing is dropped; any other drops the
  // edits that were undone before it.
  void closeEdit();

  // The edit to take back, by putting back its befores; null when there is none. Closes the open
  // edit first, so that a stroke still being painted is taken back whole.
  const Edit* undo();
  // The edit to make again, by putting back its afters; null when there is none.
  const Edit* redo();

  // Counts every change noted, undone or redone, so that a watcher can tell when the world
  // changed without comparing it.
  std::uint64_t revision() const { return revision_; }

  // What the kept edits hold, in bytes.
  std::size_t bytesKept() const { return bytesKept_; }

  // The serial of the newest edit in effect; 0 when there is none.
  std::uint64_t lastSerial() const { return done_ == 0 ? 0 : edits_[done_ - 1].serial; }

 private:
  std::deque<Edit> edits_;
  // How many of edits_ are in effect; those after it were undone.
  std::size_t done_ = 0;
  Edit open_;
  // Where each cell and object of the open edit is listed in it.
  std::unordered_map<std::size_t, std::size_t> openCells_;
  std::unordered_map<int, std::size_t> openPlacements_;
  std::uint64_t revision_ = 0;
  std::size_t bytesKept_ = 0;
  std::uint64_t serials_ = 0;
};

// What the edit did, in a few words for the status line: "stroke of 38 cells", "love bird",
// "memories 3 and 5", or all of those it holds, parted by ", ". Memories are numbered 1 to 10.
std::string editText(const Edit& edit);

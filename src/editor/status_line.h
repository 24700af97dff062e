#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/font_sheet.h"
#include "editor/reachability.h"

// What the status line tells, gathered by the editor in each step.
struct StatusFacts {
  // The cell under the pointer, as painting finds it; tile is none outside the world.
  std::int64_t row = 0;
  std::int64_t column = 0;
  std::optional<std::int32_t> tile;
  int brush = 0;
  // The background brush paints only empty cells.
  bool backgroundIntoEmptyOnly = false;
  double playerX = 0.0;
  double playerY = 0.0;
  bool flying = false;
  bool unsaved = false;
};

// How the newest live check stands, as the line tells it.
struct CheckState {
  // The newest verdict; none before the first.
  const level::Verdict* verdict = nullptr;
  // The newest check ended without findings.
  bool failed = false;
  // Steps that the newest check has been under way; 0 when none is.
  int searchingSteps = 0;
};

// The line of text along the bottom of the view that says where the pointer is, what the brush
// and the figure are doing, whether there are unsaved edits, how the last save went, and whether
// the world can be finished. Hidden until H shows it, so that the editor's frame is the plain one
// until the designer asks for more.
class StatusLine {
 public:
  // Steps that a save's outcome stays on the line: three seconds.
  static constexpr int outcomeSteps = 180;
  // A check under way for longer than this, half a second, is said to be still searching in
  // place of the verdict it makes stale.
  static constexpr int overdueSteps = 30;

  // Fresh at start; shown at once only with a notice the designer must not miss.
  void start(bool notice);
  // H: shows or hides the line. Hiding it also dismisses the notice.
  void toggle();
  bool shown() const { return shown_; }
  // The outcome of a save, or of loading unsaved edits, for the next three seconds.
  void report(std::string outcome);
  // One step: keeps the facts and counts the outcome's time down.
  void step(const StatusFacts& facts);

  // The lines, top to bottom. recoveryFound: an earlier run's unsaved edits wait to be loaded.
  std::vector<std::string> lines(bool recoveryFound, const CheckState& check) const;

 private:
  bool shown_ = false;
  bool noticeDismissed_ = false;
  std::string outcome_;
  int outcomeLeft_ = 0;
  StatusFacts facts_;
};

// The line's texts, one by one. Positions show as the console prints them.
std::string positionText(double x, double y);
std::string pointerText(const StatusFacts& facts);
std::string savedText(bool unsaved, const std::string& outcome);
// The verdict's headline, then each of its details on a line of its own.
std::vector<std::string> verdictLines(const level::Verdict& verdict);
std::string stillSearchingText(int steps);
inline constexpr const char* searchFailedText =
    "reachability unknown: the level search could not run";
inline constexpr const char* recoveryNotice =
    "Unsaved edits found: Ctrl+R loads, Ctrl+Shift+R twice discards, H hides";

// Draws the lines along the bottom of the view, the last one lowest, each on a dark band across
// the view, in front of whatever the frame draws after it.
void drawStatusLines(const FontSheet& font, const std::vector<std::string>& lines);

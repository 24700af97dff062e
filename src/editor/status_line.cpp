#include "editor/status_line.h"

#include <array>
#include <cstddef>
#include <sstream>

#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "platform/conversions.h"

namespace {

constexpr int viewWidth = 400;
constexpr int textLeft = 2;

// The tile codes in the designer's words.
constexpr std::array<const char*, 7> tileNames{
    "empty", "background block", "background big block", "background rock", "block", "big block",
    "rock"};

std::string tileName(std::int32_t code) {
  if (code >= 0 && code < static_cast<std::int32_t>(tileNames.size()))
    return tileNames[static_cast<std::size_t>(code)];
  return "tile " + std::to_string(code);
}

}  // namespace

void StatusLine::start(bool notice) {
  *this = StatusLine{};
  shown_ = notice;
}

void StatusLine::toggle() {
  if (shown_) noticeDismissed_ = true;
  shown_ = !shown_;
}

void StatusLine::report(std::string outcome) {
  outcome_ = std::move(outcome);
  outcomeLeft_ = outcomeSteps;
}

void StatusLine::step(const StatusFacts& facts) {
  facts_ = facts;
  if (outcomeLeft_ > 0 && --outcomeLeft_ == 0) outcome_.clear();
}

std::vector<std::string> StatusLine::lines(bool recoveryFound, const CheckState& check) const {
  std::vector<std::string> result;
  if (recoveryFound && !noticeDismissed_) result.emplace_back(recoveryNotice);
  // The place of the live level search's verdict.
  if (check.searchingSteps > overdueSteps) {
    result.push_back(stillSearchingText(check.searchingSteps));
  } else if (check.verdict) {
    const std::vector<std::string> verdict = verdictLines(*check.verdict);
    result.insert(result.end(), verdict.begin(), verdict.end());
  } else if (check.failed) {
    result.emplace_back(searchFailedText);
  }
  result.push_back(savedText(facts_.unsaved, outcome_));
  result.push_back(pointerText(facts_));
  return result;
}

std::string positionText(double x, double y) {
  // The stream's own format, six significant digits, like the figure's position on Tab.
  std::ostringstream text;
  text << x << ", " << y;
  return text.str();
}

std::string pointerText(const StatusFacts& facts) {
  std::string text = "row " + std::to_string(facts.row) + " column " +
                     std::to_string(facts.column) + ": " +
                     (facts.tile ? tileName(*facts.tile) : "outside the world");
  text += " | brush " + tileName(facts.brush);
  if (facts.backgroundIntoEmptyOnly) text += ", background into empty cells only";
  text += std::string(facts.flying ? " | flying at " : " | walking at ") +
          positionText(facts.playerX, facts.playerY);
  return text;
}

std::string savedText(bool unsaved, const std::string& outcome) {
  std::string text = unsaved ? "unsaved edits" : "no unsaved edits";
  if (!outcome.empty()) text += " | " + outcome;
  return text;
}

std::vector<std::string> verdictLines(const level::Verdict& verdict) {
  std::vector<std::string> lines{level::verdictHeadline(verdict)};
  const std::vector<std::string> details = level::verdictDetails(verdict);
  lines.insert(lines.end(), details.begin(), details.end());
  return lines;
}

std::string stillSearchingText(int steps) {
  return "still searching the edited world (" + std::to_string((steps + 59) / 60) + " s)";
}

void drawStatusLines(const FontSheet& font, const std::vector<std::string>& lines) {
  const int count = static_cast<int>(lines.size());
  for (int k = 0; k < count; ++k)
    drawText(font, textLeft, (count - 1 - k) * font::frameHeight,
             lines[static_cast<std::size_t>(k)]);
  // Behind the letters, which are drawn first and so keep their pixels.
  for (int k = 0; k < count; ++k)
    for (int x = 0; x < viewWidth; x += font::frameWidth)
      renderer().drawFrame(font.sheet, x, k * font::frameHeight, font::bandFrame, false);
}

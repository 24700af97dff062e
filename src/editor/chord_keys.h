#pragma once

#include <array>

#include "game/controls.h"

// The editor's Control chords (Ctrl+Z, Ctrl+S and the rest). A chord acts on a letter's fresh
// press while Control is down, once for each press, and the letter then belongs to its command
// until it is let go, also when Control goes first: Ctrl+Z does not also jump, Ctrl+S does not
// go on saving as S does. A letter already held when Control goes down keeps its meaning for
// play and for the editor while Control is held and let go: A's 3 x 3 brush goes on painting, and
// a held Z is no undo.
//
// A letter's press is seen when it is first read down, by a chord, by play or by the step, so the
// story, which runs no editor step, keeps the same rule for the letters it reads. Read from the
// main thread only: the search's processes hold no chords.
class ChordKeys final : public CommandLetters {
 public:
  // Whether the letter was pressed with Control and its command has not been asked for yet: true
  // once for each such press.
  bool pressed(int letter);
  bool taken(int letter) const override;
  // At the end of each editor step: reads every letter, so that a letter held before Control
  // went down counts as held even where nothing else read it.
  void step();

 private:
  struct Letter {
    bool down = false;
    bool taken = false;
    bool due = false;
  };
  Letter& look(int letter) const;

  static constexpr int letters = 26;
  mutable std::array<Letter, letters> letters_{};
};

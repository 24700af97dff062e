#pragma once

// One row of the editor's keys: what the designer presses, and what it does, in a few words.
struct EditorKey {
  const char* keys;
  const char* does;
};

// Every key, button and chord of the editor, in the order its help lists them. The help over the
// view draws this table, and the tests hold the README's editor section and the manual page to
// it: a key the editor gains goes in here, then into those two.
inline constexpr EditorKey editorKeys[] = {
    {"arrows", "fly; walk after Tab"},
    {"A", "fly slowly; brush 3 x 3"},
    {"Tab", "fly or walk"},
    {"Z", "jump while walking"},
    {"Home", "fly to the saved start"},
    {"1, 2, 3", "brush: block, big, rock"},
    {"0", "brush: empty"},
    {"left button", "paint the brush"},
    {"middle button", "paint its background"},
    {"right button", "erase"},
    {"Shift+click", "line from the last cell"},
    {"Ctrl+drag", "fill a rectangle"},
    {"Ctrl+Shift+drag", "select a rectangle"},
    {"Ctrl+C", "copy the selection"},
    {"Ctrl+V", "paste at the pointer"},
    {"P", "pick the tile as brush"},
    {"E", "paint empty cells only"},
    {"F1 to F10", "put memory 1 to 10"},
    {"B", "put the love bird"},
    {"wheel, -, =", "zoom out and in"},
    {"click far out", "fly there"},
    {"W", "shade the reachable"},
    {"S", "save, while held"},
    {"Ctrl+S", "save once"},
    {"Ctrl+Z", "undo"},
    {"Ctrl+Y", "redo"},
    {"Ctrl+Shift+Z", "redo"},
    {"Ctrl+R", "load unsaved edits"},
    {"Ctrl+Shift+R", "twice: drop them"},
    {"H", "status line"},
    {"F12, ?", "these keys"},
    {"M", "mute"},
    {"Escape", "quit"},
};

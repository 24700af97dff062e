#pragma once

#include <optional>
#include <string>

// The window, keyboard, mouse and clock, behind an interface so that the game logic runs the
// same against the real window and against a scripted stand-in in the tests.

namespace key {
// Key numbers as the window library numbers keys: by their place on a US keyboard. The arrows,
// Tab, Escape, the F keys and the keypad are read at that place; a letter, a digit, '-' or '='
// names the key that prints it on the keyboard's layout, wherever that key is
// (platform/key_layout.h).
inline constexpr int Escape = 256;
inline constexpr int Tab = 258;
inline constexpr int Right = 262;
inline constexpr int Left = 263;
inline constexpr int Down = 264;
inline constexpr int Up = 265;
inline constexpr int F1 = 290;  // F1 to F10 are F1 + 0 to F1 + 9
inline constexpr int LeftShift = 340;
inline constexpr int LeftControl = 341;
inline constexpr int RightShift = 344;
inline constexpr int RightControl = 345;
inline constexpr int Home = 268;
inline constexpr int F11 = 300;
inline constexpr int F12 = 301;
inline constexpr int KeypadSubtract = 333;
inline constexpr int KeypadAdd = 334;
inline constexpr int Minus = '-';
inline constexpr int Equal = '=';
inline constexpr int A = 'A';
inline constexpr int B = 'B';
inline constexpr int C = 'C';
inline constexpr int E = 'E';
inline constexpr int H = 'H';
inline constexpr int M = 'M';
inline constexpr int P = 'P';
inline constexpr int R = 'R';
inline constexpr int S = 'S';
inline constexpr int V = 'V';
inline constexpr int W = 'W';
inline constexpr int Y = 'Y';
inline constexpr int Z = 'Z';
inline constexpr int Digit0 = '0';
// The key that types '?' on the keyboard's layout, with Shift where it needs it; the window
// library has no number of its own for it (platform/typed_key.h).
inline constexpr int QuestionMark = '?';
}  // namespace key

namespace mouse {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
inline constexpr int Middle = 2;
}  // namespace mouse

enum class DisplayMode { Window, FullScreen };

// The size of the window's drawing area in pixels.
struct FramebufferSize {
  int width = 0;
  int height = 0;
};

// Window pixels, origin at the top left, y downward.
struct MousePosition {
  int x = 0;
  int y = 0;
};

// The first connected gamepad, as far as the game reads it. Buttons are named by their place on
// the pad, since the letters printed on them differ from make to make.
struct GamepadState {
  bool connected = false;
  // The left stick, each axis from -1 to 1: x grows to the right and y upward, like the world.
  double stickX = 0.0;
  double stickY = 0.0;
  bool south = false;  // the lowest of the four face buttons
  bool leftShoulder = false;
  bool rightShoulder = false;
  bool padLeft = false;  // the directional pad
  bool padRight = false;
  bool padUp = false;
  bool padDown = false;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Opens the display titled "Vornhale" with swap interval 1: an 800 x 600 window, or the whole
  // primary monitor at the video mode it already has. Returns why it could not be opened, in the
  // window library's words, or nothing when it is open.
  virtual std::optional<std::string> openDisplay(DisplayMode mode) = 0;
  // Switches an open display between the full screen and the 800 x 600 window.
  virtual void toggleFullScreen() = 0;
  virtual FramebufferSize framebufferSize() = 0;
  // False once the window has been closed, or once the program has been asked to stop (SIGTERM,
  // SIGINT, SIGHUP, SIGQUIT), so that the loop ends as after Escape.
  virtual bool windowOpen() = 0;
  virtual bool keyDown(int key) = 0;
  // Whether the button is down, or went down during the last event pass: a click pressed and
  // released between two frames still counts as down in the steps after it.
  virtual bool mouseButtonDown(int button) = 0;
  virtual MousePosition mousePosition() = 0;
  // How far the mouse wheel has turned since the last call, in notches (a touchpad gives parts
  // of one): positive away from the user, negative toward. A platform without one reports 0.
  virtual double takeWheelTurn() { return 0.0; }
  // A platform without gamepads reports none connected.
  virtual GamepadState gamepad() { return {}; }
  virtual double time() = 0;
  virtual void setTime(double seconds) = 0;
  virtual void sleep(double seconds) = 0;
  // Takes in the window's pending events: keys, buttons, the gamepad, closing, resizing.
  virtual void pollEvents() = 0;
  // Shows the drawn frame and takes in the window's pending events.
  virtual void swapBuffers() = 0;
  virtual void terminate() = 0;
};

// The platform the game talks to; the program or a test installs one before anything runs.
Platform& platform();
void usePlatform(Platform& platform);

inline bool keyDown(int key) {
  return platform().keyDown(key);
}

#include "platform/web_platform.h"

#include <GLFW/glfw3.h>
#include <emscripten/html5.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/conversions.h"
#include "platform/glfw_key_codes.h"
#include "platform/glfw_typed_key.h"

// The page's touch controls, in packaging/web/touch-link.js.
extern "C" {
// Names the key that a control of the page holds.
void webTouchBind(const char* control, int key);
// Whether a finger holds the control of the key (1) or not (0).
int webTouchHolds(int key);
}

namespace {

// The view is 400 x 300 units; the game reads the mouse in the pixels of its 800 x 600 display.
constexpr int viewWidth = 400;
constexpr int viewHeight = 300;
constexpr int displayWidth = 800;

// The buttons and axes of the browser's standard gamepad layout.
constexpr int southButton = 0;
constexpr int leftShoulderButton = 4;
constexpr int rightShoulderButton = 5;
constexpr int padUpButton = 12;
constexpr int padDownButton = 13;
constexpr int padLeftButton = 14;
constexpr int padRightButton = 15;
constexpr int stickXAxis = 0;
constexpr int stickYAxis = 1;

// The page's touch controls, by their names on the page, and the keys they hold.
constexpr std::array<std::pair<const char*, int>, 4> touchControls{{
    {"Left", key::Left},
    {"Right", key::Right},
    {"Jump", key::Z},
    {"Slowly", key::A},
}};

GLFWwindow* window = nullptr;
// The drawing buffer's pixels to a view unit.
int canvasPixelsPerUnit = 1;

// As on the desktop: the buttons that went down since the last pass, and the wheel's turn not
// yet taken.
std::array<bool, GLFW_MOUSE_BUTTON_LAST + 1> buttonsPressed{};
double wheelTurn = 0.0;

void notePress(GLFWwindow*, int button, int action, int) {
  if (action == GLFW_PRESS && button >= 0 && button <= GLFW_MOUSE_BUTTON_LAST)
    buttonsPressed[static_cast<std::size_t>(button)] = true;
}

// A mouse's notch scrolls the page by about 100 pixels or 3 lines, downward for a turn toward
// the user; a touchpad sends parts of that. An event of half a notch or more, as some browsers
// send for one notch, counts as one.
EM_BOOL noteWheel(int, const EmscriptenWheelEvent* event, void*) {
  double notches = 0.0;
  switch (event->deltaMode) {
    case DOM_DELTA_PIXEL:
      notches = -event->deltaY / 100.0;
      break;
    case DOM_DELTA_LINE:
      notches = -event->deltaY / 3.0;
      break;
    default:
      notches = -event->deltaY;
      break;
  }
  if (notches <= -0.5 && notches > -1.0) notches = -1.0;
  if (notches >= 0.5 && notches < 1.0) notches = 1.0;
  wheelTurn += notches;
  // Handled: the page behind the view does not scroll.
  return EM_TRUE;
}

// As on the desktop, the pad stays the same through every step of a pass.
GamepadState pad;

// The first connected pad that the browser lays out in its standard form; others are read by
// buttons whose meaning differs from pad to pad, so they are left alone.
GamepadState readGamepad() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return {};
  const int count = emscripten_get_num_gamepads();
  for (int index = 0; index < count; ++index) {
    EmscriptenGamepadEvent state{};
    if (emscripten_get_gamepad_status(index, &state) != EMSCRIPTEN_RESULT_SUCCESS) continue;
    if (state.connected == 0 || std::strcmp(state.mapping, "standard") != 0) continue;
    if (state.numButtons <= padRightButton || state.numAxes <= stickYAxis) continue;
    const auto held = [&state](int button) { return state.digitalButton[button] != 0; };
    GamepadState found;
    found.connected = true;
    found.stickX = state.axis[stickXAxis];
    // The browser's stick y grows downward.
    found.stickY = -state.axis[stickYAxis];
    found.south = held(southButton);
    found.leftShoulder = held(leftShoulderButton);
    found.rightShoulder = held(rightShoulderButton);
    found.padLeft = held(padLeftButton);
    found.padRight = held(padRightButton);
    found.padUp = held(padUpButton);
    found.padDown = held(padDownButton);
    return found;
  }
  return {};
}

}  // namespace

// The page has no window to open or to make full screen: the canvas is always there, and the
// page itself takes it to full screen, scaled by whole pixels. At two pixels a unit the view is
// drawn straight into the canvas, which then needs alpha of its own for the front-to-back rule;
// what nothing covers is left at alpha 0, where the canvas's black background shows.
std::optional<std::string> WebPlatform::openDisplay(DisplayMode) {
  if (glfwInit() != GLFW_TRUE) return "the page's window library did not start";
  glfwWindowHint(GLFW_SAMPLES, 0);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  window = glfwCreateWindow(viewWidth, viewHeight, "Vornhale", nullptr, nullptr);
  if (window == nullptr) return "the browser gave the page no WebGL 2 context";
  glfwMakeContextCurrent(window);
  glfwSetMouseButtonCallback(window, notePress);
  watchQuestionMarkKey(window);
  emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE, noteWheel);
  // The browser paces the loop by its animation frames, so there is no swap interval to set.
  canvasPixelsPerUnit = 1;
  fitCanvas();
  glViewport(0, 0, viewWidth * canvasPixelsPerUnit, viewHeight * canvasPixelsPerUnit);
  for (const auto& [control, key] : touchControls) webTouchBind(control, key);
  return std::nullopt;
}

void WebPlatform::fitCanvas() {
  if (window == nullptr) return;
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
      EMSCRIPTEN_RESULT_SUCCESS)
    return;
  // The page shows a view unit as a whole number of screen pixels.
  const long screenPixelsPerUnit =
      std::lround(cssWidth * emscripten_get_device_pixel_ratio() / viewWidth);
  const int wanted = screenPixelsPerUnit > 0 && screenPixelsPerUnit % 2 == 0 ? 2 : 1;
  if (wanted == canvasPixelsPerUnit) return;
  // Straight to the canvas: the window library's own call takes a size equal to the screen's for a
  // wish for full screen.
  if (emscripten_set_canvas_element_size("#canvas", viewWidth * wanted, viewHeight * wanted) ==
      EMSCRIPTEN_RESULT_SUCCESS)
    canvasPixelsPerUnit = wanted;
}

// F11 and the page's button reach the page's own handler, which alone may ask the browser for
// full screen: the browser grants it only inside the handler of a key or a click.
void WebPlatform::toggleFullScreen() {}

FramebufferSize WebPlatform::framebufferSize() {
  if (window == nullptr) return {};
  return {viewWidth * canvasPixelsPerUnit, viewHeight * canvasPixelsPerUnit};
}

bool WebPlatform::windowOpen() {
  return window != nullptr;
}

// The browser numbers a letter or digit key by what the keyboard's layout prints on it, which
// is how the game names those keys. A finger on one of the page's touch controls holds its key
// as the keyboard would, so the game cannot tell the two apart.
bool WebPlatform::keyDown(int key) {
  if (window == nullptr) return false;
  if (key == key::QuestionMark) return questionMarkDown(window);
  return glfwGetKey(window, key) == GLFW_PRESS || webTouchHolds(key) != 0;
}

bool WebPlatform::mouseButtonDown(int button) {
  if (window == nullptr || button < 0 || button > GLFW_MOUSE_BUTTON_LAST) return false;
  return buttonsPressed[static_cast<std::size_t>(button)] ||
         glfwGetMouseButton(window, button) == GLFW_PRESS;
}

// The cursor in the pixels of the canvas's drawing buffer, whatever the page scales it to, made
// display pixels.
MousePosition WebPlatform::mousePosition() {
  if (window == nullptr) return {};
  double x = 0.0;
  double y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  const double displayPixelsPerCanvasPixel =
      static_cast<double>(displayWidth) / (viewWidth * canvasPixelsPerUnit);
  return {truncToInt(x * displayPixelsPerCanvasPixel), truncToInt(y * displayPixelsPerCanvasPixel)};
}

double WebPlatform::takeWheelTurn() {
  return std::exchange(wheelTurn, 0.0);
}

GamepadState WebPlatform::gamepad() {
  return pad;
}

double WebPlatform::time() {
  return glfwGetTime();
}

void WebPlatform::setTime(double seconds) {
  glfwSetTime(seconds);
}

// A page cannot block; the next animation frame comes by itself.
void WebPlatform::sleep(double) {}

// The browser delivers the keys and the mouse between animation frames by itself, after this
// pass; only the pad is read.
void WebPlatform::pollEvents() {
  buttonsPressed = {};
  pad = window != nullptr ? readGamepad() : GamepadState{};
}

// The browser shows what was drawn when the animation frame ends.
void WebPlatform::swapBuffers() {
  pollEvents();
}

void WebPlatform::terminate() {
  glfwTerminate();
  window = nullptr;
  pad = {};
  buttonsPressed = {};
  wheelTurn = 0.0;
}

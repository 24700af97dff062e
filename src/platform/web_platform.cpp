#include "platform/web_platform.h"

#include <GLFW/glfw3.h>
#include <emscripten/html5.h>

#include <array>
#include <cstring>
#include <utility>

#include "platform/conversions.h"

// The page's touch controls, in packaging/web/touch-link.js.
extern "C" {
// Names the key that a control of the page holds.
void webTouchBind(const char* control, int key);
// Whether a finger holds the control of the key (1) or not (0).
int webTouchHolds(int key);
}

namespace {

static_assert(key::Escape == GLFW_KEY_ESCAPE);
static_assert(key::Tab == GLFW_KEY_TAB);
static_assert(key::Right == GLFW_KEY_RIGHT);
static_assert(key::Left == GLFW_KEY_LEFT);
static_assert(key::Down == GLFW_KEY_DOWN);
static_assert(key::Up == GLFW_KEY_UP);
static_assert(key::F1 == GLFW_KEY_F1 && key::F1 + 9 == GLFW_KEY_F10);
static_assert(key::A == GLFW_KEY_A && key::B == GLFW_KEY_B && key::S == GLFW_KEY_S &&
              key::M == GLFW_KEY_M && key::Z == GLFW_KEY_Z && key::Digit0 == GLFW_KEY_0);
static_assert(mouse::Left == GLFW_MOUSE_BUTTON_LEFT && mouse::Right == GLFW_MOUSE_BUTTON_RIGHT &&
              mouse::Middle == GLFW_MOUSE_BUTTON_MIDDLE);

// The canvas's drawing buffer: the 400 x 300 view, one pixel a unit.
constexpr int viewWidth = 400;
constexpr int viewHeight = 300;
// The game reads the mouse in the pixels of its 800 x 600 display.
constexpr double displayPixelsPerUnit = 2.0;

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
// page itself takes it to full screen, scaled by whole pixels. The view is drawn into a target of
// its own and then shown on the canvas whole, so the canvas needs no alpha of its own, and the
// page behind it can never show through.
std::optional<std::string> WebPlatform::openDisplay(DisplayMode) {
  if (glfwInit() != GLFW_TRUE) return "the page's window library did not start";
  glfwWindowHint(GLFW_SAMPLES, 0);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  window = glfwCreateWindow(viewWidth, viewHeight, "Vornhale", nullptr, nullptr);
  if (window == nullptr) return "the browser gave the page no WebGL 2 context";
  glfwMakeContextCurrent(window);
  // The browser paces the loop by its animation frames, so there is no swap interval to set.
  glViewport(0, 0, viewWidth, viewHeight);
  for (const auto& [control, key] : touchControls) webTouchBind(control, key);
  return std::nullopt;
}

// F11 and the page's button reach the page's own handler, which alone may ask the browser for
// full screen: the browser grants it only inside the handler of a key or a click.
void WebPlatform::toggleFullScreen() {}

FramebufferSize WebPlatform::framebufferSize() {
  return window != nullptr ? FramebufferSize{viewWidth, viewHeight} : FramebufferSize{};
}

bool WebPlatform::windowOpen() {
  return window != nullptr;
}

// The browser numbers a letter or digit key by what the keyboard's layout prints on it, which
// is how the game names those keys. A finger on one of the page's touch controls holds its key
// as the keyboard would, so the game cannot tell the two apart.
bool WebPlatform::keyDown(int key) {
  return window != nullptr && (glfwGetKey(window, key) == GLFW_PRESS || webTouchHolds(key) != 0);
}

bool WebPlatform::mouseButtonDown(int button) {
  return window != nullptr && glfwGetMouseButton(window, button) == GLFW_PRESS;
}

// The cursor in the pixels of the canvas's drawing buffer, whatever the page scales it to, made
// display pixels.
MousePosition WebPlatform::mousePosition() {
  if (window == nullptr) return {};
  double x = 0.0;
  double y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  return {truncToInt(x * displayPixelsPerUnit), truncToInt(y * displayPixelsPerUnit)};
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

// The browser delivers the keys and the mouse between animation frames by itself; only the pad
// is read.
void WebPlatform::pollEvents() {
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
}

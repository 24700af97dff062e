#include "platform/glfw_platform.h"

#include <GLFW/glfw3.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/conversions.h"
#include "platform/glfw_key_codes.h"
#include "platform/glfw_typed_key.h"
#include "platform/key_layout.h"

namespace {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;

// The one window of the program; null before it opens, when it failed to open, and after
// terminate.
GLFWwindow* window = nullptr;

// The window's drawing area as the last event pass found it, so that a frame need not ask the
// display server.
FramebufferSize framebuffer;

// The gamepad as the last swap's event pass found it: like the keys, it stays the same through
// every step of a pass, and the devices are read once a frame rather than at every query.
GamepadState pad;

// Where the letter and digit keys are, as the last swap's event pass found them. The library
// tells of no change of layout, but names the keys by the layout in use; reading those names
// after every event pass takes a few microseconds and follows a layout switched at any time.
KeyLayout layout;

// The mouse buttons that went down during the last event pass, so that a click released again
// before the frame's steps still counts; and the wheel's turn not yet taken.
std::array<bool, GLFW_MOUSE_BUTTON_LAST + 1> buttonsPressed{};
double wheelTurn = 0.0;

void notePress(GLFWwindow*, int button, int action, int) {
  if (action == GLFW_PRESS && button >= 0 && button <= GLFW_MOUSE_BUTTON_LAST)
    buttonsPressed[static_cast<std::size_t>(button)] = true;
}

// The library's y offset is in notches, positive for a turn away from the user.
void noteWheel(GLFWwindow*, double, double yOffset) {
  wheelTurn += yOffset;
}

// The stop signal that arrived, or 0. A handler may only store into a sig_atomic_t.
volatile std::sig_atomic_t stopSignalSeen = 0;

void noteStopSignal(int signal) {
  stopSignalSeen = signal;
}

void keepFramebufferSize(GLFWwindow*, int width, int height) {
  framebuffer = {width, height};
}

void readFramebufferSize() {
  glfwGetFramebufferSize(window, &framebuffer.width, &framebuffer.height);
}

// The window library's description of its last error, without the space it may end in.
std::string lastError() {
  const char* description = nullptr;
  glfwGetError(&description);
  std::string reason = description != nullptr ? description : "no reason given";
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason;
}

// What every key of the main block prints now. A position that this keyboard lacks is skipped:
// the library reports asking for its name as an error.
KeyLayout readLayout() {
  return layoutOfNames([](int position) -> const char* {
    return glfwGetKeyScancode(position) < 0 ? nullptr : glfwGetKeyName(position, 0);
  });
}

// The first connected gamepad as it is now.
GamepadState readGamepad() {
  for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
    GLFWgamepadstate state{};
    if (glfwJoystickIsGamepad(joystick) != GLFW_TRUE ||
        glfwGetGamepadState(joystick, &state) != GLFW_TRUE)
      continue;
    const auto held = [&state](int button) { return state.buttons[button] == GLFW_PRESS; };
    GamepadState found;
    found.connected = true;
    found.stickX = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    // The library's stick y grows downward.
    found.stickY = -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    found.south = held(GLFW_GAMEPAD_BUTTON_A);
    found.leftShoulder = held(GLFW_GAMEPAD_BUTTON_LEFT_BUMPER);
    found.rightShoulder = held(GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER);
    found.padLeft = held(GLFW_GAMEPAD_BUTTON_DPAD_LEFT);
    found.padRight = held(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    found.padUp = held(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    found.padDown = held(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    return found;
  }
  return {};
}

// Mesa's software rasteriser wakes one thread for every processor the program may use, twice a
// frame (the view, then the window). Four kept 60 frames a second on screens up to 2560 x 1440
// for a fifth less processor time than sixteen; GPU drivers do not read the setting, and a
// count the player set stays.
void limitRasteriserThreads() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return;
  setenv("LP_NUM_THREADS", std::to_string(std::clamp(CPU_COUNT(&usable), 1, 4)).c_str(), 0);
}

}  // namespace

GlfwPlatform::GlfwPlatform() {
  // Once only: a second signal, for a program that does not get back to its loop, ends it at once.
  // A save that the signal interrupts goes on as if nothing had happened.
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  // SIGHUP comes when the terminal the program was started from closes, SIGQUIT from Ctrl+\ in
  // it: each ends the program as Escape would, as SIGTERM and Ctrl+C do.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

int GlfwPlatform::stopSignal() const {
  return stopSignalSeen;
}

std::optional<std::string> GlfwPlatform::openDisplay(DisplayMode mode) {
  limitRasteriserThreads();
  if (glfwInit() != GLFW_TRUE) return lastError();
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  glfwWindowHint(GLFW_SAMPLES, 0);
  // Only a view drawn straight into the window needs destination alpha, for the front-to-back
  // rule; whether it will be is known only once the context exists.
  glfwWindowHint(GLFW_ALPHA_BITS, 1);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  GLFWmonitor* const monitor = mode == DisplayMode::FullScreen ? glfwGetPrimaryMonitor() : nullptr;
  const GLFWvidmode* const videoMode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  if (videoMode != nullptr) {
    // A full-screen window of exactly the monitor's current mode leaves the mode as it is: the
    // desktop and the other monitors are not rearranged, and the panel shows its own pixels.
    glfwWindowHint(GLFW_RED_BITS, videoMode->redBits);
    glfwWindowHint(GLFW_GREEN_BITS, videoMode->greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, videoMode->blueBits);
    glfwWindowHint(GLFW_REFRESH_RATE, videoMode->refreshRate);
    window = glfwCreateWindow(videoMode->width, videoMode->height, "Vornhale", monitor, nullptr);
  } else {
    window = glfwCreateWindow(windowWidth, windowHeight, "Vornhale", nullptr, nullptr);
  }
  if (window == nullptr) return lastError();
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  readFramebufferSize();
  glfwSetFramebufferSizeCallback(window, keepFramebufferSize);
  glfwSetMouseButtonCallback(window, notePress);
  glfwSetScrollCallback(window, noteWheel);
  watchQuestionMarkKey(window);
  layout = readLayout();
  // A key held since before the window opened shows only from the second event pass after the
  // opening on: this one takes in the opening's own events, so that the next one can tell.
  glfwPollEvents();
  return std::nullopt;
}

void GlfwPlatform::toggleFullScreen() {
  if (window == nullptr) return;
  if (GLFWmonitor* const current = glfwGetWindowMonitor(window); current != nullptr) {
    // The window opens in the middle of the monitor the full screen was on.
    int left = 0;
    int top = 0;
    glfwGetMonitorPos(current, &left, &top);
    const GLFWvidmode* const videoMode = glfwGetVideoMode(current);
    if (videoMode != nullptr) {
      left += std::max(0, (videoMode->width - windowWidth) / 2);
      top += std::max(0, (videoMode->height - windowHeight) / 2);
    }
    glfwSetWindowMonitor(window, nullptr, left, top, windowWidth, windowHeight, GLFW_DONT_CARE);
  } else {
    GLFWmonitor* const monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* const videoMode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (videoMode == nullptr) return;
    glfwSetWindowMonitor(window, monitor, 0, 0, videoMode->width, videoMode->height,
                         videoMode->refreshRate);
  }
  readFramebufferSize();
}

FramebufferSize GlfwPlatform::framebufferSize() {
  return window != nullptr ? framebuffer : FramebufferSize{};
}

bool GlfwPlatform::windowOpen() {
  return stopSignalSeen == 0 && window != nullptr && glfwWindowShouldClose(window) == GLFW_FALSE;
}

bool GlfwPlatform::keyDown(int key) {
  if (window == nullptr) return false;
  if (key == key::QuestionMark) return questionMarkDown(window);
  return glfwGetKey(window, layout.position(key)) == GLFW_PRESS;
}

bool GlfwPlatform::mouseButtonDown(int button) {
  if (window == nullptr || button < 0 || button > GLFW_MOUSE_BUTTON_LAST) return false;
  return buttonsPressed[static_cast<std::size_t>(button)] ||
         glfwGetMouseButton(window, button) == GLFW_PRESS;
}

MousePosition GlfwPlatform::mousePosition() {
  if (window == nullptr) return {};
  double x = 0.0;
  double y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  return {truncToInt(x), truncToInt(y)};
}

double GlfwPlatform::takeWheelTurn() {
  return std::exchange(wheelTurn, 0.0);
}

GamepadState GlfwPlatform::gamepad() {
  return pad;
}

double GlfwPlatform::time() {
  return glfwGetTime();
}

void GlfwPlatform::setTime(double seconds) {
  glfwSetTime(seconds);
}

void GlfwPlatform::sleep(double seconds) {
  if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void GlfwPlatform::pollEvents() {
  buttonsPressed = {};
  glfwPollEvents();
  pad = window != nullptr ? readGamepad() : GamepadState{};
  layout = window != nullptr ? readLayout() : KeyLayout{};
}

void GlfwPlatform::swapBuffers() {
  if (window != nullptr) glfwSwapBuffers(window);
  pollEvents();
}

void GlfwPlatform::terminate() {
  glfwTerminate();
  window = nullptr;
  framebuffer = {};
  pad = {};
  layout = {};
  buttonsPressed = {};
  wheelTurn = 0.0;
}

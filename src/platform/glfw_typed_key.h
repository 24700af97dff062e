#pragma once

// The '?' key read through the window library, the same for both backends that read keys
// through it: the desktop's GLFW and the browser's.

#include <GLFW/glfw3.h>

#include "platform/typed_key.h"

// The key that types '?', as the window's key and character events have shown it.
inline TypedKey& questionMarkKey() {
  static TypedKey key{GLFW_KEY_SLASH, '?'};
  return key;
}

// Follows the window's key and character events from now on, to learn the '?' key.
inline void watchQuestionMarkKey(GLFWwindow* window) {
  glfwSetKeyCallback(window, [](GLFWwindow*, int key, int, int action, int mods) {
    if (action == GLFW_PRESS) questionMarkKey().pressed(key, (mods & GLFW_MOD_SHIFT) != 0);
  });
  glfwSetCharCallback(window,
                      [](GLFWwindow*, unsigned character) { questionMarkKey().typed(character); });
}

// Whether the key that types '?' is down, with Shift where it takes Shift.
inline bool questionMarkDown(GLFWwindow* window) {
  const TypedKey& key = questionMarkKey();
  const bool shift = glfwGetKey(window, GLFW_KEY_LEFT_SHIFT) == GLFW_PRESS ||
                     glfwGetKey(window, GLFW_KEY_RIGHT_SHIFT) == GLFW_PRESS;
  return glfwGetKey(window, key.position()) == GLFW_PRESS && (shift || !key.needsShift());
}

#pragma once

// The game's key and button numbers checked against the window library's, once for both
// backends that read keys through it: the desktop's GLFW and the browser's. Every name in the
// key and mouse namespaces has its line here.

#include <GLFW/glfw3.h>

#include "platform/key_layout.h"
#include "platform/platform.h"

static_assert(key::Escape == GLFW_KEY_ESCAPE);
static_assert(key::Tab == GLFW_KEY_TAB);
static_assert(key::Right == GLFW_KEY_RIGHT);
static_assert(key::Left == GLFW_KEY_LEFT);
static_assert(key::Down == GLFW_KEY_DOWN);
static_assert(key::Up == GLFW_KEY_UP);
static_assert(key::F1 == GLFW_KEY_F1 && key::F1 + 9 == GLFW_KEY_F10);
static_assert(key::Home == GLFW_KEY_HOME);
static_assert(key::F11 == GLFW_KEY_F11);
static_assert(key::F12 == GLFW_KEY_F12);
static_assert(key::KeypadSubtract == GLFW_KEY_KP_SUBTRACT);
static_assert(key::KeypadAdd == GLFW_KEY_KP_ADD);
static_assert(key::Minus == GLFW_KEY_MINUS);
static_assert(key::Equal == GLFW_KEY_EQUAL);
static_assert(key::LeftShift == GLFW_KEY_LEFT_SHIFT);
static_assert(key::LeftControl == GLFW_KEY_LEFT_CONTROL);
static_assert(key::RightShift == GLFW_KEY_RIGHT_SHIFT);
static_assert(key::RightControl == GLFW_KEY_RIGHT_CONTROL);
static_assert(key::A == GLFW_KEY_A);
static_assert(key::B == GLFW_KEY_B);
static_assert(key::C == GLFW_KEY_C);
static_assert(key::E == GLFW_KEY_E);
static_assert(key::H == GLFW_KEY_H);
static_assert(key::M == GLFW_KEY_M);
static_assert(key::P == GLFW_KEY_P);
static_assert(key::R == GLFW_KEY_R);
static_assert(key::S == GLFW_KEY_S);
static_assert(key::V == GLFW_KEY_V);
static_assert(key::W == GLFW_KEY_W);
static_assert(key::Y == GLFW_KEY_Y);
static_assert(key::Z == GLFW_KEY_Z);
static_assert(key::Digit0 == GLFW_KEY_0);
// No key of the library's: the backends read it through platform/typed_key.h, at first at
// Shift and '/'.
static_assert(key::QuestionMark > GLFW_KEY_EQUAL && key::QuestionMark < GLFW_KEY_A);
static_assert(mouse::Left == GLFW_MOUSE_BUTTON_LEFT);
static_assert(mouse::Right == GLFW_MOUSE_BUTTON_RIGHT);
static_assert(mouse::Middle == GLFW_MOUSE_BUTTON_MIDDLE);
static_assert(firstNamedPosition == GLFW_KEY_APOSTROPHE && lastNamedPosition == GLFW_KEY_WORLD_2);

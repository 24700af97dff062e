/*
 * Answers the platform calls with fixed values: no key or button is down, the time is 0, and the
 * window counts as closed.
 */
#include "app/glfw_platform.h"

void GlfwPlatform::openDisplay(DisplayMode) {}
bool GlfwPlatform::windowOpen() { return false; }
bool GlfwPlatform::keyDown(int) { return false; }
bool GlfwPlatform::mouseButtonDown(int) { return false; }
MousePosition GlfwPlatform::mousePosition() { return {}; }
double GlfwPlatform::time() { return 0.0; }
void GlfwPlatform::setTime(double) {}
void GlfwPlatform::sleep(double) {}
void GlfwPlatform::swapBuffers() {}
void GlfwPlatform::terminate() {}

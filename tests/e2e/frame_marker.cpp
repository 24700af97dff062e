// Loaded into a game program with LD_PRELOAD, this writes "frame begun" to standard error each
// time the program clears its picture, which it does first in every frame and nowhere else, and
// then clears it as the GL library would. So a test can tell whether a program drew any frame.
#include <GL/gl.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" void glClear(GLbitfield mask) {
  using Clear = void (*)(GLbitfield);
  static const auto libraryClear = reinterpret_cast<Clear>(dlsym(RTLD_NEXT, "glClear"));
  constexpr char marker[] = "frame begun\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, marker, sizeof marker - 1);
  if (libraryClear != nullptr) libraryClear(mask);
}

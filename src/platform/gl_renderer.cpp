#include "platform/gl_renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

constexpr double viewWidth = 400.0;
constexpr double viewHeight = 300.0;
// The background band is twice the view's width.
constexpr double bandWidth = 800.0;
// The camera position at which a background band sits centred in the view.
constexpr double bandCentre = 4000.0;

// Vertices go to the driver in single precision, which is what it keeps of a double anyway; the
// browser's GL has only the single-precision calls.
float vertexCoordinate(std::int64_t value) {
  return static_cast<float>(value);
}

bool contextCurrent() {
  return glGetString(GL_VERSION) != nullptr;
}

std::string driverString(GLenum name) {
  const GLubyte* const text = glGetString(name);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

}  // namespace

void GlRenderer::setFixedState() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0.0, viewWidth, 0.0, viewHeight);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // Only fully opaque texels are drawn, and only onto pixels nothing opaque has covered yet:
  // the first opaque texel on a pixel wins, so the game draws from front to back.
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GEQUAL, 1.0f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
  glEnable(GL_TEXTURE_2D);
}

std::uint32_t GlRenderer::createTexture(const Image& image) {
  const std::size_t expected =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
  if (!contextCurrent() || image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
    return 0;
  // Drop errors left by earlier calls, so that the check below sees only this upload's.
  for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  if (name == 0 || glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

void GlRenderer::drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) {
  if (sheet.frameCount <= 0) return;
  glBindTexture(GL_TEXTURE_2D, sheet.texture);
  // The texture repeats, so frame numbers past either end wrap around the sheet.
  const float count = static_cast<float>(sheet.frameCount);
  float u0 = static_cast<float>(frame) / count;
  float u1 = static_cast<float>(static_cast<std::int64_t>(frame) + 1) / count;
  if (mirrored) std::swap(u0, u1);
  // In 64 bits so that positions near the ends of the int range cannot overflow.
  const std::int64_t x0 = static_cast<std::int64_t>(x) - sheet.originX;
  const std::int64_t y0 = static_cast<std::int64_t>(y) - sheet.originY;
  const std::int64_t x1 = x0 + sheet.frameWidth;
  const std::int64_t y1 = y0 + sheet.frameHeight;
  glBegin(GL_QUADS);
  glTexCoord2f(u0, 0.0f);
  glVertex2f(vertexCoordinate(x0), vertexCoordinate(y0));
  glTexCoord2f(u1, 0.0f);
  glVertex2f(vertexCoordinate(x1), vertexCoordinate(y0));
  glTexCoord2f(u1, 1.0f);
  glVertex2f(vertexCoordinate(x1), vertexCoordinate(y1));
  glTexCoord2f(u0, 1.0f);
  glVertex2f(vertexCoordinate(x0), vertexCoordinate(y1));
  glEnd();
}

void GlRenderer::drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY,
                                   double factor) {
  if (sheet.frameWidth <= 0) return;
  const double a = std::floor((cameraX - bandCentre) * factor);
  const double b = (cameraY - bandCentre) * factor;
  const int half = sheet.frameHeight / 2;
  const double bottom = viewHeight / 2 - (b + half);
  const double top = viewHeight / 2 + half - b;
  // One texel per view unit across; the picture repeats every frameWidth units.
  const double u0 = a / bandWidth;
  const double u1 = u0 + bandWidth / sheet.frameWidth;
  glBindTexture(GL_TEXTURE_2D, sheet.texture);
  const float left = 0.0f;
  const float right = static_cast<float>(bandWidth);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(static_cast<float>(u0), 0.0f);
  glVertex2f(left, static_cast<float>(bottom));
  glTexCoord2f(static_cast<float>(u0), 1.0f);
  glVertex2f(left, static_cast<float>(top));
  glTexCoord2f(static_cast<float>(u1), 0.0f);
  glVertex2f(right, static_cast<float>(bottom));
  glTexCoord2f(static_cast<float>(u1), 1.0f);
  glVertex2f(right, static_cast<float>(top));
  glEnd();
}

void GlRenderer::beginFrame() {
  glClear(GL_COLOR_BUFFER_BIT);
  glLoadIdentity();
}

void GlRenderer::pushTranslation(double x, double y) {
  glPushMatrix();
  glTranslated(x, y, 0.0);
}

void GlRenderer::popTranslation() {
  glPopMatrix();
}

std::array<std::string, 3> GlRenderer::driverStrings() {
  return {driverString(GL_VENDOR), driverString(GL_RENDERER), driverString(GL_VERSION)};
}

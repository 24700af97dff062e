#include "platform/gl_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

constexpr int viewPixelsWide = 400;
constexpr int viewPixelsHigh = 300;
constexpr double viewWidth = viewPixelsWide;
constexpr double viewHeight = viewPixelsHigh;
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

// Where the view lands in a window, in window pixels from the lower left: the largest whole
// scale that fits, at least 1 (a window smaller than the view shows its middle), centred.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int scale = 1;
};

Placement placeView(int windowWidth, int windowHeight) {
  const int scale =
      std::max(1, std::min(windowWidth / viewPixelsWide, windowHeight / viewPixelsHigh));
  const int width = viewPixelsWide * scale;
  const int height = viewPixelsHigh * scale;
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height, scale};
}

// The display the game is made for is 800 x 600, two pixels to a unit, and the background bands
// sink and scroll by parts of a unit: a view drawn at two pixels to a unit and shown at an even
// scale has them where that display has them. At odd scales the view's pixels are whole units.
int pixelsPerUnit(int scale) {
  return scale % 2 == 0 ? 2 : 1;
}

// Framebuffer objects are built into OpenGL 3 and OpenGL ES 2 (and so WebGL 2), and come as an
// extension to older desktop drivers.
bool framebufferObjectsAvailable() {
  const std::string version = driverString(GL_VERSION);
  const std::string es = "OpenGL ES ";
  if (version.rfind(es, 0) == 0) return std::atoi(version.c_str() + es.size()) >= 2;
  if (std::atoi(version.c_str()) >= 3) return true;
  const std::string extensions = " " + driverString(GL_EXTENSIONS) + " ";
  return extensions.find(" GL_ARB_framebuffer_object ") != std::string::npos;
}

bool wellFormed(const Image& image) {
  const std::size_t expected =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
  return image.width > 0 && image.height > 0 && image.rgba.size() == expected;
}

// Puts the picture into the bound texture; false when the driver refused it.
bool upload(const Image& image) {
  // Drop errors left by earlier calls, so that the check below sees only this upload's.
  for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  return glGetError() == GL_NO_ERROR;
}

void clearRectangle(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  glScissor(x, y, width, height);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Clears what the view leaves free of the window, in opaque black, so that a desktop that blends
// windows by their alpha never shows through; clearing the whole window as well would cost
// nearly as much again as the view.
void clearBorder(const Placement& view, int windowWidth, int windowHeight) {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glEnable(GL_SCISSOR_TEST);
  const int right = view.x + view.width;
  const int top = view.y + view.height;
  clearRectangle(0, 0, view.x, windowHeight);
  clearRectangle(right, 0, windowWidth - right, windowHeight);
  clearRectangle(view.x, 0, view.width, view.y);
  clearRectangle(view.x, top, view.width, windowHeight - top);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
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

  // Until the first frame is shown the window has the size the context found it at.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  windowWidth_ = viewport[2];
  windowHeight_ = viewport[3];
  GLint alphaBits = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  windowAlpha_ = alphaBits > 0;
  framebufferObjects_ = framebufferObjectsAvailable();
  if (target_ != ViewTarget::Offscreen) return;
  // Without framebuffer objects the view is drawn straight into the window, which then needs
  // destination alpha, as the window asks for.
  target_ = ViewTarget::Window;
  if (!framebufferObjects_) return;
  glGenTextures(1, &viewPixels_);
  glBindTexture(GL_TEXTURE_2D, viewPixels_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &viewFramebuffer_);
  bindTarget(pixelsPerUnit(placeView(windowWidth_, windowHeight_).scale));
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete) {
    target_ = ViewTarget::Offscreen;
    return;
  }
  glDeleteFramebuffers(1, &viewFramebuffer_);
  glDeleteTextures(1, &viewPixels_);
  viewFramebuffer_ = 0;
  viewPixels_ = 0;
  targetPixelsPerUnit_ = 0;
}

void GlRenderer::bindTarget(int pixelsPerUnit) {
  glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer_);
  if (pixelsPerUnit != targetPixelsPerUnit_) {
    // A change of scale between odd and even gives the same pixels a new size, which keeps them
    // attached to the framebuffer.
    glBindTexture(GL_TEXTURE_2D, viewPixels_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewPixelsWide * pixelsPerUnit,
                 viewPixelsHigh * pixelsPerUnit, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, viewPixels_, 0);
    targetPixelsPerUnit_ = pixelsPerUnit;
  }
  glViewport(0, 0, viewPixelsWide * pixelsPerUnit, viewPixelsHigh * pixelsPerUnit);
}

std::uint32_t GlRenderer::createTexture(const Image& image) {
  if (!contextCurrent() || !wellFormed(image)) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (name == 0 || !upload(image)) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

bool GlRenderer::updateTexture(std::uint32_t texture, const Image& image) {
  if (texture == 0 || !contextCurrent() || !wellFormed(image)) return false;
  glBindTexture(GL_TEXTURE_2D, texture);
  return upload(image);
}

void GlRenderer::drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) {
  if (sheet.frameCount <= 0) return;
  // In 64 bits so that positions near the ends of the int range cannot overflow.
  const std::int64_t x0 = static_cast<std::int64_t>(x) - sheet.originX;
  const std::int64_t y0 = static_cast<std::int64_t>(y) - sheet.originY;
  const std::int64_t x1 = x0 + sheet.frameWidth;
  const std::int64_t y1 = y0 + sheet.frameHeight;
  // A quad wholly outside the view colours no pixel, and a draw call costs a software rasteriser
  // more than a small quad's pixels: the terrain alone sends twice as many quads as a view
  // shows. The margin of a unit keeps every quad that could touch a pixel's centre.
  if (outsideView(static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                  static_cast<double>(y1)))
    return;
  glBindTexture(GL_TEXTURE_2D, sheet.texture);
  // The texture repeats, so frame numbers past either end wrap around the sheet.
  const float count = static_cast<float>(sheet.frameCount);
  float u0 = static_cast<float>(frame) / count;
  float u1 = static_cast<float>(static_cast<std::int64_t>(frame) + 1) / count;
  if (mirrored) std::swap(u0, u1);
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

void GlRenderer::drawQuads(std::uint32_t texture, std::span<const TexturedQuad> quads) {
  if (quads.empty()) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  for (const TexturedQuad& quad : quads) {
    if (outsideView(quad.x0, quad.y0, quad.x1, quad.y1)) continue;
    glTexCoord2f(quad.u0, quad.v0);
    glVertex2f(quad.x0, quad.y0);
    glTexCoord2f(quad.u1, quad.v0);
    glVertex2f(quad.x1, quad.y0);
    glTexCoord2f(quad.u1, quad.v1);
    glVertex2f(quad.x1, quad.y1);
    glTexCoord2f(quad.u0, quad.v1);
    glVertex2f(quad.x0, quad.y1);
  }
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

bool GlRenderer::outsideView(double x0, double y0, double x1, double y1) const {
  return offset_.x + x1 < -1.0 || offset_.x + x0 > viewWidth + 1.0 || offset_.y + y1 < -1.0 ||
         offset_.y + y0 > viewHeight + 1.0;
}

void GlRenderer::beginFrame() {
  const Placement view = placeView(windowWidth_, windowHeight_);
  // At scale 2 the window's own pixels are those of the target, so a window with destination
  // alpha is drawn into straight, which saves showing a copy.
  frameInWindow_ = target_ == ViewTarget::Window || (view.scale == 2 && windowAlpha_);
  if (frameInWindow_) {
    // Another renderer on the same context may have left its own target bound.
    if (framebufferObjects_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(view.x, view.y, view.width, view.height);
  } else {
    bindTarget(pixelsPerUnit(view.scale));
  }
  // Straight into the window this clears the whole window, which also blackens what the view
  // does not cover.
  glClear(GL_COLOR_BUFFER_BIT);
  glLoadIdentity();
  offset_ = {};
}

void GlRenderer::pushTranslation(double x, double y) {
  glPushMatrix();
  glTranslated(x, y, 0.0);
  pushedOffsets_.push_back(offset_);
  offset_.x += x;
  offset_.y += y;
}

void GlRenderer::popTranslation() {
  glPopMatrix();
  if (pushedOffsets_.empty()) return;
  offset_ = pushedOffsets_.back();
  pushedOffsets_.pop_back();
}

void GlRenderer::presentFrame(int windowWidth, int windowHeight) {
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  if (target_ != ViewTarget::Offscreen || windowWidth <= 0 || windowHeight <= 0) return;
  const Placement view = placeView(windowWidth, windowHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  clearBorder(view, windowWidth, windowHeight);
  if (frameInWindow_) return;

  // One quad over the view's place, its texels copied as they are: nearest filtering at a whole
  // scale makes every pixel of the target a square block. It measured a quarter cheaper than a
  // blit, which the software rasteriser runs through a shader of its own.
  glViewport(view.x, view.y, view.width, view.height);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBindTexture(GL_TEXTURE_2D, viewPixels_);
  glPushMatrix();
  glLoadIdentity();
  // The float forms, which every immediate-mode emulation has.
  constexpr float width = viewPixelsWide;
  constexpr float height = viewPixelsHigh;
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(0.0f, 0.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(0.0f, height);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(width, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(width, height);
  glEnd();
  glPopMatrix();
  // Back to the fixed state, and to the view for whatever is drawn next.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  bindTarget(targetPixelsPerUnit_);
}

std::array<std::string, 3> GlRenderer::driverStrings() {
  return {driverString(GL_VENDOR), driverString(GL_RENDERER), driverString(GL_VERSION)};
}

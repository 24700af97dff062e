/*
 * Implements the renderer calls without drawing anything. createTexture returns 0, which
 * loadTexture treats as a failed load, and driverStrings returns three empty strings.
 */
#include "app/gl_renderer.h"

void GlRenderer::setFixedState() {}
std::uint32_t GlRenderer::createTexture(const Image&) { return 0; }
void GlRenderer::drawFrame(const SpriteSheet&, int, int, int, bool) {}
void GlRenderer::drawParallaxLayer(const SpriteSheet&, double, double, double) {}
void GlRenderer::beginFrame() {}
void GlRenderer::pushTranslation(double, double) {}
void GlRenderer::popTranslation() {}
std::array<std::string, 3> GlRenderer::driverStrings() { return {}; }

/*
 * Ties each texture and render target to an id taken at construction and given up at destruction;
 * neither type can be copied, so no id is released twice.
 */
#include "platform/render/Texture.h"

#include <algorithm>

#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"

namespace eng {

Texture::Texture() : uniqueId(detail::NextResourceId()) {}
Texture::Texture(Image picture) : image(std::move(picture)), uniqueId(detail::NextResourceId()) {}
Texture::~Texture() { detail::ReleaseResource(uniqueId); }

void Texture::PixelsUploaded() {
    if (keepPixels || image.empty()) return;
    // Saved before the image is emptied, because width() and height() answer from these
    // afterwards.
    keptWidth = image.width();
    keptHeight = image.height();
    pixelsReleased = true;
    image = Image();
}

std::shared_ptr<Texture> Texture::OfRenderTarget(std::shared_ptr<const RenderTarget> source) {
    auto t = std::make_shared<Texture>();
    t->drawnInto = std::move(source);
    t->mipmaps = false;
    t->wrap = WrapMode::Clamp;
    return t;
}

// Depth requests of 1 to 20 bits become 16 and larger ones 24.
RenderTarget::RenderTarget(int width, int height, int depthBits)
    : w(std::max(width, 1)),
      h(std::max(height, 1)),
      depth(depthBits <= 0 ? 0 : depthBits <= 20 ? 16 : 24),
      uniqueId(detail::NextResourceId()) {}
RenderTarget::~RenderTarget() { detail::ReleaseResource(uniqueId); }

bool RenderTarget::ReadBackPixels(Image& out) const { return Graphics::device().ReadBackPixels(this, out); }

}  // namespace eng

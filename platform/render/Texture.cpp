#include "platform/render/Texture.h"

#include <algorithm>

#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"

namespace eng {

Texture::Texture() : uniqueId(detail::NextResourceId()) {}
Texture::Texture(Image picture) : image(std::move(picture)), uniqueId(detail::NextResourceId()) {}
Texture::~Texture() { detail::ReleaseResource(uniqueId); }

RenderTexture::RenderTexture(int width, int height, bool depthBuffer)
    : w(std::max(width, 1)), h(std::max(height, 1)), depth(depthBuffer), uniqueId(detail::NextResourceId()) {}
RenderTexture::~RenderTexture() { detail::ReleaseResource(uniqueId); }

bool RenderTexture::ReadBackPixels(Image& out) const { return Graphics::device().ReadBackPixels(this, out); }

}  // namespace eng

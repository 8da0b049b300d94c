#pragma once
// Textures named by their path under the content folder, loaded once and shared while in use.
//
// Their pixels are let go once a device has them (Texture::keepPixels is off), so a caller that
// reads them asks for them: withPixels gives a texture whose pixels are there to read now, read
// again from the file when an earlier upload let them go. Read them before the first draw, or
// keep them by setting keepPixels.
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace eng {

namespace ContentTextures {
// None for an empty path; none, with the reason logged, when it names no readable PNG.
std::shared_ptr<Texture> Load(const std::string& path, bool withPixels = false);
}  // namespace ContentTextures

}  // namespace eng

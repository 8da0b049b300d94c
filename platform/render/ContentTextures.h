#pragma once
// Textures named by their path under the content folder, loaded once and shared while in use.
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace eng {

namespace ContentTextures {
// None for an empty path; none, with the reason logged, when it names no readable PNG.
std::shared_ptr<Texture> Load(const std::string& path);
}  // namespace ContentTextures

}  // namespace eng

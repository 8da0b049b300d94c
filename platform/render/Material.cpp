/*
 * Reads values back from a material's five maps by name; a lookup does not insert, and an unset
 * name gives the caller's fallback or a neutral value.
 */
#include "platform/render/Material.h"

namespace eng {

Color Material::GetColor(std::string_view property, const Color& fallback) const {
    auto it = colors.find(property);
    return it == colors.end() ? fallback : it->second;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = textures.find(property);
    return it == textures.end() ? nullptr : it->second;
}

// An unset scale of 1 and an unset offset of 0 leave texture coordinates unchanged.
Vector2 Material::GetTextureScale(std::string_view property) const {
    auto it = scales.find(property);
    return it == scales.end() ? Vector2(1.0f) : it->second;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    auto it = offsets.find(property);
    return it == offsets.end() ? Vector2(0.0f) : it->second;
}

// A texture set to null still counts here, though GetTexture returns null for it as for an unset
// name.
bool Material::HasProperty(std::string_view property) const {
    return colors.count(property) || floats.count(property) || textures.count(property) || scales.count(property) ||
           offsets.count(property);
}

}  // namespace eng

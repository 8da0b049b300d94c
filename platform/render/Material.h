#pragma once
// Named shader values. Any name may be set; a shader reads the names it knows and ignores the rest.
// The standard shader reads:
//   "_Color"          base colour (multiplies the texture), default white
//   "_MainTex"        base texture, with its scale and offset, default none (white)
//   "_EmissionColor"  added light, default black
//   "_Glossiness"     0 (matt) to 1 (shiny), default 0
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace eng {

class Material {
public:
    explicit Material(std::string shaderName = "Standard") : shader(std::move(shaderName)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader;

    void SetColor(std::string_view property, const Color& value) { colors[std::string(property)] = value; }
    Color GetColor(std::string_view property, const Color& fallback = Color::White()) const;
    bool HasColor(std::string_view property) const { return colors.count(std::string(property)) != 0; }

    void SetFloat(std::string_view property, float value) { floats[std::string(property)] = value; }
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const { return floats.count(std::string(property)) != 0; }

    void SetTexture(std::string_view property, std::shared_ptr<Texture> value) {
        textures[std::string(property)] = std::move(value);
    }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    // Every texture set, by property (counting what a scene holds).
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const { return textures; }

    void SetTextureTiling(std::string_view property, const Vector2& value) { scales[std::string(property)] = value; }
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureShift(std::string_view property, const Vector2& value) { offsets[std::string(property)] = value; }
    Vector2 GetTextureOffset(std::string_view property) const;

    bool HasProperty(std::string_view property) const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> baseTexture() const { return GetTexture("_MainTex"); }

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

private:
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, Vector2, std::less<>> scales;
    std::map<std::string, Vector2, std::less<>> offsets;
};

}  // namespace eng

#pragma once
// One decal layer's painter, a child of the vehicle's body renderer: it stamps its picture, and the
// metal/smoothness picture made from it, into the body's paintable textures along its own
// forward axis. In DecalMode it previews its stamp every frame; in PlacedMode it stamps only when
// told (ApplyDecal).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/Components.h"
#include "platform/render/Texture.h"

namespace offroad {

class VehicleMain;

class PaintController : public eng::Component {
    ENG_COMPONENT(PaintController)

    enum class PaintMode : int32_t { PlacedMode = 0, DecalMode = 1 };

    // The colour decal and the metal/smoothness decal: a picture, where it is opaque (the
    // colour decal's picture for both), a tint, a signed scale and an angle about the axis.
    struct DecalStamper {
        std::shared_ptr<eng::Texture> texture;
        std::shared_ptr<eng::Texture> shape;
        eng::Color color = eng::Color::White();
        eng::Vector2 scale{1.0f, 1.0f};
        float angle = 0.0f;
    };

    // Metres of decal width for each unit of size.
    static constexpr float widthPerSize = 0.2f;
    static constexpr float minSize = 0.25f;
    static constexpr float maxSize = 30.0f;
    static constexpr int msTextureSize = 256;

    PaintMode paintMode = PaintMode::DecalMode;
    float offset = 0.0f;
    int priority = 0;
    bool mirror = false;
    eng::Handle<eng::MeshDrawer> floatingRenderer;
    eng::Vector3 commitPos{0.0f};
    eng::Quaternion commitRot{1, 0, 0, 0};
    float press = 1.0f;
    float opacity = 1.0f;
    eng::Vector3 tempScale{1.0f};
    DecalStamper paintDecal;
    DecalStamper paintDecalMSE;
    std::string decal_shading;
    std::shared_ptr<eng::Texture> generatedTexMSE;
    eng::Handle<eng::Transform> target;
    eng::Vector3 clampedScale{1.0f};
    ENG_FIELDS(PaintController, offset, press, opacity, floatingRenderer)

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The preview, after the frame's updates and before the frame is drawn.
    void LateUpdate() override;

    void SetMode(PaintMode mode) { paintMode = mode; }
    void ApplyDecal();
    void PaintAt(const eng::Vector3& position, const eng::Quaternion& rotation, bool preview, float pressure);
    // Sizes outside [minSize, maxSize] (or not numbers) are brought inside: a record from anyone
    // may hold any value, and a huge decal would cover the body many times over.
    void SetSize(float scale);
    void SetAngle(float angle);
    void SetColor(const eng::Color& color);
    void SetTexture(const std::shared_ptr<eng::Texture>& texture);
    void SetShading(const std::string& shading);
    float GetAngle() const { return paintDecal.angle; }
    float GetSize() const { return paintDecal.scale.x; }
    eng::Color GetColor() const { return paintDecal.color; }
    void ShowFloating(bool show);
    // Only in DecalMode.
    void DecalSize(float delta);
    void DecalRotation(float delta);

    // Where the stamp lands: the object's position moved `offset` along its forward axis.
    eng::Vector3 StampPoint() const;
    // The metallic and smoothness a shading gives ("metal", "matte", anything else normal).
    static eng::Color ShadingValues(const std::string& shading);
    // The mirror image of a world pose across the target's x = 0 plane.
    static void MirrorPose(const eng::Transform& target, const eng::Vector3& position, const eng::Quaternion& rotation,
                           eng::Vector3& mirroredPosition, eng::Quaternion& mirroredRotation);

private:
    VehicleMain* Vehicle() const;
    bool started = false;
    void StampBoth(const eng::Vector3& position, const eng::Quaternion& rotation, bool preview, float pressure);
};

}  // namespace offroad

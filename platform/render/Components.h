#pragma once
// The scene side of drawing: mesh renderers, cameras, the directional light and scene-wide settings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/EnabledList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace eng {

class MeshDrawer : public Component {
    ENG_COMPONENT(MeshDrawer)

    MeshDrawer() = default;
    // A copy shares the source's materials (its instances included) until it makes its own.
    MeshDrawer(const MeshDrawer& other) = default;
    ~MeshDrawer() override;

    std::shared_ptr<Mesh> mesh;
    // When set, what the renderer draws in the mesh's place: the same surface in fewer triangles
    // (the mesh stays what the drawer stands for, the one the game reads). Its submeshes match the mesh's.
    std::shared_ptr<Mesh> drawnMesh;
    // Material i draws submesh i; the last one draws any submeshes beyond the list.
    std::vector<std::shared_ptr<Material>> commonMaterials;
    bool castShadows = true;
    bool receiveShadows = true;
    // Surrounds what it is seen with (a room, a shell standing for the sky): drawn after all other
    // opaque things, so the pixels they cover are not shaded for it first.
    bool encloses = false;

    // This renderer's own copies of its shared materials, made on first use; changing them changes
    // this renderer only.
    std::vector<std::shared_ptr<Material>>& materials();
    Material* material();
    void SetCommonMaterial(std::shared_ptr<Material> value) { commonMaterials = {std::move(value)}; }

    // The world-space box around the mesh; empty at the object's position without a mesh.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    // The enabled renderers on active objects, in the order they were enabled.
    static const std::vector<MeshDrawer*>& Enabled();

private:
    Unshared<bool> instanced;
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A rectangle in fractions of the target (0 to 1), bottom-left origin.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewportRect&) const = default;
};

// What a feature pass does to the camera's picture.
enum class RenderFeatureType {
    None,
    // Darkens creases and contacts by how much nearby geometry hides each pixel (from depth alone).
    AmbientOcclusion,
    // Tone mapping of the lit picture and its colour grading.
    PostProcessing,
};

// One pass of a camera's renderer. Passes of an unknown type, or inactive, do nothing.
struct RenderFeature {
    std::string name;
    RenderFeatureType type = RenderFeatureType::None;
    bool isActive = true;
    // Ambient occlusion: how dark a fully hidden pixel gets (0 to 1) and how far to look, in metres.
    float intensity = 0.8f;
    float radius = 0.5f;
    // Post-processing: exposure (a multiplier before tone mapping), then contrast around mid grey,
    // saturation, and a colour the result is multiplied by.
    float exposure = 1.0f;
    float contrast = 1.1f;
    float saturation = 1.1f;
    Color colorFilter = Color::White();
    ENG_FIELDS(RenderFeature, name, type, isActive, intensity, radius, exposure, contrast, saturation, colorFilter)
};

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    ENG_COMPONENT(Camera)

    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    // A parallel projection instead: orthographicSize metres from the centre of the view to its top
    // (and to its sides times the aspect).
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    // Skybox clears to the background colour until there is a sky to draw.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    ViewportRect rect;
    // Draws into this texture instead of the screen.
    std::shared_ptr<RenderTarget> renderTarget;
    // Cameras draw in increasing depth order.
    float depth = 0.0f;
    // Layers drawn: bit n for GameObject::layer n.
    uint32_t cullingMask = 0xffffffffu;

    // Whether this camera draws the light's shadows (the light must cast them too).
    bool shadows = true;
    // The renderer's extra passes for this camera, in the order they run; found by name.
    std::vector<RenderFeature> features;

    // Draws every material with this shader instead of its own, where the material's shader has
    // a value for the tag key that the replacement covers (see ReplacementShaders.h); others are
    // left out. Empty: each material draws with its own shader.
    std::string replacementShader;
    std::string replacementTag;
    void SetReplacementShader(std::string shader, std::string tag) {
        replacementShader = std::move(shader);
        replacementTag = std::move(tag);
    }
    void ResetReplacementShader() {
        replacementShader.clear();
        replacementTag.clear();
    }

    // Called around this camera's draws.
    Event<Camera*> beforeDraw;
    Event<Camera*> afterDraw;

    // Draws this camera now, whether or not it is enabled.
    void Render();

    // The size of the target in pixels and this camera's part of it (bottom-left origin).
    Vector2 targetSize() const;
    Vector4 pixelRect() const;
    float aspect() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    // x, y in pixels of the target (bottom-left origin), z the distance along the view.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Ray RayThroughScreenPoint(const Vector2& pixel) const;

    // The enabled camera tagged "MainCamera", else none.
    static Camera* Primary();
    // Enabled cameras in drawing order (equal depths in scene order).
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

enum class LightShadows { None, Hard, Soft };

// A directional light shining along its transform's forward.
class Light : public Component {
    ENG_COMPONENT(Light)

    Color color = Color::White();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 1.0f;
    float shadowBias = 0.002f;

    ~Light() override;
    Vector3 direction() const;
    // The first enabled light in scene order, the one that draws.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

// Scene-wide drawing settings; back to these defaults when the runtime resets.
struct SceneLighting {
    static constexpr float kDefaultShadowDistance = 80.0f;
    static constexpr int kDefaultShadowResolution = 2048;
    static Color ambientLight;
    static float shadowDistance;
    static int shadowResolution;
    // Linear distance fog over lit surfaces, off by default.
    static bool fog;
    static Color fogColor;
    static float fogStartDistance;
    static float fogEndDistance;
    // With sky on, cameras that clear to the sky draw this gradient (and the sun of the main
    // light) instead of their background colour.
    static bool sky;
    static Color skyTopColor;
    static Color skyHorizonColor;
    static Color skyGroundColor;
    static void ResetToDefaults();
};

}  // namespace eng

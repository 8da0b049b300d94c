#pragma once
// What a back end draws: a camera's view of the scene, gathered into plain data, and 2D draw lists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/BlendedBatch.h"
#include "platform/render/Components.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

struct ImDrawData;

namespace eng {

struct DrawItem {
    const Mesh* mesh = nullptr;
    // One per submesh (the last repeated for any beyond); none draws with the default material.
    std::vector<const Material*> materials;
    Matrix4 model{1.0f};
    Bounds worldBounds;
    bool castShadows = true;
    bool receiveShadows = true;
    // False for a shadow caster outside the view: drawn into the shadow map only.
    bool visible = true;
    // Bit s set: submesh s lies outside the view and is not drawn there (the shadow map draws it).
    uint64_t hiddenSubMeshes = 0;
    // Drawn after every other opaque item: it surrounds the camera (a room, a sky-like shell).
    bool encloses = false;
    // Along the view direction, set when the items are put in drawing order.
    float viewDepth = 0.0f;
    // When not empty, the mesh is drawn once per matrix (each placed by model × matrix).
    std::vector<Matrix4> instances;
};

struct LightData {
    bool present = false;
    Vector3 direction{0, -1, 0};  // where the light travels
    Color color = Color::White();
    float intensity = 1.0f;
    bool shadows = false;
    float shadowStrength = 1.0f;
    float shadowBias = 0.002f;
    int shadowResolution = 2048;
    bool softShadows = true;
    // Light space of the shadow map, fitted to the casters around the camera.
    Matrix4 viewProjection{1.0f};
    // Changes whenever what the shadow map shows changes; a device draws its map again only then.
    uint64_t casterKey = 0;
};

// The camera's feature passes as a device runs them: the first active feature of each type.
struct OcclusionPass {
    bool enabled = false;
    float intensity = 0.8f;
    float radius = 0.5f;
};

struct PostProcessPass {
    bool enabled = false;
    float exposure = 1.0f;
    float contrast = 1.0f;
    float saturation = 1.0f;
    Color colorFilter = Color::White();
};

struct ViewData {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0.0f};
    const RenderTarget* target = nullptr;  // none: the screen
    // Pixels of the target, bottom-left origin.
    int x = 0, y = 0, width = 0, height = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background = Color::Black();
    OcclusionPass occlusion;
    PostProcessPass post;
    // The camera's replacement shader and its tag key; empty: none.
    std::string replacementShader;
    std::string replacementTag;
    float nearClip = 0.3f, farClip = 1000.0f;
};

struct FogData {
    bool enabled = false;
    Color color = Color::White();
    float start = 0.0f, end = 1.0f;
};

struct SkyData {
    bool enabled = false;
    Color top, horizon, ground;
};

struct SceneData {
    std::vector<DrawItem> items;
    LightData light;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    FogData fog;
    SkyData sky;
    // Farthest first; drawn after the items.
    std::vector<BlendedBatch> blended;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowDrawCalls = 0;
    int instances = 0;  // copies drawn by instanced draws
    int cameras = 0;
    int canvasCommands = 0;
    int handOvers = 0;  // queued drawing passed to the driver mid-view
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual std::string name() const = 0;
    // True when nothing reaches real pixels (the null back end).
    virtual bool isNull() const = 0;

    // Size of the screen surface in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void ResizeScreen(int width, int height) = 0;

    virtual void DrawView(const ViewData& view, const SceneData& scene) = 0;
    // 2D draw lists in pixels of the target, top-left origin; none as target is the screen.
    virtual void DrawCanvas(const ImDrawData& data, const RenderTarget* target) = 0;
    // Top row first; none as target reads the screen.
    virtual bool ReadBackPixels(const RenderTarget* target, Image& out) = 0;
    // Draws the whole of from into the rectangle (pixels, bottom-left origin) of to, filtered as
    // asked; none as to is the screen.
    virtual bool StretchCopy(const RenderTarget& from, const RenderTarget* to, int x, int y, int width, int height,
                             FilterMode filter) = 0;
    // Puts what the last draws left in one render texture into another of the same size (colour
    // only); false when the sizes differ or the device could not.
    virtual bool CopyTexture(const RenderTarget& from, const RenderTarget& to) = 0;
    // Puts the screen's colour as the last draws left it into a render texture of the screen's
    // size; false when the sizes differ or the device cannot.
    virtual bool CopyScreenTo(const RenderTarget& /*to*/) { return false; }
    // Frees what the device made for meshes and textures that have gone.
    virtual void CollectGarbage() = 0;

    RenderStats stats;
};

// Keeps a picture for the screen and each render texture: clears write the clear colour, geometry
// and 2D lists are counted but not drawn.
std::unique_ptr<RenderDevice> CreateNullDevice(int screenWidth = 1280, int screenHeight = 720);

}  // namespace eng

#pragma once
// Many copies of a few models drawn in instanced batches: the scenery of a map. A placement file
// (JSON under the content folder) lists layers, each a model and its copies:
//     {"layers": [{"model": "Models/Scenery/pine.glb", "instances": [x, y, z, yaw, scale, ...]}]}
// The model's nodes "LOD0", "LOD1", ... are its levels of detail. For each camera, the copies are
// culled by the view, by drawDistance and by density, and each takes the level of its distance:
// level i up to lodDistances[i] × lodScale, the last beyond.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Unshared.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

class Camera;
struct SceneData;

struct InstanceLayer {
    struct Level {
        std::shared_ptr<Mesh> mesh;
        std::vector<std::shared_ptr<Material>> materials;
    };
    // Copies grouped by ground cell, so whole cells are culled at once.
    struct Cell {
        Bounds bounds;
        std::vector<Matrix4> matrices;
        std::vector<float> keep;  // 0..1 per copy: drawn while below the density
    };
    std::string model;
    std::vector<Level> levels;
    std::vector<Cell> cells;
    size_t count = 0;
};

// Whether a box touches the view volume given by its six planes (normal inward, distance).
bool BoxInFrustum(const Bounds& box, const Vector4 (&planes)[6]);
void ExtractFrustumPlanes(const Matrix4& viewProjection, Vector4 (&planes)[6]);

class InstanceDrawer : public Component {
    ENG_COMPONENT(InstanceDrawer)

    std::string placements;
    float drawDistance = 400.0f;
    std::vector<float> lodDistances{60.0f};
    float cellSize = 64.0f;
    bool castShadows = true;
    // Set by quality: the fraction of copies drawn, and scales of the draw and level distances.
    float density = 1.0f;
    float distanceScale = 1.0f;
    float lodScale = 1.0f;
    ENG_FIELDS(InstanceDrawer, placements, drawDistance, lodDistances, cellSize, castShadows, density, distanceScale,
               lodScale)

    InstanceDrawer() = default;
    InstanceDrawer(const InstanceDrawer&) = default;
    ~InstanceDrawer() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // One layer of a placement file as written: its model and its copies, five numbers each.
    struct PlacedLayer {
        std::string model;
        std::vector<float> copies;
    };
    // The layers of a placement file's text, added to out; a layer without a model or a list of
    // copies is counted in skipped. False, with why, when the text is not a placement document.
    static bool ReadPlacements(std::string_view text, std::vector<PlacedLayer>& out, size_t& skipped, std::string& why);

    // Replaces the layers (tests, tools). Copies are x, y, z, yaw, scale.
    void SetLayer(const std::string& model, std::vector<InstanceLayer::Level> levels, const std::vector<float>& copies);
    const std::vector<InstanceLayer>& Layers() const { return layers.value; }
    size_t InstanceCount() const;

    // Adds this camera's batches of every enabled drawer to the scene.
    static void GatherAll(const Camera& camera, const Matrix4& viewProjection, SceneData& scene);

private:
    void Load();
    void Gather(const Camera& camera, const Vector4 (&planes)[6], const Vector3& eye, float shadowReach, SceneData& scene) const;
    Unshared<std::vector<InstanceLayer>> layers;
    Unshared<bool> loaded;
};

}  // namespace eng

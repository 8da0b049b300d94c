/*
 * Turns placed copies of models into instanced draw batches for a camera. Placements are read
 * once, and SetLayer stores each copy as a matrix in its ground cell, so the work per camera
 * starts from finished matrices. GatherAll works out the view planes, eye and shadow reach once
 * and passes them to the live drawers, which cull cells, then copies, and append DrawItems to the
 * scene. Those items hold bare pointers to meshes and materials the layers own, so the layers must
 * stay in place while the scene is in use.
 */
#include "platform/render/InstanceDrawer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Components.h"
#include "platform/render/EnabledList.h"
#include "platform/render/ModelLoader.h"
#include "platform/render/RenderDevice.h"

namespace eng {

namespace {

EnabledList<InstanceDrawer>& Drawers() { return EnabledListOf<InstanceDrawer>(); }

// The levels of a model: its nodes "LOD0", "LOD1", ... in order, or its first mesh alone.
std::vector<InstanceLayer::Level> LevelsOf(const std::string& path) {
    std::vector<InstanceLayer::Level> levels;
    std::shared_ptr<GameObject> model = ModelLoader::Load(path);
    if (!model) return levels;
    // The numbers must run without a gap: with LOD0, LOD1 and LOD3 the search ends at 2 and gives
    // two levels. A node without a mesh ends it too.
    for (int i = 0;; ++i) {
        Transform* node = model->transform()->Find("LOD" + std::to_string(i));
        if (!node) {
            // The node may sit one level down, under the model's root node.
            for (size_t c = 0; c < model->transform()->childCount() && !node; ++c)
                node = model->transform()->GetChild(c)->Find("LOD" + std::to_string(i));
        }
        MeshDrawer* drawer = node ? node->gameObject->FindComponent<MeshDrawer>() : nullptr;
        if (!drawer || !drawer->mesh) break;
        levels.push_back({drawer->mesh, drawer->commonMaterials});
    }
    // Without numbered levels, search depth first from the root and stop at the first drawer with
    // a mesh. The stack hands back the last child first.
    if (levels.empty()) {
        std::vector<Transform*> open{model->transform()};
        while (!open.empty() && levels.empty()) {
            Transform* t = open.back();
            open.pop_back();
            if (MeshDrawer* d = t->gameObject->FindComponent<MeshDrawer>(); d && d->mesh) levels.push_back({d->mesh, d->commonMaterials});
            for (size_t c = 0; c < t->childCount(); ++c) open.push_back(t->GetChild(c));
        }
    }
    return levels;
}

// On each axis at most one of the two differences is positive, and inside the box neither is,
// giving 0. A point 3 past one side and 4 above the top is at distance 5.
float DistanceToBox(const Bounds& b, const Vector3& p) {
    const Vector3 d = glm::max(glm::max(b.min - p, p - b.max), Vector3(0.0f));
    return glm::length(d);
}

// Planes of the view volume as (normal, distance), normals inward, from the combined matrix.
void FrustumPlanes(const Matrix4& m, Vector4 (&planes)[6]) {
    // glm indexes column first, so these pick out the matrix's rows. Clip space keeps -w <= x <=
    // w, which reads as r3 + r0 >= 0 and r3 - r0 >= 0; y and z go likewise.
    const Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (Vector4& p : planes) p /= std::max(glm::length(Vector3(p)), 1e-12f);
}

}  // namespace

// Errs towards true: a box is refused only when it lies wholly behind a single plane, so one
// outside near an edge may pass. For a plane keeping x >= -5, a box from x = -9 to -6 gives -6 + 5
// = -1 and is refused.
bool BoxInFrustum(const Bounds& b, const Vector4 (&planes)[6]) {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        // The corner farthest along the plane's normal.
        const Vector3 v(n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y, n.z >= 0 ? b.max.z : b.min.z);
        if (glm::dot(n, v) + p.w < 0) return false;
    }
    return true;
}

InstanceDrawer::~InstanceDrawer() { Drawers().Remove(this); }
void InstanceDrawer::OnEnable() { Drawers().Add(this); }
void InstanceDrawer::OnDisable() { Drawers().Remove(this); }

void InstanceDrawer::Awake() {
    // SetLayer marks the drawer loaded too, so layers set before Awake are not mixed with the
    // file's.
    if (!loaded.value) Load();
}

size_t InstanceDrawer::InstanceCount() const {
    size_t n = 0;
    for (const auto& l : layers.value) n += l.count;
    return n;
}

bool InstanceDrawer::ReadPlacements(std::string_view text, std::vector<PlacedLayer>& out, size_t& skipped, std::string& why) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array()) {
        why = "not a placement document";
        return false;
    }
    skipped = 0;
    for (const auto& layer : doc["layers"]) {
        if (!layer.is_object() || !layer.contains("model") || !layer["model"].is_string() || !layer.contains("instances") ||
            !layer["instances"].is_array()) {
            ++skipped;
            continue;
        }
        PlacedLayer placed;
        placed.model = layer["model"].get<std::string>();
        placed.copies.reserve(layer["instances"].size());
        // A bad entry still takes its slot, since dropping it would shift the groups of five
        // behind it; one that is not a number counts as 0.
        for (const auto& v : layer["instances"]) {
            // A number beyond a float's range is no place: it becomes one that SetLayer skips.
            const double d = v.is_number() ? v.get<double>() : 0.0;
            placed.copies.push_back(std::fabs(d) <= std::numeric_limits<float>::max() ? static_cast<float>(d)
                                                                                       : std::numeric_limits<float>::quiet_NaN());
        }
        out.push_back(std::move(placed));
    }
    return true;
}

void InstanceDrawer::Load() {
    // Set before reading, so Awake does not try a missing or broken file again.
    loaded.value = true;
    if (placements.empty()) return;
    std::string text;
    if (!Paths::ReadFile(Paths::ContentFolder() + "/" + placements, text)) {
        Log::Error("InstanceDrawer: placements " + placements + " are missing; nothing drawn");
        return;
    }
    std::vector<PlacedLayer> read;
    size_t skipped = 0;
    std::string why;
    if (!ReadPlacements(text, read, skipped, why)) {
        Log::Error("InstanceDrawer: placements " + placements + " are " + why + "; nothing drawn");
        return;
    }
    for (size_t i = 0; i < skipped; ++i)
        Log::Warning("InstanceDrawer: a layer of " + placements + " has no model or copies; skipped");
    for (const PlacedLayer& layer : read) {
        auto levels = LevelsOf(layer.model);
        if (levels.empty()) {
            Log::Warning("InstanceDrawer: model " + layer.model + " has no mesh; its copies are not drawn");
            continue;
        }
        SetLayer(layer.model, std::move(levels), layer.copies);
    }
}

void InstanceDrawer::SetLayer(const std::string& model, std::vector<InstanceLayer::Level> levels, const std::vector<float>& copies) {
    loaded.value = true;
    InstanceLayer layer;
    layer.model = model;
    layer.levels = std::move(levels);
    if (layer.levels.empty()) return;
    // The first level's box stands for the other levels too, in culling and in the bounds of the
    // batches.
    const Bounds local = layer.levels.front().mesh->bounds();
    const float cell = std::max(cellSize, 1.0f);
    std::map<std::pair<int, int>, size_t> cellOf;
    for (size_t i = 0; i + 5 <= copies.size(); i += 5) {
        const Vector3 p(copies[i], copies[i + 1], copies[i + 2]);
        const float yaw = copies[i + 3], scale = copies[i + 4];
        // Written as !(scale > 0) so that NaN is skipped along with zero and negative scales.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(yaw) || !(scale > 0)) continue;
        Matrix4 m = glm::translate(Matrix4(1.0f), p);
        m = glm::rotate(m, glm::radians(yaw), Vector3(0, 1, 0));
        m = glm::scale(m, Vector3(scale));
        // Kept inside int's range: a copy placed absurdly far still has a cell of its own.
        auto cellIndex = [cell](float v) { return static_cast<int>(std::clamp(std::floor(v / cell), -1e9f, 1e9f)); };
        // Cells are squares on x and z; height plays no part. With cells of 64, x = 70 falls in
        // cell 1 and x = -10 in cell -1, since floor rounds down.
        const auto key = std::make_pair(cellIndex(p.x), cellIndex(p.z));
        auto [it, added] = cellOf.try_emplace(key, layer.cells.size());
        if (added) layer.cells.push_back({local.Transformed(m), {}, {}});
        InstanceLayer::Cell& c = layer.cells[it->second];
        c.bounds.Encapsulate(local.Transformed(m));
        c.matrices.push_back(m);
        // Which copies go first as the density drops: spread evenly, the same on every run.
        c.keep.push_back(static_cast<float>((layer.count * 2654435761u) % 1000u) / 1000.0f);
        ++layer.count;
    }
    // Layers are told apart by model name: a second one for the same model replaces the first,
    // copies and all.
    for (auto& l : layers.value)
        if (l.model == model) {
            l = std::move(layer);
            return;
        }
    layers.value.push_back(std::move(layer));
}

void InstanceDrawer::Gather(const Camera& camera, const Vector4 (&planes)[6], const Vector3& eye, float shadowReach,
                            SceneData& scene) const {
    const int layerBit = gameObject ? gameObject->layer : 0;
    // A layer outside 0 to 31 has no bit in the mask, and shifting by it would be undefined, so it
    // passes untested.
    if (layerBit >= 0 && layerBit < 32 && !(camera.cullingMask & (1u << layerBit))) return;
    const float reach = std::min(drawDistance * std::max(distanceScale, 0.0f), camera.farDistance);
    const float keep = std::clamp(density, 0.0f, 1.0f);
    for (const InstanceLayer& layer : layers.value) {
        const size_t levelCount = layer.levels.size();
        std::vector<std::vector<Matrix4>> seen(levelCount), shadowOnly(levelCount);
        std::vector<Bounds> seenBox(levelCount), shadowBox(levelCount);
        auto add = [&](std::vector<Matrix4>& list, Bounds& box, const Matrix4& m, const Bounds& cellBox) {
            if (list.empty()) box = cellBox;
            else box.Encapsulate(cellBox);
            list.push_back(m);
        };
        for (const InstanceLayer::Cell& cell : layer.cells) {
            const float near = DistanceToBox(cell.bounds, eye);
            if (near > reach) continue;
            const bool visible = BoxInFrustum(cell.bounds, planes);
            // A cell out of view is still kept when it is near enough to throw a shadow into the
            // view.
            const bool casts = castShadows && near <= shadowReach;
            if (!visible && !casts) continue;
            for (size_t k = 0; k < cell.matrices.size(); ++k) {
                // keep runs from 0 to 0.999, so density 1 draws all and 0 none. At 0.5 a layer's
                // first copy, with 0, stays and its second, with 0.761, goes.
                if (cell.keep[k] >= keep) continue;
                const Matrix4& m = cell.matrices[k];
                const float d = glm::length(Vector3(m[3]) - eye);
                if (d > reach) continue;
                // Each distance passed moves one level on, up to the last mesh. With distances 60
                // and 150, three levels and lodScale 1, d = 100 gives level 1 and d = 200 level 2;
                // lodScale 2 brings 100 back to level 0.
                size_t level = 0;
                while (level + 1 < levelCount && level < lodDistances.size() && d > lodDistances[level] * lodScale) ++level;
                // Visibility is the cell's, not the copy's, and a copy enters just one of the two
                // lists, so it is not batched twice.
                if (visible) add(seen[level], seenBox[level], m, cell.bounds);
                else if (d <= shadowReach) add(shadowOnly[level], shadowBox[level], m, cell.bounds);
            }
        }
        for (size_t level = 0; level < levelCount; ++level)
            for (int pass = 0; pass < 2; ++pass) {
                auto& list = pass == 0 ? seen[level] : shadowOnly[level];
                if (list.empty()) continue;
                DrawItem item;
                item.mesh = layer.levels[level].mesh.get();
                for (const auto& m : layer.levels[level].materials) item.materials.push_back(m.get());
                item.worldBounds = pass == 0 ? seenBox[level] : shadowBox[level];
                item.castShadows = castShadows;
                item.visible = pass == 0;
                item.instances = std::move(list);
                scene.items.push_back(std::move(item));
            }
    }
}

void InstanceDrawer::GatherAll(const Camera& camera, const Matrix4& viewProjection, SceneData& scene) {
    if (Drawers().size() == 0) return;
    Vector4 planes[6];
    FrustumPlanes(viewProjection, planes);
    const Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3(0.0f);
    // With shadows off the reach is 0, which drops a cell out of view unless the eye is inside its
    // box.
    const float shadowReach = camera.shadows ? SceneLighting::shadowDistance : 0.0f;
    for (InstanceDrawer* d : Drawers().Items())
        if (Live(d)) d->Gather(camera, planes, eye, shadowReach, scene);
}

void ExtractFrustumPlanes(const Matrix4& viewProjection, Vector4 (&planes)[6]) { FrustumPlanes(viewProjection, planes); }

}  // namespace eng

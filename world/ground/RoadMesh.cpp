/*
 * Turns a spline into a road: it carves the terrain's heights along the curve, then builds the
 * mesh that is drawn on top. Enabling the component runs the whole chain: the knots are checked, a
 * wide strip is built and carved into the heights, and then the road's own grid, its lighter drawn
 * form and its material are made. Carving tries the graphics processor first and falls back to the
 * processor. Awake has to come before that, since it finds the spline and the drawer the chain
 * uses. Sampling stores the step count in the object, and both mesh builders read it from there.
 */
#include "world/ground/RoadMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/DataPasses.h"
#include "world/ground/RoadMeshShaders.h"

namespace offroad {

namespace {
// How far below the baking camera it sees (its far clip plane), in metres.
constexpr float kBakeFar = 1024.0f;
// How many times a map's side one road may run.
constexpr int kRoadLengthPerMapSide = 8;

// Six significant digits at most and no trailing zeros, so 1024 prints as 1024 and 0.5 as 0.5.
std::string Metres(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
}  // namespace

// One step for each metre, rounded: 120.4 m gives 120.
int RoadMesh::StepCount(float length, int limit) {
    limit = std::clamp(limit, 0, kMaxSteps);
    // The negated test also turns away a length that is not a number.
    if (!(length > 0.0f)) return 0;
    // The cap is applied before the conversion, so a huge or infinite length cannot overflow the
    // int.
    return static_cast<int>(std::nearbyint(std::min(length, static_cast<float>(limit))));
}

int RoadMesh::StepLimit(const TerrainManager* ground) {
    if (!ground || ground->terrainSize <= 0) return kMaxSteps;
    // Multiplied as long long so a large map cannot overflow: a side of 1024 m allows 8192 steps,
    // or kMaxSteps if that is less.
    return static_cast<int>(std::min<long long>(static_cast<long long>(ground->terrainSize) * kRoadLengthPerMapSide, kMaxSteps));
}

// Stops at the first knot outside and describes it in why, which is left alone when all knots
// pass. The bounds themselves count as on the map.
bool RoadMesh::KnotsOnMap(const eng::Spline& spline, const TerrainManager& ground, std::string& why) {
    const float size = static_cast<float>(ground.terrainSize), height = static_cast<float>(ground.terrainHeight);
    for (size_t k = 0; k < spline.knots.size(); ++k) {
        const eng::Vector3& p = spline.knots[k];
        // Written so that a value that is not a number is outside too.
        if (p.x >= 0.0f && p.x <= size && p.z >= 0.0f && p.z <= size && p.y >= 0.0f && p.y <= height) continue;
        why = "has knot " + std::to_string(k) + " at (" + Metres(p.x) + ", " + Metres(p.y) + ", " + Metres(p.z) +
              "), off the map (0.." + Metres(size) + " m across, 0.." + Metres(height) + " m up)";
        return false;
    }
    return true;
}

// A negative source index is shown as road 0.
std::string RoadMesh::RoadName(const eng::SplineContainer& container) const {
    if (container.source.empty()) return gameObject->name;
    return "road " + std::to_string(std::max(container.sourceIndex, 0)) + " of " + container.source;
}

void RoadMesh::Awake() {
    splineContainer = gameObject->FindComponent<eng::SplineContainer>();
    eng::MeshDrawer* drawer = gameObject->FindComponent<eng::MeshDrawer>();
    if (!drawer) drawer = gameObject->AttachComponent<eng::MeshDrawer>();
    meshRenderer = drawer;
    // The baking camera looks down on the whole terrain from its top.
    eng::Camera* camera = CameraBacking.Get();
    TerrainManager* ground = Ground();
    if (camera && ground) {
        const eng::Vector3 at = camera->transform()->position();
        // Only the height changes. CarveOnGpu reads it back as the level its depths are measured
        // from.
        camera->transform()->SetPosition(eng::Vector3(at.x, static_cast<float>(ground->terrainHeight), at.z));
    }
}

// The terrain set on this road wins; the global instance is the fallback, and the result may still
// be null.
TerrainManager* RoadMesh::Ground() const {
    if (TerrainManager* t = terrain.Get()) return t;
    return TerrainManager::instance.Get();
}

// Also sets steps, which the mesh builders rely on after the call; the result holds that many
// samples. The parameter starts at 0 and the end of the curve is not sampled: with 100 steps the
// last sample is at about 0.99.
std::vector<RoadMesh::Sample> RoadMesh::SampleSpline(const eng::Spline& spline) {
    steps = StepCount(spline.Length(), StepLimit(Ground()));
    std::vector<Sample> out;
    out.reserve(static_cast<size_t>(std::max(steps, 0)));
    const float dt = steps > 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
    float t = 0.0f;
    for (int i = 0; i < steps; ++i, t += dt) {
        const eng::Vector3 p = spline.EvaluatePosition(t), tangent = spline.EvaluateTangent(t);
        // Up crossed with the tangent is horizontal, so the road is level from side to side; a
        // tangent along +z gives +x.
        const eng::Vector3 side = glm::cross(eng::Vector3(0, 1, 0), tangent);
        const float length = glm::length(side);
        // Where the curve runs straight up or down there is no sideways direction. The zero vector
        // then collapses the row to a point instead of dividing by nearly nothing.
        out.push_back({p, length > 1e-6f ? side / length : eng::Vector3(0.0f)});
    }
    return out;
}

// A strip of two vertices per sample, wide enough for the road and its edges: a width of 6 and an
// edge of 4 put them 5 m either side of the curve. Returns null below two steps.
std::shared_ptr<eng::Mesh> RoadMesh::BuildCarvingMesh(const eng::Spline& spline) {
    const std::vector<Sample> samples = SampleSpline(spline);
    if (steps < 2) return nullptr;
    const float w = static_cast<float>(road_width + road_edge) * 0.5f;
    std::vector<eng::Vector3> vertices;
    std::vector<eng::Vector2> uvs;
    vertices.reserve(samples.size() * 2);
    uvs.reserve(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(steps);
        vertices.push_back(samples[i].position - w * samples[i].right);
        vertices.push_back(samples[i].position + w * samples[i].right);
        uvs.emplace_back(0.0f, v);
        uvs.emplace_back(1.0f, v);
    }
    std::vector<uint32_t> indices;
    // The last triangle's first vertex: two steps make 4 vertices and triangles starting at 0 and
    // 1. With one step the sum would be negative and wrap to a huge unsigned number, which the
    // check on steps above prevents.
    const uint32_t last = static_cast<uint32_t>(2 * steps - 3);
    indices.reserve(static_cast<size_t>(last + 1) * 6);
    // Every triangle goes in with both windings, so the strip shows from above whichever way its
    // corners turn and neighbouring triangles need no alternating order.
    for (uint32_t k = 0; k <= last; ++k) indices.insert(indices.end(), {k, k + 1, k + 2, k, k + 2, k + 1});
    auto mesh = eng::Mesh::Create(std::move(vertices), std::move(indices), {}, std::move(uvs));
    if (mesh) mesh->name = "RoadHeightMaskMesh";
    return mesh;
}

// A grid with road_width + 1 vertices in each row, a metre apart. The vertices stay in vPositions
// because OnEnable hands them to the terrain afterwards.
std::shared_ptr<eng::Mesh> RoadMesh::BuildRoadMesh(const eng::Spline& spline) {
    const std::vector<Sample> samples = SampleSpline(spline);
    const int across = std::max(road_width, 0) + 1;
    // Cleared before the early return, so a road that cannot be built leaves no old positions
    // behind.
    vPositions.clear();
    if (steps < 2 || road_width < 1) return nullptr;
    std::vector<eng::Vector2> uvs;
    vPositions.reserve(samples.size() * across);
    uvs.reserve(samples.size() * across);
    const float width = static_cast<float>(road_width);
    for (size_t i = 0; i < samples.size(); ++i)
        for (int j = 0; j < across; ++j) {
            // With a width of 6, j runs from 0 to 6 and the offsets from -3 to 3.
            eng::Vector3 p = samples[i].position + (static_cast<float>(j) - width / 2.0f) * samples[i].right;
            p.y = samples[i].position.y + roadHeightOffset;
            vPositions.push_back(p);
            // Both coordinates are divided by the width, so the texture keeps its proportions
            // while samples are about a metre apart: at width 6, row 12 has v = 2.
            uvs.emplace_back(static_cast<float>(j) / width, static_cast<float>(i) / width);
        }
    std::vector<uint32_t> indices;
    indices.reserve((samples.size() - 1) * road_width * 6);
    const uint32_t row = static_cast<uint32_t>(across);
    for (uint32_t i = 0; i + 1 < samples.size(); ++i)
        for (uint32_t k = 0; k < static_cast<uint32_t>(road_width); ++k) {
            const uint32_t a = i * row + k;
            indices.insert(indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    // vPositions is copied here, not moved, since it is still needed after the mesh is made.
    auto mesh = eng::Mesh::Create(vPositions, std::move(indices), {}, std::move(uvs));
    if (mesh) mesh->name = "RoadMesh";
    return mesh;
}

// Keeps the two end vertices of each row. The rows BuildRoadMesh lays are straight and evenly
// spaced, so the ends are enough to span them: 101 rows of 7 vertices go from 1200 triangles to
// 200. Returns null if the vertices do not divide into whole rows or there are fewer than two
// rows.
std::shared_ptr<eng::Mesh> RoadMesh::DrawnForm(const eng::Mesh& road, int across) {
    if (across < 2 || road.vertices.size() % static_cast<size_t>(across) != 0) return nullptr;
    const size_t rows = road.vertices.size() / static_cast<size_t>(across);
    if (rows < 2) return nullptr;
    // Texture coordinates and normals are carried over only when there is one for each vertex;
    // otherwise they stay empty.
    const bool uvs = road.uv.size() == road.vertices.size(), normals = road.normals.size() == road.vertices.size();
    std::vector<eng::Vector3> vertices, ends;
    std::vector<eng::Vector2> uv;
    vertices.reserve(rows * 2);
    for (size_t i = 0; i < rows; ++i)
        for (const size_t k : {i * across, i * across + across - 1}) {
            vertices.push_back(road.vertices[k]);
            if (uvs) uv.push_back(road.uv[k]);
            if (normals) ends.push_back(road.normals[k]);
        }
    std::vector<uint32_t> indices;
    indices.reserve((rows - 1) * 6);
    for (uint32_t a = 0; a + 2 < static_cast<uint32_t>(vertices.size()); a += 2) indices.insert(indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    auto mesh = eng::Mesh::Create(std::move(vertices), std::move(indices), std::move(ends), std::move(uv));
    if (mesh) mesh->name = road.name;
    return mesh;
}

RoadBakeGrid RoadMesh::BakeGridFor(const TerrainManager& ground) {
    RoadBakeGrid grid;
    grid.side = ground.HeightSide();
    // Samples sit on both borders of the map, so there is one gap fewer than samples: 1024 m with
    // 1025 samples makes a cell of 1 m. A side of 1 or less would divide by zero or worse and gets
    // 1 m instead.
    grid.cell = grid.side > 1 ? static_cast<float>(ground.terrainSize) / static_cast<float>(grid.side - 1) : 1.0f;
    return grid;
}

// The order matters: Carve fills tex_TerrainNM, which the road's material takes further down.
// Without a terrain the road is still built and drawn, just not carved.
void RoadMesh::OnEnable() {
    carved = 0;
    carvedOnGpu = false;
    eng::SplineContainer* container = splineContainer.Get();
    const eng::Spline* spline = container ? container->Main() : nullptr;
    if (!spline) {
        eng::Log::Warning("RoadMesh: " + gameObject->name + " has no spline; no road");
        return;
    }
    if (const TerrainManager* ground = Ground()) {
        std::string why;
        if (!KnotsOnMap(*spline, *ground, why)) {
            eng::Log::Error("RoadMesh: " + RoadName(*container) + " " + why + "; the road is left out");
            // Drops what an earlier enabling may have left, so a rejected road keeps no meshes or
            // positions.
            steps = 0;
            vPositions.clear();
            roadMesh = nullptr;
            drawnRoad = nullptr;
            return;
        }
        // Only a warning, because the samples are spread over the whole curve and merely lie
        // further apart: 10000 m with a limit of 8000 puts them about 1.25 m from each other.
        if (const float length = spline->Length(); length > static_cast<float>(StepLimit(ground)))
            eng::Log::Warning("RoadMesh: " + RoadName(*container) + " is " + Metres(length) + " m long, more than its map holds; " +
                              std::to_string(StepLimit(ground)) + " samples are laid along it");
    }
    std::shared_ptr<eng::Mesh> carving = BuildCarvingMesh(*spline);
    if (!carving) {
        eng::Log::Warning("RoadMesh: " + gameObject->name + "'s spline is too short for a road");
        return;
    }
    eng::MeshDrawer* drawer = meshRenderer.Get();
    if (drawer) {
        drawer->mesh = carving;
        drawer->drawnMesh = nullptr;
    }
    if (TerrainManager* ground = Ground()) Carve(*ground, *carving);
    else eng::Log::Warning("RoadMesh: " + gameObject->name + " finds no terrain to carve");

    roadMesh = BuildRoadMesh(*spline);
    drawnRoad = roadMesh ? DrawnForm(*roadMesh, road_width + 1) : nullptr;
    // The second argument is the length of a row in vPositions and has to match the grid
    // BuildRoadMesh laid.
    if (TerrainManager* ground = Ground(); ground && roadMesh) ground->MarkRoad(vPositions, road_width + 1);
    if (drawer && roadMesh) {
        // A material of the road's own, built from MT_Road, to hold this road's values.
        auto material = std::make_shared<eng::Material>(MT_Road);
        material->name = "MT_Road";
        material->SetTexture("_TerrainNM", tex_TerrainNM);
        material->SetFloat("_RoadWidth", static_cast<float>(road_width));
        if (TerrainManager* ground = Ground()) material->SetFloat("_TerrainSize", static_cast<float>(ground->terrainSize));
        drawer->mesh = roadMesh;
        drawer->drawnMesh = drawnRoad;
        drawer->SetCommonMaterial(std::move(material));
        drawer->castShadows = false;
    }
}

// A straight-down orthographic view in which world x and z become clip x and y. The camera's
// height maps to depth -1 and far metres below it to 1: with the camera at 600 and far 1024, a
// point at height 88 gets 0. Higher ground is therefore nearer.
eng::Matrix4 RoadMesh::BakeProjection(const RoadBakeGrid& grid, float cameraY, float far) {
    // x and z across the grid's texels to -1..1 (a half texel beyond the outer samples), the
    // distance below the camera to depth.
    const float span = static_cast<float>(grid.side) * grid.cell;
    // The half cell puts each sample on a texel's centre: for 1025 samples 1 m apart the view runs
    // from -0.5 to 1024.5. Without it the road would land half a texel off the heights it is
    // merged with.
    const float left = grid.originX - 0.5f * grid.cell, bottom = grid.originZ - 0.5f * grid.cell;
    eng::Matrix4 m(0.0f);
    m[0][0] = 2.0f / span;
    m[3][0] = -2.0f * left / span - 1.0f;
    m[2][1] = 2.0f / span;
    m[3][1] = -2.0f * bottom / span - 1.0f;
    m[1][2] = -2.0f / far;
    m[3][2] = 2.0f * cameraY / far - 1.0f;
    m[3][3] = 1.0f;
    return m;
}

// Draws the strip's height and mask, merges them with the terrain in two full-screen passes and
// reads the result back. On failure it returns false with the reason in why, and heights, changed
// and carved are as they were, so the caller can start over on the processor.
bool RoadMesh::CarveOnGpu(const eng::Mesh& carving, const RoadBakeGrid& grid, float terrainHeight,
                          std::vector<float>& heights, SampleRect& changed, RoadCarveTargets& carveTargets,
                          std::string& why) {
    const char* depthStage = RoadCarvingStage(MT_DepthBacking);
    const char* maskStage = RoadCarvingStage(MT_MergeHeightMask);
    const char* firstStage = RoadCarvingStage(MT_Blit_MergeHeightmap_First);
    const char* finalStage = RoadCarvingStage(MT_Blit_MergeHeightmap_Final);
    // Checked before the targets are asked for, so a wrong material does not cause a set of
    // textures to be made.
    if (!depthStage || !maskStage || !firstStage || !finalStage) {
        why = "a carving material names no carving shader";
        return false;
    }
    const int n = grid.side;
    RoadCarveTargets::Set& targets = carveTargets.For(n);
    eng::DataTexture& RT_RoadHeight = targets.roadHeight;
    eng::DataTexture& RT_RoadHeightMask = targets.mask;
    eng::DataTexture& terrainHeights = targets.heights;
    eng::DataTexture& temporary = targets.temporary;
    eng::DataTexture& RT_CombinedHeight = targets.heights;  // the last pass reads the first pass's output, not these
    std::vector<uint16_t> stored(heights.size());
    // Kept until the end as well, to tell which samples the passes changed.
    for (size_t k = 0; k < heights.size(); ++k) stored[k] = ToUnorm16(heights[k]);
    if (!terrainHeights.Write(stored)) {
        why = "the terrain's heights do not reach the graphics processor";
        return false;
    }
    eng::Camera* camera = CameraBacking.Get();
    // Without a camera the view starts at the terrain's top, the height Awake gives the camera.
    const float cameraY = camera ? camera->transform()->position().y : terrainHeight;
    if (camera) camera->farDistance = kBakeFar;
    const eng::Matrix4 view = BakeProjection(grid, cameraY, kBakeFar);
    const float halfWidth = static_cast<float>(road_width + road_edge) * 0.5f;
    eng::DataInputs depthInputs{{{"_Distance", terrainHeight}, {"uCameraY", cameraY}, {"uFar", kBakeFar}}, {}};
    eng::DataInputs maskInputs{{{"_HalfWidth", halfWidth}, {"_FlatHalfWidth", static_cast<float>(road_width) * 0.5f}}, {}};
    eng::DataInputs firstInputs{{}, {{"_TexLayer1", &terrainHeights}, {"_TexLayer2", &RT_RoadHeight}}};
    eng::DataInputs finalInputs{{{"_MaxHeight", terrainHeight}},
                                {{"_BaseHeightmap", &temporary}, {"_InputTexture", &RT_RoadHeight}, {"_Mask", &RT_RoadHeightMask}}};
    std::vector<uint16_t> combined;
    // The passes run in this order since the later ones read what the earlier ones drew; the first
    // failure ends the chain.
    if (!eng::DataPasses::DrawMesh(carving, view, depthStage, depthInputs, RT_RoadHeight, eng::Vector4(0.0f), &why,
                                       &targets.depth) ||
        !eng::DataPasses::DrawMesh(carving, view, maskStage, maskInputs, RT_RoadHeightMask, eng::Vector4(0.0f), &why,
                                       &targets.depth) ||
        !eng::DataPasses::DrawFullScreen(firstStage, firstInputs, temporary, &why) ||
        !eng::DataPasses::DrawFullScreen(finalStage, finalInputs, RT_CombinedHeight, &why) || !RT_CombinedHeight.Read(combined)) {
        // Reading back takes no why, so a failure there is given its own text.
        if (why.empty()) why = "the combined heights do not read back";
        return false;
    }
    carved = 0;
    for (size_t k = 0; k < heights.size(); ++k)
        if (combined[k] != stored[k]) {
            heights[k] = FromUnorm16(combined[k]);
            // The index runs row by row: with 1025 samples across, 2055 is column 5 of row 2.
            changed.Add(static_cast<int>(k % static_cast<size_t>(n)), static_cast<int>(k / static_cast<size_t>(n)));
            ++carved;
        }
    return true;
}

// Edits the heights inside the terrain's callback, then refreshes the normals from the merged
// result.
void RoadMesh::Carve(TerrainManager& ground, const eng::Mesh& carving) {
    const float height = static_cast<float>(ground.terrainHeight);
    SampleRect changed;
    bool merged = ground.EditHeights([&](std::vector<float>& heights, int) {
        const RoadBakeGrid grid = BakeGridFor(ground);
        if (!processorOnly && eng::DataPasses::Available()) {
            std::string why;
            changed = SampleRect{};
            if (CarveOnGpu(carving, grid, height, heights, changed, ground.RoadCarving(), why)) {
                carvedOnGpu = true;
                return;
            }
            eng::Log::Warning("RoadMesh: " + gameObject->name + " is carved on the processor: " + why);
        }
        RoadBake bake;
        // The two half widths bound the carved strip and its flat middle: a width of 6 and an edge
        // of 4 give 5 and 3.
        BakeRoad(carving, grid, height, static_cast<float>(road_width + road_edge) * 0.5f,
                 static_cast<float>(road_width) * 0.5f, bake);
        // Emptied again so that the rectangle covers what this merge changes and nothing else.
        changed = SampleRect{};
        carved = MergeRoad(bake, heights, &changed);
    });
    if (!merged) {
        eng::Log::Warning("RoadMesh: the terrain has no heights; " + gameObject->name + " is not carved");
        return;
    }
    // Has to follow the edit, as it reads the heights back from the terrain.
    tex_TerrainNM = ground.RoadNormals().Update(ground.Heights(), ground.HeightSide(), BakeGridFor(ground).cell, height, changed);
}

}  // namespace offroad

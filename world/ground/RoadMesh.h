#pragma once
// A road along the first spline of this object's SplineContainer. Each time it is enabled it carves
// the road into the map's height map: a strip road_width + road_edge metres wide along the spline
// ("RoadHeightMaskMesh"), seen from above by the baking camera, gives a height and a mask texture
// that are merged with the terrain's heights and written back (on the graphics processor where
// there is one, else texel by texel on the processor, to the same heights). It then shares the
// terrain's normals ("TerrainNM") with the map's other roads (TerrainNormalMap) and shows the road surface ("RoadMesh") on MT_Road.
//
// Materials are named by their shader. The carving is not undone when the component is disabled.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SplineContainer.h"
#include "platform/core/Unshared.h"
#include "platform/render/Components.h"
#include "world/ground/RoadCarveTargets.h"
#include "world/ground/RoadMeshCarving.h"
#include "world/ground/TerrainManager.h"

namespace offroad {

struct RoadMeshRunning {
    eng::Handle<eng::SplineContainer> splineContainer;
    eng::Handle<eng::MeshDrawer> meshRenderer;
    std::vector<eng::Vector3> vPositions;  // the road's vertices, sample after sample
    std::shared_ptr<eng::Mesh> roadMesh;
    std::shared_ptr<eng::Mesh> drawnRoad;
    std::shared_ptr<eng::Texture> tex_TerrainNM;
    int steps = 0;
    size_t carved = 0;
    bool carvedOnGpu = false;
};

class RoadMesh : public eng::Component, private eng::RunningState<RoadMeshRunning> {
    ENG_COMPONENT(RoadMesh)

public:
    int road_width = 6;
    int road_edge = 4;
    float roadHeightOffset = 0.0f;
    // None: the scene's TerrainManager.
    eng::Handle<TerrainManager> terrain;
    eng::Handle<eng::Camera> CameraBacking;
    std::string MT_DepthBacking = "RoadDepthBake";
    std::string MT_MergeHeightMask = "RoadHeightMask";
    std::string MT_Blit_MergeHeightmap_First = "RoadMergeFirst";
    std::string MT_Blit_MergeHeightmap_Final = "RoadMergeFinal";
    std::string MT_Road = "Road";
    ENG_FIELDS(RoadMesh, road_width, road_edge, roadHeightOffset, terrain, CameraBacking, MT_DepthBacking,
               MT_MergeHeightMask, MT_Blit_MergeHeightmap_First, MT_Blit_MergeHeightmap_Final, MT_Road)

    void Awake() override;
    void OnEnable() override;

    // The spline's length in metres, rounded to the nearest integer, halves to the even one; at
    // most limit (and never more than kMaxSteps), so a spline however long cannot ask for
    // gigabytes of mesh.
    static constexpr int kMaxSteps = 1 << 20;
    static int StepCount(float length, int limit = kMaxSteps);
    // The most samples a road of a map terrainSize metres square takes: one a metre for a road
    // that winds across the map eight times its side; kMaxSteps without a map.
    static int StepLimit(const TerrainManager* ground);
    // Whether every knot lies on the map: 0..terrainSize on x and z, 0..terrainHeight up. When
    // one does not, false, with which and where in why.
    static bool KnotsOnMap(const eng::Spline& spline, const TerrainManager& ground, std::string& why);
    // "RoadHeightMaskMesh": two vertices per sample, (road_width + road_edge) apart, every strip
    // triangle in both windings.
    std::shared_ptr<eng::Mesh> BuildCarvingMesh(const eng::Spline& spline);
    // "RoadMesh": road_width + 1 vertices per sample, a metre apart across the road.
    std::shared_ptr<eng::Mesh> BuildRoadMesh(const eng::Spline& spline);
    // What the renderer draws for "RoadMesh": each cross-section's vertices lie on one straight
    // level line, so its two ends and one quad a step give the same surface in a sixth of the
    // triangles (road_width 6). Same texture coordinates and winding.
    static std::shared_ptr<eng::Mesh> DrawnForm(const eng::Mesh& road, int across);

    int Steps() const { return steps; }
    const std::vector<eng::Vector3>& RoadVertices() const { return vPositions; }
    const std::shared_ptr<eng::Mesh>& Road() const { return roadMesh; }
    const std::shared_ptr<eng::Mesh>& DrawnRoad() const { return drawnRoad; }
    const std::shared_ptr<eng::Texture>& TerrainNormalMap() const { return tex_TerrainNM; }
    // Height samples the last carving changed (0 before any), and whether it ran on the graphics
    // processor.
    size_t CarvedSamples() const { return carved; }
    bool CarvedOnGpu() const { return carvedOnGpu; }
    // The baking camera's texels over a terrain: texel (c, r) on height sample (c, r).
    static RoadBakeGrid BakeGridFor(const TerrainManager& ground);
    // The baking camera's view of that grid from cameraY looking down: texel centres on the
    // samples, depth 0 at the camera to 1 at far below it.
    static eng::Matrix4 BakeProjection(const RoadBakeGrid& grid, float cameraY, float far);

    // Carves on the processor even where there is a graphics processor (tests compare the two).
    static inline bool processorOnly = false;

private:
    struct Sample {
        eng::Vector3 position, right;
    };
    std::vector<Sample> SampleSpline(const eng::Spline& spline);
    TerrainManager* Ground() const;
    // The road as the log names it: its index in the roads file and the file, else its object.
    std::string RoadName(const eng::SplineContainer& container) const;
    void Carve(TerrainManager& ground, const eng::Mesh& carving);
    bool CarveOnGpu(const eng::Mesh& carving, const RoadBakeGrid& grid, float terrainHeight, std::vector<float>& heights,
                    SampleRect& changed, RoadCarveTargets& carveTargets, std::string& why);
};

}  // namespace offroad

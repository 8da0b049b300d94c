#pragma once
// The ground of a map scene around the player's vehicle: 5 × 5 tiles of 64 m, a 32 m heightfield
// collider under the vehicle and a far-ground ring for the rest of the map, on one centre that
// follows the vehicle a block (16 m) at a time. Each time the centre moves, the tiles' and the
// collider's heights are read again from the height map. The collider keeps a vertex a metre; the
// tiles near the vehicle do too, those farther out fewer (GroundDetail), chosen as it moves.
//
// Heights are read from the nearest sample; the tiles reach 160 m past a centre that may stand a
// block from the edge, and beyond the edge they show the map's surround (MapSurround), as the far
// ground does. A centre clamped at the map's edge, with the vehicle
// outside its square, stays where it is rather than re-reading the same heights every step.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/settings/TerrainSettingsTarget.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Unshared.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "platform/render/InstanceDrawer.h"
#include "platform/vehiclephysics/GroundSurfaceMap.h"
#include "world/ground/FarGroundRing.h"
#include "world/ground/GroundDetail.h"
#include "world/ground/GroundSurfaces.h"
#include "world/ground/MapSurround.h"
#include "world/ground/RoadCarveTargets.h"
#include "world/ground/TerrainNormalMap.h"

namespace offroad {

struct TerrainManagerRunning {
    std::vector<float> heights;  // red values of the height map, 0..1, row after row
    int heightmapSide = 0;
    std::shared_ptr<eng::Material> farMaterial;
    int recentres = 0;
    bool heightsRefused = false;  // the height map was read and refused: not read again
    GroundSurfaces surfaces;
    MapSurround surround;
    TerrainNormalMap roadNormals;
    RoadCarveTargets roadCarving;
    // The heights of the tiles' square and a metre of border around it, read on each recentring.
    std::vector<float> tileHeights;
    ground_detail::Levels levels{};
    eng::Vector3 followedAt{0.0f};
    std::vector<uint32_t> farLoop;  // the far ring's vertices on the tiles' edge
    float baseMapDistance = TerrainSettings{}.baseMapDistance;
    uint64_t drawnRevision = 0;
};

class TerrainManager : public eng::Component,
                       public TerrainSettingsTarget,
                       public eng::GroundSurfaceMap,
                       private eng::RunningState<TerrainManagerRunning> {
    ENG_COMPONENT(TerrainManager)

public:
    static eng::Handle<TerrainManager> instance;

    struct GroundTile {
        eng::Handle<eng::MeshDrawer> meshRenderer;
        std::shared_ptr<eng::Mesh> meshFilter;
        std::vector<eng::Vector3> vertices;
        eng::Vector3 localOffset{0.0f};  // the tile's place in the container
        int level = 0;                   // meshFilter draws it every StepOf(level) metres
        // The tile's mesh at each level, made when first drawn at it; the vertex arrays beside them.
        std::array<std::shared_ptr<eng::Mesh>, ground_detail::kLevels> levelMeshes;
        std::array<std::vector<eng::Vector3>, ground_detail::kLevels> levelVertices;
    };

    // 16-bit grey PNG, side N; a sample's value over 65535 is the height as a fraction of terrainHeight.
    eng::TextureRef heightmap;
    eng::TextureRef splatmap;
    eng::TextureRef basemap;
    eng::TextureRef groundTextureArray;
    int groundTextureLayers = 6;
    std::string groundTileShader = "TerrainTile";
    // The tiles beyond the base-map distance from the camera draw with this one: the base map alone.
    std::string groundTileBaseShader = "TerrainTileBase";
    float groundTexArrayTiling = 256.0f;
    int blockSize = 16;
    int ground_Far_size = 1024;
    int terrainSize = 1024;
    int terrainHeight = 2048;
    eng::Handle<eng::MeshDrawer> ground_Far;
    eng::Handle<eng::MeshDrawer> mudGround;
    // The scenery the quality manager's detail values act on.
    std::vector<eng::Handle<eng::InstanceDrawer>> scenery;
    // Where the ground stands while no vehicle has been spawned (the map's start point), so the
    // map is not first seen with its tiles at the world's origin.
    eng::Handle<eng::Transform> followed;
    ENG_FIELDS(TerrainManager, heightmap, splatmap, basemap, groundTextureArray, groundTextureLayers, groundTileShader,
               groundTileBaseShader, groundTexArrayTiling, blockSize, ground_Far_size, terrainSize, terrainHeight, ground_Far, mudGround,
               scenery, followed)

    eng::Unshared<eng::Handle<eng::GameObject>> groundTilesContainer;
    eng::Unshared<eng::Handle<eng::GameObject>> groundPos_control;
    eng::Unshared<eng::Handle<eng::GameObject>> groundCollider;
    eng::Unshared<eng::Handle<eng::HeightfieldCollider>> groundColliderShape;
    eng::Unshared<std::vector<eng::Vector3>> groundColliderVertices;
    eng::Unshared<std::vector<GroundTile>> groundTiles;
    // The strips that close the seams between tiles of different levels and along the outer edge.
    eng::Unshared<eng::Handle<eng::MeshDrawer>> groundSkirts;
    int ground_index_x = 0;
    int ground_index_z = 0;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Moves the control point there and recentres when it has left the centre's square; true
    // when the ground was recentred. The tiles' levels of detail follow the position too.
    bool Follow(const eng::Vector3& position);
    // Each tile's program by its distance from the eye: the full one within the base-map distance,
    // the base-map one beyond.
    void ChooseTilePrograms(const eng::Vector3& eye);
    const ground_detail::Levels& TileLevels() const { return levels; }
    // The stored height at a world point, from the nearest sample inside the map.
    float SampleHeight(float x, float z) const;
    // The height of the ground as the tiles near the vehicle draw it: the samples at whole metres,
    // across each square's two triangles. What lies on the ground near the vehicle must clear this surface.
    float GroundHeight(float x, float z) const;
    // The height of the ground as the tiles draw it now: across the triangles of the tile's mesh at
    // its level of detail, every 2 or 4 m on the coarse tiles; GroundHeight outside the tiles.
    float DrawnHeight(float x, float z) const;
    // The height the tiles give their vertex at a whole-metre world point inside their square (the
    // stored height there); GroundHeight before they are first placed.
    float TileVertexHeight(float x, float z) const;
    // The metres between the drawn ground's vertices at a point: the step of the tile there; 1
    // before the tiles are first placed, 0 outside them (the far ground, drawn by its program).
    int DrawnStep(float x, float z) const;
    // Changes each time a tile's level of detail changes or the tiles move: what lies on the drawn
    // ground follows it again then.
    uint64_t DrawnGroundRevision() const { return drawnRevision; }
    bool HasHeights() const { return heightmapSide > 0; }
    // A height map's file for a map terrainSize metres square: a PNG of (terrainSize + 1)² samples,
    // one on every metre's corner, into values 0..1 row after row. False, with why, when the
    // bytes are not such a picture: the map then has no ground.
    static bool ReadHeightMap(std::string_view bytes, int terrainSize, std::vector<float>& values, int& side,
                              std::string& why);
    // Replaces the height map (tests, tools); side × side values 0..1.
    void SetHeights(std::vector<float> values, int side);
    // Edits the heights in place (side × side values 0..1, row after row), reading the height map
    // first when that has not happened yet; false, with nothing called, when there are no heights.
    // Afterwards the far ground's height texture is made again and, once the ground has been
    // placed, the tiles and the collider read the new heights.
    bool EditHeights(const std::function<void(std::vector<float>& heights, int side)>& edit);
    const std::vector<float>& Heights() const { return heights; }
    int HeightSide() const { return heightmapSide; }
    int RecentreCount() const { return recentres; }
    eng::Vector3 Centre() const;
    // Whether the ground's collider lies under a world point at least margin metres inside its
    // edge; never before the ground has first been placed.
    bool ColliderCovers(float x, float z, float margin) const;
    const std::shared_ptr<eng::Material>& FarMaterial() const { return farMaterial; }
    // The ground's normals the roads carved into it share.
    TerrainNormalMap& RoadNormals() { return roadNormals; }
    const TerrainNormalMap& RoadNormals() const { return roadNormals; }
    // The textures the roads carve with, held from the first carving to the end of its frame.
    RoadCarveTargets& RoadCarving() { return roadCarving; }
    const RoadCarveTargets& RoadCarving() const { return roadCarving; }
    // The land the ground shows beyond the map's edge.
    const MapSurround& Surround() const { return surround; }

    void ApplyTerrainSettings(const TerrainSettings& settings) override;

    // The wheels' surface on the ground collider, from the splat map (read at start) and the
    // roads marked on it; none on any other collider.
    std::optional<eng::GroundSurface> SurfaceAt(const eng::PhysicsCollider& collider, const eng::Vector3& point) const override;
    // The surface of the map at a world point, whatever lies there.
    std::optional<eng::GroundSurface> SurfaceAtPoint(float x, float z) const { return surfaces.At(x, z); }
    // Road surface under a strip of points, `across` a row (a road mesh's vertices).
    void MarkRoad(const std::vector<eng::Vector3>& points, int across) {
        surfaces.MarkRoad(points, across, static_cast<float>(terrainSize));
    }
    // Replaces the splat map's surfaces (tests, tools).
    void SetSplat(const eng::Image& splat) { surfaces.ReadSplat(splat, static_cast<float>(terrainSize)); }

    // A flat grid of v_density² cells, size metres square from offset; vertex (i, j) at index
    // i × (v_density + 1) + j. The vertex array is given back in vertices.
    static std::shared_ptr<eng::Mesh> CreateGroundTileMesh(float size, int v_density, eng::Vector2 offset,
                                                           const std::string& name, std::vector<eng::Vector3>& vertices);

private:
    void Recentre();
    // The levels for the followed point; the tiles whose level changed (all of them with `all`) are
    // drawn again from the stored heights, and with them the skirts and the far ground's edge.
    void ApplyLevels(bool all);
    void DrawTile(GroundTile& tile);
    float TileHeight(int x, int z) const;  // whole metres from the centre, −161..161
    // The surround's plain from the heights (its colour from base, when given), handed to the
    // ground's materials.
    void RefreshSurround(const eng::Image* base);
    void LoadHeights();
};

}  // namespace offroad

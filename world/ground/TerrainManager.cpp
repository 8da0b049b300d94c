#include "world/ground/TerrainManager.h"

#include <algorithm>
#include <cmath>

#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/ContentTextures.h"
#include "platform/render/HeightImage.h"
#include "platform/render/Image.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace offroad {

eng::Handle<TerrainManager> TerrainManager::instance;

namespace {

using ground_detail::kTilesPerSide;
using ground_detail::kTileSize;
constexpr int kColliderSize = 32;
// A tile's cells in 4 × 4 blocks of 16 m.
constexpr int kTileBlocks = 4;
constexpr int kFarCells = 128;
constexpr int kSpan = kTilesPerSide * kTileSize;  // 320
constexpr int kGrid = kSpan + 3;                  // the tiles' vertices and a metre of border on each side
// The far ground's edge against the tiles: a vertex where any tile level has one.
constexpr float kFarLoopStep = 1.0f;
// The largest map whose height map is read: 16385² samples are half a gigabyte of 16 bits.
constexpr int kMaxTerrainSize = 16384;

// Halves go to the even integer, as the engine's rounding does; kept inside int's range.
int RoundToEven(float v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e9f, 1e9f))); }

// The sample index of a world coordinate, clamped inside the map.
int SampleIndex(float coordinate, float scale, int n) {
    const float f = std::floor(coordinate * scale);
    if (!(f > 0.0f)) return 0;  // not a number too
    return f >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(f);
}

// The heights packed for the far-ground shader: high byte in red, low byte in green.
std::shared_ptr<eng::Texture> PackedHeights(const std::vector<float>& heights, int side) {
    const int step = side > 1025 ? 2 : 1;
    const int out = (side - 1) / step + 1;
    eng::Image image(out, out);
    for (int z = 0; z < out; ++z)
        for (int x = 0; x < out; ++x) {
            const float v = heights[static_cast<size_t>(std::min(z * step, side - 1)) * side + std::min(x * step, side - 1)];
            const int q = std::clamp(static_cast<int>(std::lround(v * 65535.0f)), 0, 65535);
            image.SetPixel(x, z, {static_cast<uint8_t>(q >> 8), static_cast<uint8_t>(q & 255), 0, 255});
        }
    auto texture = eng::Texture::FromImage(std::move(image));
    texture->filter = eng::FilterMode::Point;
    texture->wrap = eng::WrapMode::Clamp;
    texture->mipmaps = false;
    texture->keepPixels = false;
    return texture;
}

}  // namespace

std::shared_ptr<eng::Mesh> TerrainManager::CreateGroundTileMesh(float size, int v_density, eng::Vector2 offset,
                                                                const std::string& name,
                                                                std::vector<eng::Vector3>& vertices) {
    const int side = v_density + 1;
    vertices.assign(static_cast<size_t>(side) * side, eng::Vector3(0.0f));
    std::vector<eng::Vector2> uvs(vertices.size());
    const float step = size / static_cast<float>(v_density);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const size_t k = static_cast<size_t>(i) * side + j;
            vertices[k] = eng::Vector3(offset.x + step * static_cast<float>(i), 0.0f, offset.y + step * static_cast<float>(j));
            uvs[k] = eng::Vector2(static_cast<float>(i) / size, static_cast<float>(j) / size);
        }
    // The cells go in square blocks, one submesh each, so that a view sees only the blocks it holds
    // sent to the driver.
    const int blocks = v_density % kTileBlocks == 0 ? kTileBlocks : 1;
    const int per = v_density / blocks;
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(v_density) * v_density * 6);
    std::vector<eng::SubMesh> subs;
    for (int bi = 0; bi < blocks; ++bi)
        for (int bj = 0; bj < blocks; ++bj) {
            subs.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(per * per * 6)});
            for (int i = bi * per; i < (bi + 1) * per; ++i)
                for (int j = bj * per; j < (bj + 1) * per; ++j) {
                    const uint32_t a = static_cast<uint32_t>(i * side + j), v = static_cast<uint32_t>(v_density);
                    indices.insert(indices.end(), {a, a + 1, a + v + 1, a + v + 1, a + 1, a + v + 2});
                }
        }
    std::vector<eng::Vector3> normals(vertices.size(), eng::Vector3(0, 1, 0));
    auto mesh = eng::Mesh::Create(vertices, std::move(indices), std::move(normals), std::move(uvs));
    if (mesh) {
        mesh->name = name;
        if (blocks > 1) mesh->subMeshes = std::move(subs);
        mesh->RecalculateSubMeshBounds();
    }
    return mesh;
}

void TerrainManager::Awake() {
    instance = this;
    TerrainSettingsTarget::Publish(this, this);
    eng::GroundSurfaceMap::Publish(this, this);
    // A road carved before this woke has read the height map already.
    if (!HasHeights()) LoadHeights();
}

void TerrainManager::OnDestroy() {
    roadCarving.Release();
    TerrainSettingsTarget::Withdraw(this);
    eng::GroundSurfaceMap::Withdraw(this);
    if (instance.Get() == this) instance = nullptr;
}

bool TerrainManager::ReadHeightMap(std::string_view bytes, int terrainSize, std::vector<float>& values, int& side,
                                   std::string& why) {
    if (terrainSize < 1 || terrainSize > kMaxTerrainSize) {
        why = "is for a map of " + std::to_string(terrainSize) + " m, which no height map covers";
        return false;
    }
    const int wanted = terrainSize + 1;
    // The size is read from the header first: a few bytes may claim a picture of gigabytes.
    int width = 0, height = 0;
    if (const std::string damage = eng::Png::Examine(bytes, &width, &height); !damage.empty()) {
        why = "is no picture to read (" + damage + ")";
        return false;
    }
    if (width != wanted || height != wanted) {
        why = "is " + std::to_string(width) + " x " + std::to_string(height) + " samples, not the " + std::to_string(wanted) +
              " x " + std::to_string(wanted) + " of a " + std::to_string(terrainSize) + " m map";
        return false;
    }
    eng::HeightImage image;
    std::string error;
    if (!eng::HeightImage::DecodePng(bytes, image, &error)) {
        why = "cannot be decoded (" + error + ")";
        return false;
    }
    if (image.width != wanted || image.height != wanted || image.empty()) {
        why = "does not decode to the size its header gives";
        return false;
    }
    values.resize(image.samples.size());
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(image.samples[i]) / 65535.0f;
    side = wanted;
    return true;
}

void TerrainManager::LoadHeights() {
    if (heightmap.empty() || heightsRefused) return;
    std::string bytes, why;
    std::vector<float> values;
    int side = 0;
    if (!eng::Paths::ReadFile(eng::Paths::ContentFolder() + "/" + heightmap.path, bytes)) why = "cannot be read";
    else if (ReadHeightMap(bytes, terrainSize, values, side, why)) {
        SetHeights(std::move(values), side);
        return;
    }
    // A map without its ground cannot be played: the vehicle would fall through it.
    heightsRefused = true;
    eng::Log::Error("TerrainManager: height map " + heightmap.path + " " + why + "; the map has no ground and cannot be loaded");
    SceneLoadingManager::RefuseScene("its ground cannot be read");
}

void TerrainManager::SetHeights(std::vector<float> values, int side) {
    if (side < 1 || values.size() != static_cast<size_t>(side) * side) {
        eng::Log::Error("TerrainManager: height values do not make a square; ignored");
        return;
    }
    heights = std::move(values);
    heightmapSide = side;
}

bool TerrainManager::EditHeights(const std::function<void(std::vector<float>&, int)>& edit) {
    if (!HasHeights()) LoadHeights();
    if (!HasHeights() || !edit) return false;
    edit(heights, heightmapSide);
    if (heights.size() != static_cast<size_t>(heightmapSide) * heightmapSide) {
        eng::Log::Error("TerrainManager: an edit changed the number of heights; the ground stays flat");
        heights.clear();
        heightmapSide = 0;
    }
    if (farMaterial && HasHeights()) farMaterial->SetTexture("_Heightmap", PackedHeights(heights, heightmapSide));
    RefreshSurround(nullptr);
    if (recentres > 0) Recentre();
    return true;
}

float TerrainManager::SampleHeight(float x, float z) const {
    if (heightmapSide <= 0 || terrainSize <= 0) return 0.0f;
    const int n = heightmapSide;
    const float scale = static_cast<float>(n) / static_cast<float>(terrainSize);
    const int ix = SampleIndex(x, scale, n), iz = SampleIndex(z, scale, n);
    return heights[static_cast<size_t>(ix) + static_cast<size_t>(n) * static_cast<size_t>(iz)] * static_cast<float>(terrainHeight);
}

float TerrainManager::GroundHeight(float x, float z) const {
    if (!std::isfinite(x) || !std::isfinite(z)) return SampleHeight(x, z);
    const float x0 = std::floor(x), z0 = std::floor(z);
    const float fx = x - x0, fz = z - z0;
    const float h00 = SampleHeight(x0, z0), h10 = SampleHeight(x0 + 1.0f, z0);
    const float h01 = SampleHeight(x0, z0 + 1.0f), h11 = SampleHeight(x0 + 1.0f, z0 + 1.0f);
    // The tiles split each square along its diagonal from (x0, z0 + 1) to (x0 + 1, z0).
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

float TerrainManager::TileVertexHeight(float x, float z) const {
    if (recentres == 0 || tileHeights.empty()) return GroundHeight(x, z);
    const eng::Vector3 c = Centre();
    return TileHeight(static_cast<int>(std::lround(x - c.x)), static_cast<int>(std::lround(z - c.z)));
}

int TerrainManager::DrawnStep(float x, float z) const {
    const eng::Vector3 c = Centre();
    const float lx = x - c.x + kSpan / 2.0f, lz = z - c.z + kSpan / 2.0f;
    if (recentres == 0) return 1;
    if (!(lx >= 0.0f && lz >= 0.0f && lx <= kSpan && lz <= kSpan)) return 0;
    const int i = std::min(static_cast<int>(lx) / kTileSize, kTilesPerSide - 1);
    const int j = std::min(static_cast<int>(lz) / kTileSize, kTilesPerSide - 1);
    return ground_detail::StepOf(levels[i][j]);
}

float TerrainManager::DrawnHeight(float x, float z) const {
    const eng::Vector3 c = Centre();
    const float lx = x - c.x + kSpan / 2.0f, lz = z - c.z + kSpan / 2.0f;
    if (recentres == 0 || !(lx >= 0.0f && lz >= 0.0f && lx <= kSpan && lz <= kSpan)) return GroundHeight(x, z);
    const int i = std::min(static_cast<int>(lx) / kTileSize, kTilesPerSide - 1);
    const int j = std::min(static_cast<int>(lz) / kTileSize, kTilesPerSide - 1);
    const float step = static_cast<float>(ground_detail::StepOf(levels[i][j]));
    // The tile's own square, in steps: a point on its far edge lies in its last cell.
    const float u = (lx - static_cast<float>(i * kTileSize)) / step, w = (lz - static_cast<float>(j * kTileSize)) / step;
    const float cells = static_cast<float>(kTileSize) / step;
    const float ci = std::min(std::floor(u), cells - 1.0f), cj = std::min(std::floor(w), cells - 1.0f);
    const float fx = u - ci, fz = w - cj;
    const int x0 = i * kTileSize + static_cast<int>(ci * step) - kSpan / 2, z0 = j * kTileSize + static_cast<int>(cj * step) - kSpan / 2;
    const int s = static_cast<int>(step);
    const float h00 = TileHeight(x0, z0), h10 = TileHeight(x0 + s, z0);
    const float h01 = TileHeight(x0, z0 + s), h11 = TileHeight(x0 + s, z0 + s);
    // Across the same diagonal as the tile's mesh, from (x0, z0 + s) to (x0 + s, z0).
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

eng::Vector3 TerrainManager::Centre() const {
    return eng::Vector3(static_cast<float>(ground_index_x * blockSize), 0.0f, static_cast<float>(ground_index_z * blockSize));
}

bool TerrainManager::ColliderCovers(float x, float z, float margin) const {
    if (recentres == 0 || !groundColliderShape.value.Get()) return false;
    const eng::Vector3 c = Centre();
    const float reach = kColliderSize / 2.0f - margin;
    return std::abs(x - c.x) <= reach && std::abs(z - c.z) <= reach;
}

void TerrainManager::Start() {
    eng::Transform* self = transform();
    auto loadTexture = [](const eng::TextureRef& ref) { return eng::ContentTextures::Load(ref.path); };
    // The splat and base maps are read here, before they are first drawn lets their pixels go.
    auto splat = eng::ContentTextures::Load(splatmap.path, true);
    if (splat) surfaces.ReadSplat(splat->image, static_cast<float>(terrainSize));
    if (splat && splat->layers != 2) {
        splat->layers = 2;
        splat->wrap = eng::WrapMode::Clamp;
        splat->MarkChanged();
    }
    auto groundTextures = loadTexture(groundTextureArray);
    if (groundTextures && groundTextures->layers != groundTextureLayers) {
        groundTextures->layers = std::max(1, groundTextureLayers);
        groundTextures->MarkChanged();
    }
    auto base = eng::ContentTextures::Load(basemap.path, true);
    if (base) base->wrap = eng::WrapMode::Border;

    // 1. The far ground: its own material, reading the heights and the base map.
    if (eng::MeshDrawer* far = ground_Far.Get()) {
        if (!far->mesh) {
            FarGroundRing ring = FarGroundRing::Make(static_cast<float>(ground_Far_size), kFarCells, kSpan / 2.0f,
                                                     kFarLoopStep, "GroundFar");
            far->mesh = ring.mesh;
            farLoop = std::move(ring.loop);
            if (far->mesh) {
                // Its shape comes from the program; the box must hold every height it may take. The
                // grid's first and last vertices take their heights from the height map, so their
                // own stand at the extremes.
                far->mesh->vertices.front().y = static_cast<float>(terrainHeight);
                far->mesh->vertices[static_cast<size_t>(kFarCells + 1) * (kFarCells + 1) - 1].y = -4.0f * MapSurround::rollMetres;
                far->mesh->MarkChanged();
                // So do the boxes of its sectors.
                for (eng::Bounds& box : far->mesh->subMeshBounds) {
                    box.min.y = far->mesh->bounds().min.y;
                    box.max.y = far->mesh->bounds().max.y;
                }
            }
        }
        if (far->commonMaterials.empty()) far->SetCommonMaterial(std::make_shared<eng::Material>("TerrainFar"));
        far->castShadows = false;
        // It surrounds the tiles: drawn after them, so its pixels they hide are never shaded.
        far->encloses = true;
        eng::Material* m = far->material();
        farMaterial = far->materials().front();
        m->SetFloat("_TerrainHeight", static_cast<float>(terrainHeight));
        if (!heights.empty()) m->SetTexture("_Heightmap", PackedHeights(heights, heightmapSide));
        m->SetTexture("_Basemap", base);
        const float scale = static_cast<float>(ground_Far_size) / static_cast<float>(std::max(terrainSize, 1));
        m->SetTextureTiling("_Heightmap", eng::Vector2(scale));
        m->SetTextureTiling("_Basemap", eng::Vector2(scale));
        m->SetFloat("_TerrainSize", static_cast<float>(terrainSize));
    }

    // 2. The collider under the vehicle: a heightfield whose grid starts 16 m before the centre.
    eng::GameObject* colliderObject = eng::GameObject::Create("GroundCollider", self);
    groundCollider.value = colliderObject;
    eng::GameObject* grid = eng::GameObject::Create("GroundColliderGrid", colliderObject->transform());
    grid->transform()->SetLocalPosition(eng::Vector3(-kColliderSize / 2.0f, 0.0f, -kColliderSize / 2.0f));
    grid->tag = gameObject->tag;
    grid->layer = gameObject->layer;
    auto data = std::make_shared<eng::HeightfieldData>();
    data->samplesX = data->samplesZ = kColliderSize + 1;
    data->heights.assign(static_cast<size_t>(data->samplesX) * data->samplesZ, 0.0f);
    auto* shape = grid->AttachComponent<eng::HeightfieldCollider>();
    shape->terrainData = std::move(data);
    groundColliderShape.value = shape;
    groundColliderVertices.value.clear();
    CreateGroundTileMesh(kColliderSize, kColliderSize, eng::Vector2(-kColliderSize / 2.0f), "GroundCollider",
                         groundColliderVertices.value);

    // 3. The point that follows the vehicle.
    groundPos_control.value = eng::GameObject::Create("GroundPos_control");

    // 4. The tiles.
    eng::GameObject* container = eng::GameObject::Create("GroundTilesContainer", self);
    groundTilesContainer.value = container;
    groundTiles.value.clear();
    for (int i = 0; i < kTilesPerSide; ++i)
        for (int j = 0; j < kTilesPerSide; ++j) {
            const std::string name = "GroundTile_x" + std::to_string(i) + "_y" + std::to_string(j);
            eng::GameObject* tileObject = eng::GameObject::Create(name, container->transform());
            const eng::Vector3 offset(static_cast<float>(i * kTileSize - 160), 0.0f, static_cast<float>(j * kTileSize - 160));
            tileObject->transform()->SetLocalPosition(offset);
            tileObject->layer = gameObject->layer;
            GroundTile tile;
            tile.localOffset = offset;
            tile.meshFilter = CreateGroundTileMesh(kTileSize, kTileSize, eng::Vector2(0.0f), name, tile.vertices);
            tile.levelMeshes[0] = tile.meshFilter;
            auto* drawer = tileObject->AttachComponent<eng::MeshDrawer>();
            drawer->mesh = tile.meshFilter;
            drawer->castShadows = false;
            auto material = std::make_shared<eng::Material>(groundTileShader);
            material->SetTexture("_Splatmap", splat);
            material->SetTexture("_TexArray", groundTextures);
            // A four-number value: (tiling, tiling, 0, 0).
            material->SetColor("_TexArrayTiling", eng::Color(groundTexArrayTiling, groundTexArrayTiling, 0.0f, 0.0f));
            material->SetFloat("_TerrainSize", static_cast<float>(terrainSize));
            material->SetTexture("_Basemap", base);
            drawer->SetCommonMaterial(std::move(material));
            tile.meshRenderer = drawer;
            groundTiles.value.push_back(std::move(tile));
        }

    // 5. The skirts between the tiles, seen only through the seams: the base map's colours do.
    eng::GameObject* skirts = eng::GameObject::Create("GroundSkirts", container->transform());
    skirts->layer = gameObject->layer;
    auto* skirtDrawer = skirts->AttachComponent<eng::MeshDrawer>();
    skirtDrawer->mesh = std::make_shared<eng::Mesh>();
    skirtDrawer->mesh->name = "GroundSkirts";
    skirtDrawer->castShadows = false;
    auto skirtMaterial = std::make_shared<eng::Material>(groundTileBaseShader);
    skirtMaterial->SetFloat("_TerrainSize", static_cast<float>(terrainSize));
    skirtMaterial->SetTexture("_Basemap", base);
    skirtDrawer->SetCommonMaterial(std::move(skirtMaterial));
    groundSkirts.value = skirtDrawer;

    // The far ground is drawn after the tiles (drawers draw in the order they were enabled), so that
    // where the tiles hide it the depth test rejects its pixels before they are shaded.
    if (eng::MeshDrawer* far = ground_Far.Get(); far && far->IsEnabled()) {
        far->SetEnabled(false);
        far->SetEnabled(true);
    }
    RefreshSurround(base ? &base->image : nullptr);
    // Past the map's edge the base map is the plain's colour: what the map draws ends at its edge.
    if (base) {
        base->borderColor = surround.plainColor;
        base->MarkChanged();
    }
}

void TerrainManager::RefreshSurround(const eng::Image* base) {
    const eng::Color color = surround.plainColor;
    surround = MapSurround::Of(heights, heightmapSide, static_cast<float>(terrainHeight), static_cast<float>(terrainSize), base);
    if (!base) surround.plainColor = color;
    auto hand = [this](eng::Material* m) {
        if (!m) return;
        m->SetFloat("_PlainHeight", surround.plainHeight);
        m->SetColor("_PlainColor", surround.plainColor);
    };
    hand(farMaterial.get());
    if (eng::MeshDrawer* d = groundSkirts.value.Get()) hand(d->material());
    for (GroundTile& tile : groundTiles.value)
        if (eng::MeshDrawer* d = tile.meshRenderer.Get()) hand(d->material());
}

void TerrainManager::FixedUpdate() {
    // The player's vehicle once the spawner has one; none keeps the centre where it is.
    const VehicleMain* player = VehicleSpawner::PlayerVehicle();
    eng::Transform* vehicle = player ? player->transform() : followed.Get();
    if (!vehicle) return;
    Follow(vehicle->position());
}

void TerrainManager::LateUpdate() {
    // Every road enabled this frame has carved by now.
    roadCarving.Release();
    roadNormals.LetPixelsGo();
    if (const eng::Camera* camera = eng::Camera::Primary(); camera && camera->transform())
        ChooseTilePrograms(camera->transform()->position());
}

void TerrainManager::ChooseTilePrograms(const eng::Vector3& eye) {
    for (GroundTile& tile : groundTiles.value) {
        eng::MeshDrawer* d = tile.meshRenderer.Get();
        if (!d) continue;
        const eng::Bounds box = d->bounds();
        const eng::Vector3 nearest = glm::clamp(eye, box.min, box.max);
        const bool near = glm::length(eye - nearest) < baseMapDistance;
        eng::Material* m = d->material();
        const std::string& wanted = near ? groundTileShader : groundTileBaseShader;
        if (m->shader != wanted) m->shader = wanted;
    }
}

bool TerrainManager::Follow(const eng::Vector3& position) {
    if (eng::GameObject* point = groundPos_control.value.Get()) point->transform()->SetPosition(position);
    // A vehicle thrown out of the world (a position that is not a number) moves nothing.
    if (blockSize <= 0 || !std::isfinite(position.x) || !std::isfinite(position.z)) return false;
    followedAt = position;
    const eng::Vector3 c = Centre();
    const float h = static_cast<float>(blockSize) * 1.1f / 2.0f;
    const bool inside = position.x >= c.x - h && position.x <= c.x + h && position.z >= c.z - h && position.z <= c.z + h;
    const int last = std::max(1, terrainSize / blockSize - 1);
    const int x = inside ? ground_index_x : std::clamp(RoundToEven(position.x / static_cast<float>(blockSize)), 1, last);
    const int z = inside ? ground_index_z : std::clamp(RoundToEven(position.z / static_cast<float>(blockSize)), 1, last);
    // At the map's edge the clamped centre cannot reach the vehicle: the ground is already there.
    if (x == ground_index_x && z == ground_index_z) {
        if (recentres > 0) ApplyLevels(false);
        return false;
    }
    ground_index_x = x;
    ground_index_z = z;
    Recentre();
    return true;
}

void TerrainManager::Recentre() {
    ++recentres;
    const eng::Vector3 c = Centre();
    for (eng::GameObject* o : {groundCollider.value.Get(), groundTilesContainer.value.Get()})
        if (o) o->transform()->SetPosition(c);
    for (eng::MeshDrawer* d : {ground_Far.Get(), mudGround.Get()})
        if (d) d->transform()->SetPosition(c);
    if (eng::MeshDrawer* far = ground_Far.Get()) {
        const float t = static_cast<float>(std::max(terrainSize, 1)), half = static_cast<float>(ground_Far_size) / 2.0f;
        const eng::Vector3 at = far->transform()->position();
        const eng::Vector2 shift((at.x - half) / t, (at.z - half) / t);
        if (farMaterial) {
            farMaterial->SetTextureShift("_Heightmap", shift);
            farMaterial->SetTextureShift("_Basemap", shift);
        }
    }

    // The tiles cover 320 m from 160 m before the centre, a vertex per metre at most; their heights
    // and normals come from one grid with a metre of border, read once.
    const float ox = c.x - kSpan / 2 - 1, oz = c.z - kSpan / 2 - 1;
    std::vector<float>& grid = tileHeights;
    grid.assign(static_cast<size_t>(kGrid) * kGrid, 0.0f);
    if (heightmapSide > 0 && terrainSize > 0) {
        const int n = heightmapSide;
        const float scale = static_cast<float>(n) / static_cast<float>(terrainSize);
        std::vector<int> column(kGrid), row(kGrid);
        for (int a = 0; a < kGrid; ++a) {
            column[a] = SampleIndex(ox + static_cast<float>(a), scale, n);
            row[a] = SampleIndex(oz + static_cast<float>(a), scale, n) * n;
        }
        const float height = static_cast<float>(terrainHeight), size = static_cast<float>(terrainSize);
        auto own = [&](float x, float z) {
            return heights[static_cast<size_t>(SampleIndex(z, scale, n)) * n + SampleIndex(x, scale, n)] * height;
        };
        for (int b = 0; b < kGrid; ++b) {
            const float* src = &heights[static_cast<size_t>(row[b])];
            float* dst = &grid[static_cast<size_t>(b) * kGrid];
            const float z = oz + static_cast<float>(b);
            for (int a = 0; a < kGrid; ++a) {
                const float x = ox + static_cast<float>(a);
                dst[a] = x >= 0.0f && z >= 0.0f && x <= size && z <= size ? src[column[a]] * height : surround.HeightAt(x, z, own);
            }
        }
    }
    ApplyLevels(true);
    auto at = [&](int a, int b) { return grid[static_cast<size_t>(b) * kGrid + a]; };

    // The collider's 33 × 33 heights, from 16 m before the centre.
    if (eng::HeightfieldCollider* shape = groundColliderShape.value.Get()) {
        auto data = std::make_shared<eng::HeightfieldData>();
        data->samplesX = data->samplesZ = kColliderSize + 1;
        data->heights.resize(static_cast<size_t>(data->samplesX) * data->samplesZ);
        for (int iz = 0; iz <= kColliderSize; ++iz)
            for (int ix = 0; ix <= kColliderSize; ++ix)
                data->heights[static_cast<size_t>(iz) * data->samplesX + ix] =
                    at(ix - kColliderSize / 2 + kSpan / 2 + 1, iz - kColliderSize / 2 + kSpan / 2 + 1);
        for (eng::Vector3& v : groundColliderVertices.value)
            v.y = at(static_cast<int>(v.x) + kSpan / 2 + 1, static_cast<int>(v.z) + kSpan / 2 + 1);
        shape->terrainData = std::move(data);
        shape->Rebuild();
    }
}

float TerrainManager::TileHeight(int x, int z) const {
    const int a = std::clamp(x + kSpan / 2 + 1, 0, kGrid - 1), b = std::clamp(z + kSpan / 2 + 1, 0, kGrid - 1);
    return tileHeights.empty() ? 0.0f : tileHeights[static_cast<size_t>(b) * kGrid + a];
}

void TerrainManager::DrawTile(GroundTile& tile) {
    const int level = tile.level;
    if (!tile.levelMeshes[level]) {
        const int cells = kTileSize / ground_detail::StepOf(level);
        const std::string name = tile.levelMeshes[0] ? tile.levelMeshes[0]->name : std::string("GroundTile");
        tile.levelMeshes[level] = CreateGroundTileMesh(kTileSize, cells, eng::Vector2(0.0f), name, tile.levelVertices[level]);
    }
    if (!tile.levelMeshes[level]) return;
    // The vertex array kept beside the mesh in use is the one rewritten.
    if (tile.meshFilter != tile.levelMeshes[level]) {
        if (tile.meshFilter) {
            const int old = tile.meshFilter == tile.levelMeshes[0] ? 0 : tile.meshFilter == tile.levelMeshes[1] ? 1 : 2;
            tile.levelVertices[old] = std::move(tile.vertices);
        }
        tile.vertices = std::move(tile.levelVertices[level]);
        tile.meshFilter = tile.levelMeshes[level];
        if (eng::MeshDrawer* d = tile.meshRenderer.Get()) d->mesh = tile.meshFilter;
    }
    const int baseX = static_cast<int>(tile.localOffset.x), baseZ = static_cast<int>(tile.localOffset.z);
    eng::Mesh& mesh = *tile.meshFilter;
    for (size_t k = 0; k < tile.vertices.size(); ++k) {
        eng::Vector3& v = tile.vertices[k];
        const int x = baseX + static_cast<int>(v.x), z = baseZ + static_cast<int>(v.z);
        v.y = TileHeight(x, z);
        // The normals of the full heights at every level: the lighting does not change at a seam.
        mesh.normals[k] = glm::normalize(
            eng::Vector3(TileHeight(x - 1, z) - TileHeight(x + 1, z), 2.0f, TileHeight(x, z - 1) - TileHeight(x, z + 1)));
    }
    mesh.vertices = tile.vertices;
    mesh.MarkChanged();
    mesh.RecalculateSubMeshBounds();
}

void TerrainManager::ApplyLevels(bool all) {
    if (groundTiles.value.size() != static_cast<size_t>(kTilesPerSide * kTilesPerSide)) return;
    const eng::Vector3 c = Centre();
    const eng::Vector2 at(followedAt.x - c.x, followedAt.z - c.z);
    bool changed = false;
    for (int i = 0; i < kTilesPerSide; ++i)
        for (int j = 0; j < kTilesPerSide; ++j) {
            GroundTile& tile = groundTiles.value[static_cast<size_t>(i) * kTilesPerSide + j];
            const eng::Vector2 corner(tile.localOffset.x, tile.localOffset.z);
            const float distance = std::isfinite(at.x) && std::isfinite(at.y)
                                       ? ground_detail::DistanceToSquare(at, corner, static_cast<float>(kTileSize))
                                       : 0.0f;
            // A recentring moves every tile: each takes its level afresh.
            const int level = all ? ground_detail::LevelAt(distance) : ground_detail::LevelAt(distance, tile.level);
            if (level == tile.level && !all) continue;
            changed = changed || level != tile.level;
            tile.level = level;
            levels[i][j] = level;
            DrawTile(tile);
        }
    if (!changed && !all) return;
    ++drawnRevision;
    auto height = [this](int x, int z) { return TileHeight(x, z); };
    if (eng::MeshDrawer* d = groundSkirts.value.Get(); d && d->mesh) {
        ground_detail::Strips strips = ground_detail::Skirts(levels, height);
        eng::Mesh& mesh = *d->mesh;
        mesh.normals.assign(strips.vertices.size(), eng::Vector3(0.0f, 1.0f, 0.0f));
        mesh.uv.assign(strips.vertices.size(), eng::Vector2(0.0f));
        mesh.vertices = std::move(strips.vertices);
        mesh.indices = std::move(strips.indices);
        // The strips run edge after edge: runs of a few of them, each with its box, so a view sends
        // only the runs it sees.
        mesh.subMeshes.clear();
        constexpr size_t kRun = 64 * 12;
        for (size_t first = 0; first < mesh.indices.size() && mesh.indices.size() > kRun; first += kRun)
            mesh.subMeshes.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(std::min(kRun, mesh.indices.size() - first))});
        if (mesh.subMeshes.size() > 64) mesh.subMeshes.clear();
        mesh.MarkChanged();
        mesh.RecalculateSubMeshBounds();
    }
    // The far ground's edge, as the tiles next to it draw theirs.
    if (eng::MeshDrawer* far = ground_Far.Get(); far && far->mesh && !farLoop.empty()) {
        eng::Mesh& mesh = *far->mesh;
        for (uint32_t k : farLoop) {
            if (k >= mesh.vertices.size()) continue;
            eng::Vector3& v = mesh.vertices[k];
            v.y = ground_detail::OuterEdgeHeight(levels, height, static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.z)));
        }
        mesh.MarkChanged();
    }
}

std::optional<eng::GroundSurface> TerrainManager::SurfaceAt(const eng::PhysicsCollider& collider,
                                                            const eng::Vector3& point) const {
    const eng::HeightfieldCollider* shape = groundColliderShape.value.Get();
    if (!shape || shape->Shape() != &collider) return std::nullopt;
    return surfaces.At(point.x, point.z);
}

void TerrainManager::ApplyTerrainSettings(const TerrainSettings& settings) {
    baseMapDistance = settings.baseMapDistance;
    for (GroundTile& tile : groundTiles.value)
        if (eng::MeshDrawer* d = tile.meshRenderer.Get()) d->material()->SetFloat("_BaseMapDistance", settings.baseMapDistance);
    for (const auto& handle : scenery)
        if (eng::InstanceDrawer* s = handle.Get()) {
            s->density = std::clamp(settings.detailDensity, 0.0f, 1.0f);
            s->distanceScale = std::clamp(settings.detailDensity, 0.1f, 1.0f);
            // A larger error allowed draws the coarse models nearer.
            s->lodScale = settings.pixelError > 0.0f ? std::clamp(5.0f / settings.pixelError, 0.1f, 4.0f) : 1.0f;
        }
}

}  // namespace offroad

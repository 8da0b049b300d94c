/*
 * Builds the barrier's mesh and material once, when the component starts. Start walks the four
 * sides of the inset square, sets a pair of vertices at each column on the ground's height, and
 * joins neighbouring columns into quads, once for each face. Later changes to the fields or the
 * ground do not reach the mesh.
 */
#include "world/ground/MapLimitsWall.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Components.h"
#include "platform/render/Image.h"
#include "world/ground/TerrainManager.h"

namespace offroad {

using eng::Vector2;
using eng::Vector3;

namespace {
constexpr float kStep = 4.0f;  // metres between the band's columns

// Red and white stripes leaning across the band, one pair per texture repeat.
std::shared_ptr<eng::Texture> Stripes() {
    eng::Image picture(32, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            // Stripes are 8 pixels wide and shift by 2 each row: red covers x 0 to 7 in row 0 and
            // x 0 to 5 in row 1. The pattern's period of 16 divides the width, so it joins up
            // where the texture repeats.
            const bool red = ((x + y * 2) / 8) % 2 == 0;
            picture.SetPixel(x, y, red ? eng::ColorBytes{196, 44, 32, 255} : eng::ColorBytes{232, 228, 220, 255});
        }
    return eng::Texture::FromImage(std::move(picture));
}
}  // namespace

void MapLimitsWall::Start() {
    auto* drawer = gameObject->FindComponent<eng::MeshDrawer>();
    if (!drawer) drawer = gameObject->AttachComponent<eng::MeshDrawer>();
    const TerrainManager* terrain = TerrainManager::instance.Get();
    const bool heights = terrain && terrain->HasHeights();
    const Vector3 origin = transform()->position();
    auto ground = [&](float x, float z) { return heights ? terrain->SampleHeight(x, z) : origin.y; };

    // The far corner stays at least one step past the near one, so no side has zero length to
    // divide by below. A mapSize of 10 with inset 6 gives 6 and 10.
    const float lo = inset, hi = std::max(mapSize - inset, inset + kStep);
    // The square's corners in order; each side runs from one to the next, its inner face towards the map.
    const Vector2 corners[5] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    for (int side = 0; side < 4; ++side) {
        const Vector2 a = corners[side], b = corners[side + 1];
        const float length = glm::length(b - a);
        const Vector2 along = (b - a) / length;
        // A quarter turn of the side's direction: the first side runs along +x, so its inward
        // normal is +z. This relies on the order of the corners.
        const Vector3 inward(-along.y, 0.0f, along.x);
        // Rounded up, so columns are never farther apart than kStep: a side of 10 m gets 3 spans
        // of 3.33 m.
        const int columns = std::max(1, static_cast<int>(std::ceil(length / kStep)));
        // Two faces: the inner one and, for a vehicle that got past, the outer one.
        for (int face = 0; face < 2; ++face) {
            // Each face has its own vertices because their normals are opposite.
            const uint32_t first = static_cast<uint32_t>(positions.size());
            for (int i = 0; i <= columns; ++i) {
                const float t = length * static_cast<float>(i) / static_cast<float>(columns);
                const Vector2 p = a + along * t;
                const float g = ground(p.x, p.y);
                // The foot is sunk half a metre, which covers small dips of the ground between two
                // columns.
                positions.push_back(Vector3(p.x, g - 0.5f, p.y) - origin);
                positions.push_back(Vector3(p.x, g + height, p.y) - origin);
                normals.push_back(face == 0 ? inward : -inward);
                normals.push_back(face == 0 ? inward : -inward);
                uvs.push_back(Vector2(t / kStep, 0.0f));
                uvs.push_back(Vector2(t / kStep, 1.0f));
            }
            for (int i = 0; i < columns; ++i) {
                // Each column holds its bottom vertex, then its top: k and k + 1 here, k + 2 and k
                // + 3 at the next column.
                const uint32_t k = first + static_cast<uint32_t>(i) * 2;
                // Clockwise as seen from the side the face looks to.
                if (face == 0) indices.insert(indices.end(), {k, k + 2, k + 1, k + 2, k + 3, k + 1});
                else indices.insert(indices.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3});
            }
        }
    }
    drawer->mesh = eng::Mesh::Create(std::move(positions), std::move(indices), std::move(normals), std::move(uvs));
    auto material = std::make_shared<eng::Material>();
    material->name = "MapBarrier";
    material->SetTexture("_MainTex", Stripes());
    material->SetColor("_EmissionColor", eng::Color(0.12f, 0.04f, 0.03f, 1.0f));
    drawer->SetCommonMaterial(std::move(material));
    drawer->castShadows = false;
}

}  // namespace offroad

/*
 * Builds a patch of drivable ground when its component awakes. HeightAt gives the height at a
 * point as the sum of the bumps, and Awake samples it once over a square grid. The same samples
 * fill the collider and the drawn mesh, so what the wheels touch is what the camera shows. A
 * raised mud slab is then laid at the height found under its centre.
 */
#include "app/TestDriveGround.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace offroad {

using eng::Vector3;

namespace {
// A mottled picture, so that the ground shows its motion under the camera.
std::shared_ptr<eng::Texture> Mottled(uint32_t seed) {
    eng::Image img(64, 64);
    uint32_t s = seed;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            s = s * 1664525u + 1013904223u;
            // The top byte modulo 56 gives 0 to 55, so a plain pixel is 200 to 255 and a line
            // pixel 150 to 205, both within a byte.
            const int n = 200 + static_cast<int>((s >> 24) % 56);
            const bool line = (x % 32 == 0) || (y % 32 == 0);
            const auto v = static_cast<uint8_t>(line ? n - 50 : n);
            img.SetPixel(x, y, {v, v, v, 255});
        }
    return eng::Texture::FromImage(std::move(img));
}

std::shared_ptr<eng::Material> Coloured(const eng::Color& c, uint32_t seed, float tiles) {
    auto m = std::make_shared<eng::Material>();
    m->SetColor(c);
    m->SetTexture("_MainTex", Mottled(seed));
    m->SetTextureTiling("_MainTex", eng::Vector2(tiles));
    return m;
}
}  // namespace

float TestDriveGround::HeightAt(float x, float z) const {
    float h = 0.0f;
    for (const Bump& b : bumps) {
        // Written as a negation so that a NaN radius is skipped along with zero and negative ones,
        // before the division below.
        if (!(b.radius > 0.0f)) continue;
        const float dx = x - b.x, dz = z - b.z;
        // Overlapping bumps add up. With height 0.3 and radius 2, a point 2 m away gets 0.3 *
        // exp(-1), about 0.11 m.
        h += b.height * std::exp(-(dx * dx + dz * dz) / (b.radius * b.radius));
    }
    return h;
}

void TestDriveGround::Awake() {
    const float step = std::max(spacing, 0.25f);
    // Size 200 at spacing 1 gives 201 samples and a half side of 100 m. The lower limit of 2 keeps
    // n - 1 above zero for the texture coordinates; the upper one bounds the grid at 1025 by 1025.
    const int n = std::clamp(static_cast<int>(std::lround(size / step)) + 1, 2, 1025);
    const float half = (n - 1) * step * 0.5f;
    const Vector3 origin = transform()->position();

    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = hf->samplesZ = n;
    hf->spacingX = hf->spacingZ = step;
    hf->heights.resize(static_cast<size_t>(n * n));
    std::vector<Vector3> vertices;
    std::vector<eng::Vector2> uvs;
    vertices.reserve(hf->heights.size());
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            const float lx = ix * step - half, lz = iz * step - half;
            const float h = HeightAt(origin.x + lx, origin.z + lz);
            hf->heights[static_cast<size_t>(iz * n + ix)] = h;
            vertices.emplace_back(lx, h, lz);
            uvs.emplace_back(static_cast<float>(ix) / (n - 1), static_cast<float>(iz) / (n - 1));
        }
    std::vector<uint32_t> indices;
    for (int iz = 0; iz + 1 < n; ++iz)
        for (int ix = 0; ix + 1 < n; ++ix) {
            const uint32_t a = static_cast<uint32_t>(iz * n + ix), b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
            // Both triangles wind so that the cross product of their edges points up. With n = 201
            // the first cell has a = 0, b = 1, c = 201 and d = 202.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }

    // The terrain's collider has its first sample at its object's origin.
    eng::GameObject* terrain = eng::GameObject::Create("Terrain", transform());
    terrain->transform()->SetLocalPosition(Vector3(-half, 0.0f, -half));
    terrain->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
    // The mesh vertices are already centred on this object, so the surface needs no shift like the
    // collider's.
    eng::GameObject* surface = eng::GameObject::Create("Surface", transform());
    auto* drawer = surface->AttachComponent<eng::MeshDrawer>();
    drawer->mesh = eng::Mesh::Create(std::move(vertices), std::move(indices), {}, std::move(uvs));
    drawer->SetCommonMaterial(Coloured(groundColor, 7u, size / 8.0f));
    drawer->castShadows = false;

    // The mud: a thin slab just above the ground, so the wheels meet it first.
    eng::GameObject* mud = eng::GameObject::Create("Mud", transform());
    mud->tag = "MudSurface";
    const float top = HeightAt(origin.x + mudCentre.x, origin.z + mudCentre.z) + 0.03f;
    // The slab is 0.1 thick, so its centre sits 0.05 below top, which is 0.03 above the ground at
    // the patch's centre. mudCentre.y is not read.
    mud->transform()->SetLocalPosition(Vector3(mudCentre.x, top - 0.05f, mudCentre.z));
    mud->AttachComponent<eng::BoxCollider>()->size = Vector3(mudSize.x, 0.1f, mudSize.y);
    eng::GameObject* mudFace = eng::GameObject::Create("MudFace", mud->transform());
    // 0.051 puts the drawn face 1 mm above the box's upper side at 0.05, so the two do not
    // coincide.
    mudFace->transform()->SetLocalPosition(Vector3(0.0f, 0.051f, 0.0f));
    auto* mudDrawer = mudFace->AttachComponent<eng::MeshDrawer>();
    mudDrawer->mesh = eng::Mesh::Plane(mudSize.x, mudSize.y, 4);
    mudDrawer->SetCommonMaterial(Coloured(mudColor, 11u, 2.0f));
    mudDrawer->castShadows = false;
}

}  // namespace offroad

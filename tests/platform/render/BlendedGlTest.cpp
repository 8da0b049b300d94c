// Blended geometry on the offscreen GL renderer, checked by pixels.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/ContentTextures.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/render/Graphics.h"
#include "platform/render/PolylineDrawer.h"
#include "platform/render/ParticleSystem.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// Draws small scenes with the offscreen GL renderer and reads pixels back to see that blended
// geometry lands in the right place, colour and order. A test opens its window first, then creates
// the HeadlessRuntime, the camera and the objects, and calls Shoot for the picture; At looks up
// the pixel of a world position through the camera. The first two tests place single particles
// with StillEmitter and Put, so exact colours can be predicted. The last one lets two emitters run
// for a second and counts pixels by colour instead.
constexpr int kW = 160, kH = 120;

// The camera is not rotated, so it looks along +z from z = -5, and a point at depth z is z + 5 in
// front of it. The solid clear colour gives a known value wherever nothing is drawn.
Camera* LookAlongZ(Color background) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -5});
    auto* cam = go->AttachComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    return cam;
}

// An emitter that gives off nothing by itself: it is stopped and its rate is 0, so a test decides
// on each particle through Put. The lifetime of 100 keeps them from expiring before the picture is
// taken.
ParticleSystem* StillEmitter(const char* name) {
    auto* ps = GameObject::Create(name)->AttachComponent<ParticleSystem>();
    ps->Stop(true);
    ps->emissionRate = 0.0f;
    ps->main.startLifetime = ParticleRange::Constant(100.0f);
    return ps;
}

// Zero velocity holds the particle where it is put. StillEmitter leaves its object at the origin,
// so the position reads the same in local and in world space.
void Put(ParticleSystem* ps, Vector3 at, float size, Color colour) {
    ParticleEmitOverrides o;
    o.position = at;
    o.velocity = Vector3(0.0f);
    o.startSize = size;
    o.startColor = colour;
    ps->Emit(o, 1);
}

using test::Shoot;
constexpr auto At = test::PixelAt;

TEST(BlendedGl, HalfSeeThroughParticleBlendsOverTheBackground) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kW, kH);
    HeadlessRuntime rt;
    Camera* cam = LookAlongZ(Color(0, 0, 1));
    Put(StillEmitter("Smoke"), {0, 0, 0}, 2.0f, Color(1, 0, 0, 0.5f));
    const Image shot = Shoot();
    const ColorBytes mid = At(shot, *cam, {0, 0, 0});
    // Half red over full blue: 0.5 * 255 = 127.5 in both channels, with some room for rounding and
    // filtering.
    EXPECT_NEAR(mid.r, 128, 4);
    EXPECT_NEAR(mid.b, 127, 4);
    // 2.5 to the side is clear of the particle of size 2, so the background must be untouched.
    EXPECT_EQ(At(shot, *cam, {2.5f, 0, 0}), (ColorBytes{0, 0, 255, 255}));
}

TEST(BlendedGl, NearerParticlesCoverFartherOnesAndOpaqueGeometryHidesWhatIsBehindIt) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kW, kH);
    HeadlessRuntime rt;
    Camera* cam = LookAlongZ(Color(0, 0, 0));
    // One emitter whose nearer particle was emitted first, and a second emitter farther off:
    // both orders are only right when sorted by distance, as nothing writes depth.
    ParticleSystem* a = StillEmitter("A");
    Put(a, {-1, 0, 1}, 1.5f, Color(0, 1, 0, 1));
    // Seen from z = -5 this particle is 8 away and the one before it 6. Drawn in the order of
    // emission, red would cover green.
    Put(a, {-1, 0, 3}, 1.5f, Color(1, 0, 0, 1));
    ParticleSystem* nearSys = StillEmitter("Near");
    Put(nearSys, {1, 0, 1}, 1.5f, Color(0, 1, 0, 1));
    ParticleSystem* farSys = StillEmitter("Far");
    Put(farSys, {1, 0, 3}, 1.5f, Color(1, 0, 0, 1));
    // A box in front of a particle on the right.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1.5f, 2});
    auto* box = wall->AttachComponent<MeshDrawer>();
    box->mesh = Mesh::Box({4, 0.8f, 0.2f});
    auto mat = std::make_shared<Material>();
    mat->SetColor(Color(1, 1, 1));
    // There is no light in this scene; the white emission is what makes the box bright.
    mat->SetColor("_EmissionColor", Color(1, 1, 1));
    box->SetCommonMaterial(mat);
    Put(a, {0, 1.5f, 4}, 0.6f, Color(1, 0, 1, 1));

    const Image shot = Shoot();
    EXPECT_EQ(At(shot, *cam, {-1, 0, 1}), (ColorBytes{0, 255, 0, 255}));
    EXPECT_EQ(At(shot, *cam, {1, 0, 1}), (ColorBytes{0, 255, 0, 255}));
    const ColorBytes behindWall = At(shot, *cam, {0, 1.5f, 1.9f});
    EXPECT_GT(behindWall.g, 200) << "the box, not the magenta particle behind it";
}

TEST(BlendedGl, CableAndDynamicMeshAreDrawnAndATexturedEmitterShowsItsPicture) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 240);
    HeadlessRuntime rt;
    Camera* cam = LookAlongZ(Color(0.35f, 0.55f, 0.8f));
    cam->transform()->SetPosition({0, 1.5f, -6});
    cam->transform()->SetRotation(Quat::Euler(12, 0, 0));
    GameObject::Create("Sun")->AttachComponent<Light>()->transform()->SetRotation(Quat::Euler(50, 30, 0));
    auto* ground = GameObject::Create("Ground")->AttachComponent<MeshDrawer>();
    ground->mesh = Mesh::Plane(30, 30, 2);
    auto groundMat = std::make_shared<Material>();
    groundMat->SetColor(Color(0.45f, 0.42f, 0.3f));
    ground->SetCommonMaterial(groundMat);

    // A skid mark on the ground: a dark strip fading out.
    auto* marks = GameObject::Create("Marks")->AttachComponent<DynamicMeshDrawer>();
    marks->mesh = std::make_shared<DynamicMesh>();
    for (int i = 0; i <= 8; ++i) {
        const float z = -2.0f + i * 0.5f;
        // Nine rows from z = -2 to z = 2. Alpha falls from 230 to 230 - 8 * 25 = 30, so it never
        // leaves the range of a byte.
        const uint8_t a = static_cast<uint8_t>(230 - i * 25);
        // Raised 0.01 above the ground, so that the two surfaces do not compete at the same depth.
        marks->mesh->vertices.push_back({-1.6f, 0.01f, z});
        marks->mesh->vertices.push_back({-1.2f, 0.01f, z});
        marks->mesh->colors.push_back({0, 0, 0, a});
        marks->mesh->colors.push_back({0, 0, 0, a});
        if (i > 0) {
            // Joins this row to the one before, which is why row 0 is left out. For i = 1, v is 2
            // and the triangles are 0, 2, 1 and 2, 3, 1: vertices 0 and 1 are the old row, 2 and 3
            // the new one.
            const uint32_t v = static_cast<uint32_t>(i * 2);
            marks->mesh->triangles.insert(marks->mesh->triangles.end(), {v - 2, v, v - 1, v, v + 1, v - 1});
        }
    }
    // Visibility goes by this box, and nothing else here computes one from the vertices.
    marks->mesh->SetBounds(Vector3(0.0f), Vector3(5000.0f));

    auto* cable = GameObject::Create("Cable")->AttachComponent<PolylineDrawer>();
    cable->startColor = cable->endColor = Color(0.1f, 0.1f, 0.1f);
    for (int i = 0; i < 16; ++i) {
        // t runs from 0 to 1, so the cable hangs from y = 2.2 at both ends to about 2.2 - 1.2 =
        // 1.0 in the middle. The two middle points, at 7/15 and 8/15, are at 1.007, and the
        // ribbon's half width of 0.05 covers the height of 1.0 sampled below.
        const float t = i / 15.0f;
        cable->positions.push_back({-2.5f + 5.0f * t, 2.2f - 1.2f * std::sin(t * Scalar::PI), 3.0f});
    }

    auto* mud = GameObject::Create("Mud")->AttachComponent<ParticleSystem>();
    mud->transform()->SetPosition({1.2f, 0.3f, 0.5f});
    mud->textureAsset = ContentTextures::Load("Pictures/Effects/mud_clod.png");
    // The pixel counts further down depend on the picture, so the test ends here without it.
    ASSERT_NE(mud->textureAsset, nullptr);
    mud->emissionRate = 60.0f;
    mud->main.startLifetime = {1.0f, 1.6f};
    mud->main.startSpeed = {3.0f, 5.0f};
    mud->main.startSize = {0.15f, 0.35f};
    mud->main.rotationSpeed = {-200, 200};
    mud->main.gravityModifier = 1.0f;
    mud->shape.kind = ParticleShapeKind::Cone;
    mud->shape.angle = 20.0f;
    mud->shape.radius = 0.1f;
    mud->shape.rotation = {-60, -20, 0};
    mud->Play();

    auto* water = GameObject::Create("Water")->AttachComponent<ParticleSystem>();
    water->transform()->SetPosition({-1.6f, 0.2f, 1.5f});
    water->textureAsset = ContentTextures::Load("Pictures/Effects/water_spray.png");
    ASSERT_NE(water->textureAsset, nullptr);
    water->emissionRate = 40.0f;
    water->main.startLifetime = {0.6f, 0.9f};
    water->main.startSpeed = {1.5f, 2.5f};
    water->main.startSize = {0.5f, 0.9f};
    water->main.endSizeFactor = 1.8f;
    water->main.endAlphaFactor = 0.0f;
    water->main.gravityModifier = 0.6f;
    water->shape.kind = ParticleShapeKind::Cone;
    water->shape.angle = 35.0f;
    water->shape.rotation = {-70, 0, 0};
    water->Play();
    // Particles exist only once time has passed. After one second the mud emitter has given off
    // about 60, none older than its shortest lifetime of 1.0; of the water, 0.6 to 0.9 seconds'
    // worth is alive, some 24 to 36.
    rt.RunFor(1.0);
    const Image shot = Shoot();
    std::string why;
    // Kept for looking at by eye. The result is not checked, so a failed write does not fail the
    // test.
    Png::WriteFile(::testing::TempDir() + "blended_effects.png", shot, &why);

    const ColorBytes sky = ColorBytes::FromColor(Color(0.35f, 0.55f, 0.8f));
    // Sky blue is 0.8 * 255 = 204 and the cable's is about 26, so the limit of 104 lies well
    // between them.
    EXPECT_LT(At(shot, *cam, {0, 1.0f, 3.0f}).b, sky.b - 100) << "the cable's low point";
    const ColorBytes bare = At(shot, *cam, {0.0f, 0.0f, -1.0f});
    // z = -1.5 is row 1 of the strip, with alpha 205. That lets through 1 - 205 / 255, about a
    // fifth of the ground's brightness, which is under the third allowed.
    const ColorBytes marked = At(shot, *cam, {-1.4f, 0.0f, -1.5f});
    EXPECT_LT(marked.r + marked.g + marked.b, (bare.r + bare.g + bare.b) / 3) << "the skid mark darkens the ground";
    // Mud clods: brown pixels somewhere above the ground, where only sky was.
    int brown = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const ColorBytes c = shot.GetPixel(x, y);
            brown += c.r > c.b + 20 && c.g > c.b && c.r < 140;
        }
    EXPECT_GT(brown, 20);
    // Spray: pale pixels over the dark ground at the left, where the water emitter stands.
    int pale = 0;
    const Vector3 spray = cam->WorldToScreenPoint({-1.6f, 0.6f, 1.5f});
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const ColorBytes c = shot.GetPixel(x, y);
            // Screen points count y from the bottom and image rows from the top, so the row is
            // flipped before the comparison.
            const bool near = std::abs(x - spray.x) < 60 && std::abs((shot.height() - 1 - y) - spray.y) < 60;
            // Sky fails on red, 0.35 * 255 = 89, and the ground's own colour fails because its red
            // is above its blue. Only pale, neutral or bluish pixels are left to count.
            pale += near && c.b > 150 && c.r > 130 && c.b >= c.r;
        }
    EXPECT_GT(pale, 20);
}

}  // namespace
}  // namespace eng

// Particle emitters as state: emission, overrides, limits, lifetimes and the quads they draw.
#include <gtest/gtest.h>

#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"

namespace eng {
namespace {

// Runs each test against a null device, so particles are stepped and counted without a display.
// Tests either drive the runtime's clock through rt or call Simulate with their own step, which
// makes ages and counts predictable.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Graphics::SetDevice(CreateNullDevice(320, 200)); }
    // Runs before rt is destroyed, since a fixture's members outlive TearDown.
    void TearDown() override { Graphics::SetDevice(nullptr); }

    // Makes a quiet emitter: nothing comes out unless a test calls Emit or sets a rate and plays
    // it. Speed 2, lifetime 1 and a point shape are fixed so that positions and deaths can be
    // worked out by hand.
    ParticleSystem* Emitter(Vector3 at = Vector3(0.0f)) {
        GameObject* go = GameObject::Create("Emitter");
        go->transform()->SetPosition(at);
        auto* ps = go->AttachComponent<ParticleSystem>();
        // A newly attached emitter is already playing, so it is stopped and emptied before it is
        // set up.
        ps->Stop(true);
        ps->emissionRate = 0.0f;
        ps->main.startSpeed = ParticleRange::Constant(2.0f);
        ps->main.startLifetime = ParticleRange::Constant(1.0f);
        ps->shape.kind = ParticleShapeKind::Point;
        return ps;
    }
    HeadlessRuntime rt;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeAndEmitsAtItsRateOnTheClock) {
    GameObject* go = GameObject::Create("Emitter");
    auto* ps = go->AttachComponent<ParticleSystem>();
    ps->emissionRate = 30.0f;
    // Ten seconds outlasts the run, so no particle dies and the count equals the number emitted.
    ps->main.startLifetime = ParticleRange::Constant(10.0f);
    EXPECT_TRUE(ps->isPlaying());
    rt.RunFor(2.0);
    // 30 a second for 2 s, give or take the frame the clock lands on.
    EXPECT_NEAR(ps->particleCount(), 60, 2);
}

TEST_F(ParticleSystemTest, OverridesReplaceWhatIsDrawnAndTheShapeCanMoveTheOverriddenPosition) {
    ParticleSystem* ps = Emitter({5, 0, 0});
    // The offset tells the cases apart: a plain override stays at (10, 0, 0), and applying the
    // shape gives (10, 1, 0). The emitter's own x of 5 enters neither.
    ps->shape.position = {0, 1, 0};
    ParticleEmitOverrides o;
    o.position = Vector3(10, 0, 0);
    o.startSize = 3.0f;
    o.startLifetime = 2.0f;
    o.startSpeed = 4.0f;
    o.startColor = Color(1, 0, 0, 0.5f);
    ps->Emit(o, 1);
    o.applyShapeToPosition = true;
    ps->Emit(o, 1);
    // The overrides set earlier are still in place, so this also shows that a velocity wins over
    // the start speed of 4.
    o.velocity = Vector3(0, 7, 0);
    ps->Emit(o, 1);
    ASSERT_EQ(ps->particleCount(), 3);
    // The indices below rely on particles being listed in the order they were emitted.
    const auto& p = ps->particles();
    EXPECT_EQ(p[0].position, Vector3(10, 0, 0));
    EXPECT_EQ(p[1].position, Vector3(10, 1, 0));
    EXPECT_FLOAT_EQ(p[0].startSize, 3.0f);
    EXPECT_FLOAT_EQ(p[0].lifetime, 2.0f);
    EXPECT_EQ(p[0].startColor, Color(1, 0, 0, 0.5f));
    // A point shape sends particles along +z at the overridden speed unless a velocity is given.
    EXPECT_NEAR(glm::length(p[0].velocity - Vector3(0, 0, 4)), 0.0f, 1e-5f);
    EXPECT_EQ(p[2].velocity, Vector3(0, 7, 0));
    // Without an override the emitter's own position and start speed are used.
    ps->Emit(1);
    EXPECT_EQ(ps->particles()[3].position, Vector3(5, 1, 0));
    EXPECT_NEAR(glm::length(ps->particles()[3].velocity), 2.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ShapeRotationTurnsTheEmissionDirection) {
    struct Case {
        Vector3 angles;
        Vector3 expected;
    };
    // Unturned, the shape emits along +z. A turn of -90 about x points it up, +90 about x points
    // it down, and +90 about y points it along +x.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}}, Case{{-90, 0, 0}, {0, 1, 0}}, Case{{0, 90, 0}, {1, 0, 0}},
                          Case{{90, 0, 0}, {0, -1, 0}}}) {
        // A new emitter for each case keeps index 0 the particle that this case emitted.
        ParticleSystem* ps = Emitter();
        ps->shape.rotation = c.angles;
        ps->Emit(1);
        const Vector3 dir = Vec3::Normalize(ps->particles()[0].velocity);
        EXPECT_NEAR(glm::length(dir - c.expected), 0.0f, 1e-4f) << c.angles.x << "," << c.angles.y;
    }
}

TEST_F(ParticleSystemTest, ConeKeepsDirectionsInsideItsAngle) {
    ParticleSystem* ps = Emitter();
    ps->shape.kind = ParticleShapeKind::Cone;
    ps->shape.angle = 30.0f;
    ps->shape.radius = 0.5f;
    // Set to match the request, so the cap cannot cut the sample short.
    ps->main.maxParticles = 500;
    ps->Emit(500);
    float widest = 0.0f;
    for (const Particle& p : ps->particles()) {
        widest = std::max(widest, Vec3::Angle(p.velocity, {0, 0, 1}));
        // The cone's axis is z and the emitter sits at the origin, so distance in x and y is
        // distance from the axis. Particles start on a flat disc at z = 0, not along the length of
        // the cone.
        EXPECT_LE(glm::length(Vector3(p.position.x, p.position.y, 0)), 0.5f + 1e-4f);
        EXPECT_NEAR(p.position.z, 0.0f, 1e-5f);
    }
    EXPECT_LE(widest, 30.0f + 1e-3f);
    EXPECT_GT(widest, 20.0f);  // the spread is used, not just the axis
}

TEST_F(ParticleSystemTest, MaximumParticlesCapsEmissionAndALowerCapTrimsTheLiving) {
    ParticleSystem* ps = Emitter();
    ps->main.maxParticles = 10;
    // The request goes over the cap: 10 are made and the other 15 are dropped, not held for later.
    ps->Emit(25);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->main.maxParticles = 4;
    ps->Simulate(0.01f);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->main.maxParticles = 0;
    ps->Emit(1);
    // A step of no time ages nothing, so the four survivors are gone because of the cap and not
    // their lifetime.
    ps->Simulate(0.0f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesAgeMoveFallAndDieAtTheirLifetime) {
    ParticleSystem* ps = Emitter();
    ps->main.gravityModifier = 1.0f;
    ps->Emit(1);
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle p = ps->particles()[0];
    // Speed 2 for half a second is 1 along z, and full gravity gives a downward speed of 4.905.
    // For the fall itself only the sign is checked, as the distance covered in one step depends on
    // how it is integrated.
    EXPECT_NEAR(p.position.z, 1.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_LT(p.position.y, 0.0f);
    // The age is now 0.99, just short of the lifetime of 1; the next step takes it to 1.01.
    ps->Simulate(0.49f);
    EXPECT_EQ(ps->particleCount(), 1);
    ps->Simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopEndsEmissionWhileParticlesLiveOutUnlessCleared) {
    ParticleSystem* ps = Emitter();
    ps->emissionRate = 100.0f;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.1f);
    const int made = ps->particleCount();
    // 100 a second for 0.1 s. With a lifetime of 1 s none of them dies in the next step, so an
    // unchanged count there means that emission ended.
    EXPECT_EQ(made, 10);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), made);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    // Emit works on a stopped emitter (effects that place each particle themselves).
    ps->Emit(2);
    EXPECT_EQ(ps->particleCount(), 2);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, WithoutLoopingPlayingEndsWhenTheCycleAndItsParticlesAreDone) {
    ParticleSystem* ps = Emitter();
    ps->main.looping = false;
    ps->main.duration = 1.0f;
    ps->main.startLifetime = ParticleRange::Constant(0.5f);
    ps->emissionRate = 10.0f;
    ps->Play();
    // Ten steps of 0.1 s make one particle each and complete the cycle. Those from the first half
    // have outlived their 0.5 s, and the emitter still counts as playing while the other five
    // live.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);  // the last half second's
    EXPECT_TRUE(ps->isPlaying());
    // Six steps cover 0.6 s, one more than the last particle's 0.5 s needs, so rounding cannot
    // leave it alive.
    for (int i = 0; i < 6; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, QuadsFaceTheCameraFarthestFirstAndFadeOverLife) {
    ParticleSystem* ps = Emitter();
    // These factors are reached at the end of life. At half of it the size is 1 * 1.5 and the
    // alpha 0.5 * 255 = 127.5.
    ps->main.endAlphaFactor = 0.0f;
    ps->main.endSizeFactor = 2.0f;
    ParticleEmitOverrides o;
    // Without motion the particles keep their depths through the step below.
    o.velocity = Vector3(0.0f);
    o.startSize = 1.0f;
    // Emitted out of depth order, so the batch must sort them to 8, 5, 2; blended quads have to be
    // drawn from back to front.
    for (float z : {2.0f, 8.0f, 5.0f}) {
        o.position = Vector3(0, 0, z);
        ps->Emit(o, 1);
    }
    ps->Simulate(0.5f);
    // A camera at the origin looking along +z, turned 90 degrees about its view.
    const Quaternion turn = Quat::Euler(0, 0, 90);
    BlendedBatch batch;
    ASSERT_TRUE(ps->BuildBatch(Vector3(0.0f), turn, batch));
    // Three quads of 4 vertices and 6 indices each.
    ASSERT_EQ(batch.vertices.size(), 12u);
    ASSERT_EQ(batch.indices.size(), 18u);
    const float zs[3] = {8, 5, 2};
    for (int q = 0; q < 3; ++q) {
        const BlendedVertex* v = &batch.vertices[q * 4];
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k].position.z, zs[q], 1e-4f) << "quad " << q;
        // Half-way through life: 1.5 m across and half faded.
        EXPECT_NEAR(glm::length(v[1].position - v[0].position), 1.5f, 1e-4f);
        EXPECT_NEAR(v[0].color.a, 128, 1);
        // The quad's top edge runs along the camera's right, which the turn points up the world.
        EXPECT_NEAR(Vec3::Dot(Vec3::Normalize(v[1].position - v[0].position), turn * Vector3(1, 0, 0)), 1.0f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, BoundsHoldEveryParticleWithItsSize) {
    ParticleSystem* ps = Emitter({3, 3, 3});
    // With no particles the bounds sit at the emitter rather than at the world origin.
    Bounds empty = ps->bounds();
    EXPECT_EQ(empty.min, Vector3(3, 3, 3));
    ParticleEmitOverrides o;
    o.startSize = 2.0f;
    o.velocity = Vector3(0.0f);
    o.position = Vector3(-4, 0, 0);
    ps->Emit(o, 1);
    o.position = Vector3(4, 1, 2);
    ps->Emit(o, 1);
    const Bounds b = ps->bounds();
    // Size 2 adds 1 on every side: -4 - 1 = -5 and 4 + 1 = 5 in x. The emitter at (3, 3, 3) no
    // longer counts, or the top would be at least 3 in y instead of 2.
    EXPECT_EQ(b.min, Vector3(-5, -1, -1));
    EXPECT_EQ(b.max, Vector3(5, 2, 3));
}

TEST_F(ParticleSystemTest, NullDeviceSimulatesWithoutBuildingDrawings) {
    // The camera looks along +z at the emitter from 5 away, so the empty list below is not caused
    // by the emitter being out of view.
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -5});
    ParticleSystem* ps = Emitter();
    ps->emissionRate = 50.0f;
    ps->Play();
    rt.RunFor(0.5);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_TRUE(Graphics::GatherScene(*cam).blended.empty());
}

TEST_F(ParticleSystemTest, SettingsComeFromDocumentsAndCopiesStartEmpty) {
    // Has to come before the read, so that the type name in the document can be matched to the
    // component.
    RegisterRenderTypes();
    const char* text = R"({"name": "Spray", "components": [{"type": "ParticleSystem", "fields": {
        "emissionRate": 12, "texture": "Pictures/Effects/water_spray.png",
        "main": {"maxParticles": 180, "looping": false, "playOnAwake": false, "gravityModifier": 0.5,
                 "startSize": {"min": 0.7, "max": 4}, "startColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}},
        "shape": {"kind": 1, "radius": 0.25, "rotation": {"x": -46, "y": 0, "z": 0}}}}]})";
    DocumentResult doc = Documents::ReadTemplate("Templates/Spray.json", text, "");
    // Gathered first so that a failed read prints every error.
    std::string errors;
    for (const auto& e : doc.errors) errors += e + "\n";
    ASSERT_TRUE(doc) << errors;
    // The document keeps ownership of its root; the test works on a copy made from it.
    GameObject* spray = Instantiate(doc.roots[0].get());
    auto* ps = spray->FindComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->emissionRate, 12.0f);
    EXPECT_EQ(ps->main.maxParticles, 180);
    EXPECT_FALSE(ps->main.looping);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->main.startSize.max, 4.0f);
    EXPECT_EQ(ps->main.startColor, Color(1, 0.5f, 0, 1));
    // The document stores the kind as a number, and 1 is Sphere, so reordering the enum would
    // change what saved documents mean.
    EXPECT_EQ(ps->shape.kind, ParticleShapeKind::Sphere);
    EXPECT_EQ(ps->shape.rotation, Vector3(-46, 0, 0));
    // The texture is checked only after a frame has run, whereas the plain fields are already
    // filled in by the copy.
    rt.Step();
    ASSERT_NE(ps->textureAsset, nullptr);  // the generated picture is in the content folder
    EXPECT_EQ(ps->textureAsset->width(), 64);

    ps->Emit(3);
    // The source has three live particles at this point; a copy takes over the settings but not
    // the particles.
    GameObject* copy = Instantiate(spray);
    EXPECT_EQ(copy->FindComponent<ParticleSystem>()->particleCount(), 0);
    EXPECT_EQ(copy->FindComponent<ParticleSystem>()->main.maxParticles, 180);
}

}  // namespace
}  // namespace eng

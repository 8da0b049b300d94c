// The static ground a probe keeps between steps: the world's static revision moves with every
// change to a static collider and with no change to a body; what is kept holds until it moves or
// the box asked for leaves the kept region; and rays through kept ground answer as through ground
// gathered afresh.
#include "platform/physics/GroundProbe.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/StaticGround.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace eng {
namespace {

// A small world with both sorts of ground: terrain and box have no body and so are static, while
// crateBox hangs on crate and moves with it. Every Scene is built by the same calls, so two of
// them start out alike but for being separate worlds.
struct Scene {
    PhysicsWorld world;
    PhysicsCollider* terrain = nullptr;
    PhysicsCollider* box = nullptr;
    PhysicsBody* crate = nullptr;
    PhysicsCollider* crateBox = nullptr;

    Scene() {
        auto hf = std::make_shared<HeightfieldData>();
        // 33 samples 1 m apart span 32 m, and the shift of -16 below centres the terrain on the
        // origin, from -16 to 16 in x and z.
        hf->samplesX = hf->samplesZ = 33;
        hf->spacingX = hf->spacingZ = 1.0f;
        // Filled row by row with x running fastest, so sample (x, z) is at z * 33 + x. The waves
        // stay within 0.3 m of zero and give the surface slopes, so rays at different spots can
        // meet different heights and normals.
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x)
                hf->heights.push_back(0.3f * std::sin(0.8f * static_cast<float>(x)) * std::cos(0.6f * static_cast<float>(z)));
        ColliderDesc t = ColliderDesc::Heightfield(hf);
        t.localPosition = Vector3(-16.0f, 0.0f, -16.0f);
        terrain = world.CreateCollider(t);
        ColliderDesc b = ColliderDesc::Box(Vector3(1.0f, 0.6f, 1.0f));
        b.localPosition = Vector3(2.0f, 0.5f, 0.0f);
        box = world.CreateCollider(b);
        RigidbodyDesc rd;
        rd.position = Vector3(-2.0f, 1.0f, 0.0f);
        rd.gravityOn = false;
        crate = world.CreateRigidbody(rd);
        crateBox = world.CreateCollider(ColliderDesc::Box(Vector3(0.8f, 0.4f, 0.8f)), crate);
    }
};

TEST(StaticGroundTest, TheStaticRevisionMovesWithStaticCollidersOnly) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool moves;
    } cases[] = {
        {"a static collider made", [](Scene& s) { s.world.CreateCollider(ColliderDesc::Box(Vector3(1.0f))); }, true},
        {"a static collider destroyed", [](Scene& s) { s.world.Destroy(s.box); }, true},
        {"a static collider moved", [](Scene& s) { s.box->SetLocalPose(Vector3(3.0f, 0.5f, 0.0f), Quat::Identity()); }, true},
        {"a static collider disabled", [](Scene& s) { s.box->SetEnabled(false); }, true},
        {"a static collider put on another layer", [](Scene& s) { s.box->SetLayer(4); }, true},
        {"a static collider left on its layer", [](Scene& s) { s.box->SetLayer(s.box->Layer()); }, false},
        {"a static collider retagged", [](Scene& s) { s.box->SetTag("Rock"); }, false},
        {"a body moved", [](Scene& s) { s.crate->SetPosition(Vector3(-3.0f, 1.0f, 0.0f)); }, false},
        {"a body's collider moved", [](Scene& s) { s.crateBox->SetLocalPose(Vector3(0.0f, 0.2f, 0.0f), Quat::Identity()); }, false},
        {"a collider made on a body", [](Scene& s) { s.world.CreateCollider(ColliderDesc::Sphere(0.2f), s.crate); }, false},
        {"a body destroyed", [](Scene& s) { s.world.Destroy(s.crate); }, false},
        {"a step", [](Scene& s) { s.world.Step(); }, false},
    };
    for (const Case& c : cases) {
        // A fresh Scene for each case, as some changes destroy what later cases use.
        Scene s;
        const uint64_t before = s.world.StaticRevision();
        c.change(s);
        EXPECT_EQ(s.world.StaticRevision() != before, c.moves) << c.name;
    }
    // Two worlds never share a revision, so what was kept from one never holds for another.
    Scene a, b;
    // Both were built by the same calls, so counting changes from a common start in each world
    // would give equal numbers here.
    EXPECT_NE(a.world.StaticRevision(), b.world.StaticRevision());
}

TEST(StaticGroundTest, KeptGroundHoldsUntilItChangesOrTheBoxLeavesIt) {
    Scene s;
    const LayerMask mask = LayerMask::All();
    const Vector3 lo(-1.0f, -1.0f, -1.0f), hi(1.0f, 2.0f, 1.0f);
    // The kept region has 2 m to spare on each side, so x runs from -3 to 3 around an asked box of
    // -1 to 1. Shifted by 1.5 that box ends at 2.5, still inside; shifted by 2.5 it ends at 3.5,
    // outside.
    const Vector3 wideLo = lo - Vector3(2.0f), wideHi = hi + Vector3(2.0f);
    StaticGround kept;
    // Cover returns true when it had to gather the ground anew and false when what it kept still
    // served.
    EXPECT_TRUE(kept.Cover(s.world, lo, hi, wideLo, wideHi, mask)) << "nothing kept yet";
    EXPECT_FALSE(kept.Cover(s.world, lo, hi, wideLo, wideHi, mask));
    EXPECT_FALSE(kept.Cover(s.world, lo + Vector3(1.5f, 0.0f, 0.0f), hi + Vector3(1.5f, 0.0f, 0.0f), wideLo, wideHi, mask))
        << "still inside the kept region";
    EXPECT_TRUE(kept.Holds(s.world, lo, hi, mask));
    EXPECT_FALSE(kept.Holds(s.world, lo + Vector3(2.5f, 0.0f, 0.0f), hi + Vector3(2.5f, 0.0f, 0.0f), mask))
        << "out of the kept region";
    EXPECT_FALSE(kept.Holds(s.world, lo, hi, mask.Without(3))) << "another mask";
    Scene other;
    EXPECT_FALSE(kept.Holds(other.world, lo, hi, mask)) << "another world";
    // This puts the crate in the middle of the asked box, where it would matter if bodies were
    // kept.
    s.crate->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(kept.Holds(s.world, lo, hi, mask)) << "bodies are never kept";
    s.box->SetLocalPose(Vector3(0.5f, 0.5f, 0.0f), Quat::Identity());
    EXPECT_FALSE(kept.Holds(s.world, lo, hi, mask)) << "a static collider moved";
    EXPECT_TRUE(kept.Cover(s.world, lo, hi, wideLo, wideHi, mask));
    EXPECT_TRUE(kept.Holds(s.world, lo, hi, mask));
    kept.Forget();
    EXPECT_FALSE(kept.Holds(s.world, lo, hi, mask));
}

// Rays through the kept static ground plus the bodies gathered on their own find what rays through
// ground gathered afresh find, wherever the box asked for lies in the kept region.
TEST(StaticGroundTest, RaysThroughKeptGroundAnswerAsThroughFreshGround) {
    Scene s;
    const LayerMask mask = LayerMask::All();
    const Vector3 down(0.0f, -1.0f, 0.0f);
    StaticGround kept;
    // The asked and kept boxes are the same here, so nothing is kept beyond them, and each box
    // asked for in the loop has to lie inside. From x = -3, the furthest out, it reaches -3.6,
    // within the -4 kept.
    kept.Cover(s.world, Vector3(-4.0f, -1.0f, -3.0f), Vector3(4.0f, 3.0f, 3.0f), Vector3(-4.0f, -1.0f, -3.0f),
               Vector3(4.0f, 3.0f, 3.0f), mask);
    // Fifteen rays, three across x by five along z. The second value, extra, grows with the square
    // of the distance from the middle row: 0.12, 0.03, 0, 0.03, 0.12.
    std::vector<GroundProbe::GridRay> rays;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 3; ++b)
            rays.push_back({Vector3(0.2f * static_cast<float>(b - 1), 0.0f, 0.15f * static_cast<float>(a - 2)),
                            0.03f * static_cast<float>((a - 2) * (a - 2))});
    for (const Vector3 from : {Vector3(0.0f, 2.5f, 0.0f), Vector3(2.1f, 2.5f, 0.2f), Vector3(1.6f, 2.5f, -0.4f),
                               Vector3(-2.0f, 2.5f, 0.1f), Vector3(-3.0f, 2.5f, 2.0f)}) {
        // Leaves room for every ray: the furthest starts 0.3 m off in x (0.2 + 0.1) and 0.5 m off
        // in z (0.3 + 0.2), within the 0.6 m margin.
        const Vector3 lo = from - Vector3(0.6f, 2.5f, 0.6f), hi = from + Vector3(0.6f, 0.0f, 0.6f);
        ASSERT_TRUE(kept.Holds(s.world, lo, hi, mask));
        GroundShapes moving;
        // Bodies are gathered anew at each spot since the kept ground has none of them; together
        // the two sets must make up what fresh gathers in one go.
        moving.Gather(s.world, lo, hi, mask, nullptr, GroundShapes::Part::Moving);
        GroundProbe fresh, fromKept;
        fresh.Gather(s.world, lo, hi, mask, nullptr);
        fromKept.GatherFrom({&kept.Shapes(), &moving}, lo, hi);
        GroundProbe::Grid freshGrid, keptGrid;
        for (GroundProbe* p : {&fresh, &fromKept}) p->PrepareAlong(down);
        fresh.ReadyGrid(rays, freshGrid);
        fromKept.ReadyGrid(rays, keptGrid);
        const Vector3 origins[2] = {from, from + Vector3(0.1f, -0.05f, 0.2f)};
        GroundProbe::GridHit a[2], b[2];
        fresh.NearestAlong(origins, 2, freshGrid, 3.0f, a);
        fromKept.NearestAlong(origins, 2, keptGrid, 3.0f, b);
        for (int o = 0; o < 2; ++o) {
            // A negative ray could not index rays below, so the test stops here rather than going
            // on.
            ASSERT_GE(a[o].ray, 0) << from.x << "," << from.z;
            EXPECT_EQ(b[o].ray, a[o].ray) << from.x << "," << from.z;
            // Compared exactly, with no tolerance: keeping the ground must not change an answer
            // even in the last bit.
            EXPECT_EQ(b[o].distance, a[o].distance) << from.x << "," << from.z;
            PhysicsRayHit ha, hb;
            const GroundProbe::GridRay& r = rays[static_cast<size_t>(a[o].ray)];
            // The distance includes the ray's extra, which is taken off to get the length along
            // the ray: 2.12 on an outer ray means 2.0 travelled. Each which goes back to the probe
            // that gave it and is not compared; the colliders are.
            fresh.Describe(origins[o] + r.offset, a[o].distance - r.extra, a[o].which, ha);
            fromKept.Describe(origins[o] + r.offset, b[o].distance - r.extra, b[o].which, hb);
            EXPECT_EQ(hb.collider, ha.collider) << from.x << "," << from.z;
            EXPECT_EQ(hb.normal, ha.normal) << from.x << "," << from.z;
            // Each origin alone finds the same.
            int ray = -1, which = -1;
            float distance = 0.0f;
            ASSERT_TRUE(fresh.NearestAlong(origins[o], freshGrid, 3.0f, ray, distance, which));
            EXPECT_EQ(ray, a[o].ray);
            EXPECT_EQ(distance, a[o].distance);
        }
    }
}

}  // namespace
}  // namespace eng

// The wheels' ground probe answers as the world's own rays do, for every kind of ground.
#include "platform/physics/GroundProbe.h"
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A small scene with one of each kind of ground, plus things that must not count as ground. The
// collider pointers serve to tell which shape a ray met; the world creates the objects, so they
// are only good while this struct lives.
struct Ground {
    PhysicsWorld world;
    PhysicsCollider* terrain = nullptr;
    PhysicsCollider* box = nullptr;
    PhysicsCollider* tilted = nullptr;
    PhysicsCollider* sphere = nullptr;
    PhysicsBody* own = nullptr;

    Ground() {
        // The waves add up to at most 0.5 m either side of zero, so the boxes and the sphere,
        // centred at 0.6 to 0.8 m, stand out above the terrain.
        terrain = test::AddTerrain(world, test::Terrain(17, 1.0f, [](float x, float z) {
            return 0.3f * std::sin(0.9f * x) + 0.2f * std::cos(1.3f * z);
        }));
        ColliderDesc b = ColliderDesc::Box(Vector3(1.0f, 0.4f, 1.0f));
        b.localPosition = Vector3(3.0f, 0.6f, 0.0f);
        box = world.CreateCollider(b);
        ColliderDesc t = ColliderDesc::Box(Vector3(1.0f, 0.4f, 1.0f));
        t.localPosition = Vector3(-3.0f, 0.6f, 0.0f);
        t.localRotation = Quat::Euler(20.0f, 30.0f, 0.0f);
        tilted = world.CreateCollider(t);
        ColliderDesc s = ColliderDesc::Sphere(0.4f);
        s.localPosition = Vector3(0.0f, 0.8f, 3.0f);
        sphere = world.CreateCollider(s);
        // The trigger and the box on layer 5 share one spot above the terrain. A ray down at x =
        // 0, z = -3 has to pass both, one for being a trigger and the other because the mask
        // leaves its layer out.
        ColliderDesc trigger = ColliderDesc::Box(Vector3(1.0f, 1.0f, 1.0f));
        trigger.localPosition = Vector3(0.0f, 1.5f, -3.0f);
        trigger.isTrigger = true;
        world.CreateCollider(trigger);
        ColliderDesc hidden = ColliderDesc::Box(Vector3(1.0f, 0.2f, 1.0f));
        hidden.localPosition = Vector3(0.0f, 1.2f, -3.0f);
        hidden.layer = 5;
        world.CreateCollider(hidden);
        // Stands in for the vehicle: a body hanging over the origin, which rays starting above it
        // must ignore to reach the terrain.
        RigidbodyDesc rd;
        rd.position = Vector3(0.0f, 2.0f, 0.0f);
        own = world.CreateRigidbody(rd);
        world.CreateCollider(ColliderDesc::Box(Vector3(2.0f, 0.5f, 2.0f)), own);
    }
};

TEST(GroundProbeTest, AnswersAsTheWorldsRaysDo) {
    Ground g;
    const LayerMask mask = LayerMask::All().Without(5);
    RayCastOptions options;
    // The reference rays skip the same body that is handed to Gather, otherwise the two answers
    // could not be compared.
    options.ignoreBody = g.own;
    const Vector3 down(0.0f, -1.0f, 0.0f);
    struct Case {
        Vector3 from;
        PhysicsCollider* expected;
    } cases[] = {
        {{0.3f, 3.0f, 0.2f}, g.terrain},   // under the vehicle's own body: it is not ground
        {{3.2f, 3.0f, -0.3f}, g.box},
        {{-3.1f, 3.0f, 0.2f}, g.tilted},
        {{0.1f, 3.0f, 3.1f}, g.sphere},
        {{0.27f, 3.0f, -2.8f}, g.terrain},  // through a trigger and a layer not asked for
        {{6.0f, 3.0f, 5.0f}, g.terrain},
    };
    for (const Case& c : cases) {
        GroundProbe probe;
        // The gathered box reaches 5 m down, the full length of the rays, and 1 m to each side of
        // them.
        probe.Gather(g.world, c.from - Vector3(1.0f, 5.0f, 1.0f), c.from + Vector3(1.0f, 0.0f, 1.0f), mask, g.own);
        PhysicsRayHit world, general, along;
        ASSERT_TRUE(g.world.CastRay(c.from, down, 5.0f, world, mask, options)) << c.from.x;
        // This cast comes before PrepareAlong and the next one after it, so both the general path
        // and the one prepared for a single direction are compared with the world.
        ASSERT_TRUE(probe.CastRay(c.from, down, 5.0f, general)) << c.from.x;
        probe.PrepareAlong(down);
        ASSERT_TRUE(probe.CastRay(c.from, down, 5.0f, along)) << c.from.x;
        for (const PhysicsRayHit* h : {&general, &along}) {
            EXPECT_EQ(h->collider, c.expected) << c.from.x << "," << c.from.z;
            EXPECT_EQ(h->collider, world.collider) << c.from.x << "," << c.from.z;
            EXPECT_NEAR(h->distance, world.distance, 0.01f) << c.from.x << "," << c.from.z;
            // A dot product of 0.99 allows the two unit normals to differ by about 8 degrees.
            EXPECT_GT(glm::dot(h->normal, world.normal), 0.99f) << c.from.x << "," << c.from.z;
        }
        // Shorter than the distance to the ground: nothing.
        float distance = 0.0f;
        int which = -1;
        // CastRayAlong takes no direction because it uses the one given to PrepareAlong. Its limit
        // is 5 cm short of the true hit, well beyond the 1 cm by which distances may differ.
        EXPECT_FALSE(probe.CastRayAlong(c.from, world.distance - 0.05f, distance, which)) << c.from.x;
    }
}

// A wheel's grid of rays, each with its own extra, finds the least distance plus extra that the
// world's own rays find, on the same ray; gathered over a wider region and narrowed to the grid's
// own box it finds the same.
TEST(GroundProbeTest, GridFindsTheNearestOfItsRays) {
    Ground g;
    const LayerMask mask = LayerMask::All().Without(5);
    RayCastOptions options;
    options.ignoreBody = g.own;
    const Vector3 down(0.0f, -1.0f, 0.0f);
    std::vector<GroundProbe::GridRay> rays;
    // Fifteen rays, five along z and three along x. The extra grows with the square of the z
    // offset: 0.2, 0.05, 0, 0.05 and 0.2, much as a round wheel rises away from its lowest point.
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 3; ++b)
            rays.push_back({Vector3(0.3f * static_cast<float>(b - 1), 0.0f, 0.2f * static_cast<float>(a - 2)),
                            0.05f * static_cast<float>((a - 2) * (a - 2))});
    for (const Vector3 from : {Vector3(0.3f, 3.0f, 0.2f), Vector3(2.4f, 3.0f, -0.3f), Vector3(-3.1f, 3.0f, 0.2f),
                               Vector3(0.1f, 3.0f, 3.1f), Vector3(6.0f, 3.0f, 5.0f)}) {
        int expectedRay = -1;
        // Starts at the same 5 m limit that NearestAlong is given, so a ray whose distance plus
        // extra reaches 5 does not count in the reference.
        float expected = 5.0f;
        for (size_t k = 0; k < rays.size(); ++k) {
            PhysicsRayHit hit;
            if (!g.world.CastRay(from + rays[k].offset, down, 5.0f, hit, mask, options)) continue;
            // The extra can outweigh a shorter ray: 2.35 m with 0.2 extra makes 2.55 and loses to
            // 2.5 m with none. The strict comparison keeps the earlier ray on a tie.
            if (hit.distance + rays[k].extra < expected) expected = hit.distance + rays[k].extra, expectedRay = static_cast<int>(k);
        }
        ASSERT_GE(expectedRay, 0) << from.x;
        // Half a metre to each side covers the grid, whose offsets reach 0.3 in x and 0.4 in z.
        const Vector3 lo = from - Vector3(0.5f, 5.0f, 0.5f), hi = from + Vector3(0.5f, 0.0f, 0.5f);
        for (bool narrowed : {false, true}) {
            GroundProbe probe;
            // Gathers 3 m more on each side, which can bring in neighbouring shapes that Narrow
            // must drop without changing the answer.
            if (narrowed) probe.Gather(g.world, lo - Vector3(3.0f, 0.0f, 3.0f), hi + Vector3(3.0f, 0.0f, 3.0f), mask, g.own);
            else probe.Gather(g.world, lo, hi, mask, g.own);
            probe.PrepareAlong(down);
            if (narrowed) probe.Narrow(lo, hi);
            GroundProbe::Grid grid;
            // The grid is readied after the direction is prepared and the region narrowed, and is
            // then passed to NearestAlong along with the start point.
            probe.ReadyGrid(rays, grid);
            int ray = -1, which = -1;
            float distance = 0.0f;
            ASSERT_TRUE(probe.NearestAlong(from, grid, 5.0f, ray, distance, which)) << from.x;
            EXPECT_EQ(ray, expectedRay) << from.x << "," << from.z << " narrowed " << narrowed;
            EXPECT_NEAR(distance, expected, 0.01f) << from.x << "," << from.z << " narrowed " << narrowed;
            // Nothing nearer than that.
            EXPECT_FALSE(probe.NearestAlong(from, grid, expected - 0.02f, ray, distance, which)) << from.x;
        }
    }
}

TEST(GroundProbeTest, OnlyWhatWasGatheredIsFound) {
    Ground g;
    GroundProbe probe;
    // A region over the box alone: a ray from elsewhere meets nothing of the terrain there.
    probe.Gather(g.world, Vector3(2.8f, 0.5f, -0.2f), Vector3(3.2f, 1.0f, 0.2f), LayerMask::All(), nullptr);
    PhysicsRayHit hit;
    // The ray starts at y = 3, above the gathered region, and still hits: the region decides which
    // shapes are kept, not where a ray may begin.
    EXPECT_TRUE(probe.CastRay(Vector3(3.0f, 3.0f, 0.0f), Vector3(0, -1, 0), 5.0f, hit));
    EXPECT_EQ(hit.collider, g.box);
    EXPECT_FALSE(probe.CastRay(Vector3(8.0f, 3.0f, 8.0f), Vector3(0, -1, 0), 5.0f, hit));
    // A zero direction gives no hit, even from a point where a downward ray has just found the
    // box.
    EXPECT_FALSE(probe.CastRay(Vector3(3.0f, 3.0f, 0.0f), Vector3(0.0f), 5.0f, hit));
    // A probe that has gathered nothing can still be asked and simply finds no ground.
    GroundProbe empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(empty.CastRay(Vector3(3.0f, 3.0f, 0.0f), Vector3(0, -1, 0), 5.0f, hit));
}

}  // namespace
}  // namespace eng

/*
 * Drives PhysicsWorld directly, without game objects: each test describes shapes and bodies,
 * creates them in a world of its own, steps that world by hand and checks positions, ray hits and
 * callbacks. A collider created without a body stands fixed in the world; one created with a body
 * moves with it and is reported together with it. Bodies move and contact callbacks run during
 * Step, so callbacks are set before the step that should raise them. Some tests set gravity to
 * zero to keep a body where it is put or on a straight path.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// Makes an n by n field of equal heights whose side is (n - 1) * spacing: 33 samples at 2 m give
// 64 m.
std::shared_ptr<HeightfieldData> FlatField(int n, float spacing, float height) {
    auto hf = std::make_shared<HeightfieldData>();
    hf->samplesX = hf->samplesZ = n;
    hf->spacingX = hf->spacingZ = spacing;
    hf->heights.assign(static_cast<size_t>(n * n), height);
    return hf;
}

// Makes a field whose height changes differently along x and z, with a slope along x on top, so
// that a ray test and a height lookup that disagree about the axes give different results.
std::shared_ptr<HeightfieldData> BumpyField(int n, float spacing) {
    auto hf = std::make_shared<HeightfieldData>();
    hf->samplesX = hf->samplesZ = n;
    hf->spacingX = hf->spacingZ = spacing;
    // The samples are stored row by row with x running fastest, so sample (x, z) is at index z * n
    // + x.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            hf->heights.push_back(1.5f * std::sin(0.7f * static_cast<float>(x)) * std::cos(0.45f * static_cast<float>(z)) +
                                  0.1f * static_cast<float>(x));
    return hf;
}

// Adds the field as a fixed collider with its corner at origin. The pointer is shared, so a caller
// that keeps its own can still ask the field for heights afterwards.
PhysicsCollider* AddGround(PhysicsWorld& world, std::shared_ptr<HeightfieldData> hf, Vector3 origin) {
    ColliderDesc d = ColliderDesc::Heightfield(std::move(hf));
    d.localPosition = origin;
    d.tag = "Ground";
    d.layer = 3;
    return world.CreateCollider(d);
}

TEST(PhysicsWorldTest, BoxComesToRestOnTheHeightfieldAtItsHeight) {
    PhysicsWorld world;
    AddGround(world, FlatField(33, 2.0f, 5.0f), Vector3(-32.0f, 0.0f, -32.0f));
    RigidbodyDesc bd;
    bd.mass = 100.0f;
    bd.position = Vector3(1.0f, 9.0f, 2.0f);
    PhysicsBody* body = world.CreateRigidbody(bd);
    ASSERT_NE(world.CreateCollider(ColliderDesc::Box(Vector3(1.0f, 1.0f, 1.0f)), body), nullptr);
    // 150 steps of 0.02 s make the 3 s checked below.
    for (int i = 0; i < 150; ++i) world.Step();
    // The ground is at 5 and the cube's centre half a metre above it.
    EXPECT_NEAR(body->Position().y, 5.5f, 0.05f);
    EXPECT_NEAR(body->Position().x, 1.0f, 0.1f);
    EXPECT_LT(glm::length(body->Velocity()), 0.05f);
    EXPECT_EQ(world.StepCount(), 150u);
    EXPECT_NEAR(world.SimulatedTime(), 3.0, 1e-5);
}

TEST(PhysicsWorldTest, HeightfieldRaysAgreeWithTheSampledHeight) {
    PhysicsWorld world;
    auto hf = BumpyField(40, 1.5f);
    const Vector3 origin(-20.0f, 2.0f, 10.0f);
    AddGround(world, hf, origin);
    // Points are given from the field's own corner. The field is 39 * 1.5 = 58.5 m wide, so they
    // run from the first cell to the last, near the far edge.
    const float points[][2] = {{0.3f, 0.2f}, {7.7f, 12.1f}, {30.0f, 3.3f}, {14.25f, 44.9f}, {58.0f, 57.0f}, {21.0f, 21.0f}};
    for (const auto& p : points) {
        PhysicsRayHit hit;
        const Vector3 top = origin + Vector3(p[0], 50.0f, p[1]);
        ASSERT_TRUE(world.CastRay(top, Vector3(0, -1, 0), 100.0f, hit)) << p[0] << "," << p[1];
        // HeightAt takes and returns values local to the field, so the origin's height is added to
        // compare with a point in the world.
        EXPECT_NEAR(hit.point.y, origin.y + hf->HeightAt(p[0], p[1]), 1e-3f) << p[0] << "," << p[1];
        EXPECT_GT(hit.normal.y, 0.3f);
        EXPECT_NEAR(hit.distance, top.y - hit.point.y, 1e-3f);
        EXPECT_EQ(hit.collider->Tag(), "Ground");
        EXPECT_EQ(hit.body, nullptr);
    }
}

TEST(PhysicsWorldTest, CastRayHonoursLayerMasksTriggersAndIgnoredBodies) {
    PhysicsWorld world;
    // The ray below comes down from y = 20 and can meet three shapes in turn: the zone from 7 to
    // 3, the crate from 2.5 to 1.5 and the road at 0. Each case takes some of them away and
    // expects the highest one left.
    ColliderDesc ground = ColliderDesc::Box(Vector3(20.0f, 1.0f, 20.0f));
    ground.localPosition = Vector3(0.0f, -0.5f, 0.0f);
    ground.layer = 0;
    ground.tag = "Road";
    world.CreateCollider(ground);

    RigidbodyDesc bd;
    bd.position = Vector3(0.0f, 2.0f, 0.0f);
    bd.kinematicBody = true;
    PhysicsBody* crate = world.CreateRigidbody(bd);
    ColliderDesc crateShape = ColliderDesc::Box(Vector3(1.0f));
    crateShape.layer = 10;
    crateShape.tag = "Crate";
    world.CreateCollider(crateShape, crate);

    ColliderDesc zone = ColliderDesc::Box(Vector3(4.0f));
    zone.isTrigger = true;
    zone.localPosition = Vector3(0.0f, 5.0f, 0.0f);
    zone.layer = 4;
    zone.tag = "Zone";
    world.CreateCollider(zone);

    struct Case {
        LayerMask mask;
        TriggerQuery triggers;
        bool ignoreCrate;
        // Tag of the first shape hit, or null when the ray should miss.
        const char* tag;
        float y;
    } cases[] = {
        {LayerMask::All(), TriggerQuery::Ignore, false, "Crate", 2.5f},
        {LayerMask::All(), TriggerQuery::Collide, false, "Zone", 7.0f},
        {LayerMask::All().Without(10), TriggerQuery::Ignore, false, "Road", 0.0f},
        {LayerMask::All(), TriggerQuery::Ignore, true, "Road", 0.0f},
        {LayerMask::Only(10), TriggerQuery::Collide, false, "Crate", 2.5f},
        {LayerMask::Only(5), TriggerQuery::Collide, false, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        PhysicsRayHit hit;
        RayCastOptions o;
        o.triggers = c.triggers;
        o.ignoreBody = c.ignoreCrate ? crate : nullptr;
        // The direction need not have unit length; with a length of 2 the hit points still fall on
        // the surfaces.
        const bool got = world.CastRay(Vector3(0.0f, 20.0f, 0.0f), Vector3(0.0f, -2.0f, 0.0f), 40.0f, hit, c.mask, o);
        ASSERT_EQ(got, c.tag != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->Tag(), c.tag);
        EXPECT_NEAR(hit.point.y, c.y, 1e-3f);
        // Road and zone have no body, so their hits must report null even though a crate body is
        // in the world.
        EXPECT_EQ(hit.body, std::string(c.tag) == "Crate" ? crate : nullptr);
    }
    PhysicsRayHit hit;
    // A zero direction and a length that is not a number count as misses, and a 10 m ray ends at y
    // = 10, above all the shapes.
    EXPECT_FALSE(world.CastRay(Vector3(0.0f, 20.0f, 0.0f), Vector3(0.0f), 40.0f, hit));
    EXPECT_FALSE(world.CastRay(Vector3(0.0f, 20.0f, 0.0f), Vector3(0, -1, 0), NAN, hit));
    EXPECT_FALSE(world.CastRay(Vector3(0.0f, 20.0f, 0.0f), Vector3(0, -1, 0), 10.0f, hit));
}

TEST(PhysicsWorldTest, TriggersRaiseEnterAndExitWithTheOtherCollider) {
    // No gravity, so the ball crosses the zone in a straight line at a steady 5 m/s.
    PhysicsWorld world(PhysicsWorldSettings{Vector3(0.0f), 0.02f, 10});
    ColliderDesc zone = ColliderDesc::Box(Vector3(2.0f));
    zone.isTrigger = true;
    zone.tag = "water";
    PhysicsCollider* trigger = world.CreateCollider(zone);

    RigidbodyDesc bd;
    bd.position = Vector3(-5.0f, 0.0f, 0.0f);
    PhysicsBody* body = world.CreateRigidbody(bd);
    ColliderDesc shape = ColliderDesc::Sphere(0.5f);
    shape.tag = "Player";
    PhysicsCollider* ball = world.CreateCollider(shape, body);
    body->SetVelocity(Vector3(5.0f, 0.0f, 0.0f));

    std::vector<std::string> log;
    // All four callbacks write to one log, which fixes the order too: for each event the trigger
    // is told before the body, and each is given the other side's collider.
    trigger->onTriggerEnter = [&](PhysicsCollider& o) { log.push_back("trigger enter " + o.Tag()); };
    trigger->onTriggerExit = [&](PhysicsCollider& o) { log.push_back("trigger exit " + o.Tag()); };
    body->onTriggerEnter = [&](PhysicsCollider& o) { log.push_back("body enter " + o.Tag()); };
    body->onTriggerExit = [&](PhysicsCollider& o) { log.push_back("body exit " + o.Tag()); };
    int enterStep = -1, exitStep = -1;
    for (int i = 0; i < 150; ++i) {
        const size_t before = log.size();
        world.Step();
        // The first step that adds to the log is the enter; exitStep is overwritten by each later
        // one and so ends as the last.
        if (log.size() > before && enterStep < 0) enterStep = i;
        else if (log.size() > before) exitStep = i;
    }
    const std::vector<std::string> expected = {"trigger enter Player", "body enter water", "trigger exit Player",
                                               "body exit water"};
    EXPECT_EQ(log, expected);
    // Enters once the ball overlaps (x > -1.5 m), leaves once it is clear (x > 1.5 m).
    EXPECT_NEAR(enterStep * 0.1f - 5.0f, -1.5f, 0.25f);
    EXPECT_NEAR(exitStep * 0.1f - 5.0f, 1.5f, 0.25f);
    EXPECT_EQ(ball->Tag(), "Player");
}

TEST(PhysicsWorldTest, HiddenTriggerRaisesNothing) {
    PhysicsWorld world(PhysicsWorldSettings{Vector3(0.0f), 0.02f, 10});
    ColliderDesc zone = ColliderDesc::Box(Vector3(2.0f));
    zone.isTrigger = true;
    PhysicsCollider* trigger = world.CreateCollider(zone);
    // Enters and exits share one counter, so an exit that should not happen shows up just as an
    // extra enter would.
    int events = 0;
    trigger->onTriggerEnter = [&](PhysicsCollider&) { ++events; };
    trigger->onTriggerExit = [&](PhysicsCollider&) { ++events; };
    RigidbodyDesc bd;
    bd.position = Vector3(0.0f, 0.0f, 0.0f);
    PhysicsBody* body = world.CreateRigidbody(bd);
    world.CreateCollider(ColliderDesc::Sphere(0.5f), body);
    world.Step();
    world.Step();
    ASSERT_EQ(events, 1);  // it is inside
    trigger->SetEnabled(false);
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_EQ(events, 1);  // hiding raised no exit
    // Leaves the zone and comes back while it is hidden, which would raise an exit and an enter if
    // the trigger were still watched.
    body->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    world.Step();
    body->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_EQ(events, 1);  // a hidden trigger does not see the body come back
    PhysicsRayHit hit;
    RayCastOptions o;
    o.triggers = TriggerQuery::Collide;
    // The ball lies in the middle of the zone and would stop the ray itself, so it is left out and
    // just the hidden trigger could be hit.
    o.ignoreBody = body;
    EXPECT_FALSE(world.CastRay(Vector3(0, 10, 0), Vector3(0, -1, 0), 20.0f, hit, LayerMask::All(), o));
    trigger->SetEnabled(true);
    world.Step();
    world.Step();
    // Showing the trigger again raises one new enter for the ball inside it, and no late exit for
    // the time it was hidden.
    EXPECT_EQ(events, 2);
}

TEST(PhysicsWorldTest, CollisionEnterIsRaisedOnceForALandingBody) {
    PhysicsWorld world;
    ColliderDesc ground = ColliderDesc::Box(Vector3(20.0f, 1.0f, 20.0f));
    ground.localPosition = Vector3(0.0f, -0.5f, 0.0f);
    ground.tag = "water";
    world.CreateCollider(ground);
    RigidbodyDesc bd;
    bd.position = Vector3(0.0f, 3.0f, 0.0f);
    PhysicsBody* body = world.CreateRigidbody(bd);
    world.CreateCollider(ColliderDesc::Box(Vector3(1.0f)), body);
    std::vector<Collision> hits;
    body->onCollisionEnter = [&](const Collision& c) { hits.push_back(c); };
    // In 4 s the box lands and stays on the ground; the lasting contact must not raise the
    // callback again.
    for (int i = 0; i < 200; ++i) world.Step();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].other->Tag(), "water");
    EXPECT_EQ(hits[0].otherBody, nullptr);
    // The normal handed to the body points up, from the ground towards the box.
    EXPECT_GT(hits[0].normal.y, 0.9f);
    // At about 9.8 m/s² a drop of 2.5 m ends near 7 m/s, so the speed reported must be the one
    // before the landing stopped the box.
    EXPECT_GT(hits[0].relativeSpeed, 5.0f);  // fell about 2.5 m
}

TEST(PhysicsWorldTest, CallbackThatDestroysTheOtherBodyIsSafe) {
    PhysicsWorld world(PhysicsWorldSettings{Vector3(0.0f), 0.02f, 10});
    ColliderDesc zone = ColliderDesc::Box(Vector3(2.0f));
    zone.isTrigger = true;
    PhysicsCollider* trigger = world.CreateCollider(zone);
    PhysicsBody* body = world.CreateRigidbody({});
    world.CreateCollider(ColliderDesc::Sphere(0.5f), body);
    int calls = 0;
    bool bodyCalled = false;
    body->onTriggerEnter = [&](PhysicsCollider&) { bodyCalled = true; };
    // Destroys the body while the step is still handing out its events. The trigger is told first,
    // so the body's own callback is still waiting at that moment and must be dropped, as its owner
    // is gone.
    trigger->onTriggerEnter = [&](PhysicsCollider& other) {
        ++calls;
        world.Destroy(other.AttachedBody());
    };
    world.Step();
    world.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bodyCalled);
    EXPECT_EQ(world.BodyCount(), 0u);
    // One more step must run through without meeting anything left of the destroyed body.
    world.Step();
}

TEST(PhysicsWorldTest, StepCallbacksRunInPhaseOrderAndCanBeRemoved) {
    PhysicsWorld world;
    std::vector<int> order;
    // Added first although it must run last: the phase decides before the order of adding does.
    const uint64_t a = world.AddStepCallback(StepPhase::AfterSimulation, [&](float) { order.push_back(3); });
    // Logs 1 when the callback is given the fixed step length and -1 otherwise, so a wrong length
    // spoils the expected order.
    world.AddStepCallback(StepPhase::BeforeSimulation, [&](float dt) { order.push_back(dt == 0.02f ? 1 : -1); });
    world.AddStepCallback(StepPhase::BeforeSimulation, [&](float) { order.push_back(2); });
    world.Step();
    world.RemoveStepCallback(a);
    world.Step();
    // Within one phase callbacks run in the order they were added, 1 before 2; the second step
    // lacks the 3 that was removed.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(PhysicsWorldTest, MeshAndCapsuleCollidersAreHitWhereTheyAre) {
    PhysicsWorld world;
    // A ramp from (0,0,0) up to (0,2,10), 4 m wide.
    ColliderDesc ramp = ColliderDesc::Mesh({{-2, 0, 0}, {2, 0, 0}, {2, 2, 10}, {-2, 2, 10}}, {0, 2, 1, 0, 3, 2});
    // Both triangles are wound so that their normals point up, towards the ray that comes from
    // above.
    ramp.tag = "Ramp";
    ASSERT_NE(world.CreateCollider(ramp), nullptr);
    PhysicsRayHit hit;
    ASSERT_TRUE(world.CastRay(Vector3(0.5f, 10.0f, 5.0f), Vector3(0, -1, 0), 20.0f, hit));
    // The ray meets the ramp at z = 5, half of its 10 m length, and so at half of its 2 m height.
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider->Tag(), "Ramp");
    // The ramp rises 2 over 10, so its normal is (0, 10, -2) divided by its length of about 10.2,
    // which makes z about -0.196.
    EXPECT_NEAR(hit.normal.z, -0.196f, 0.01f);
    // A mesh with a bad index is refused rather than read out of bounds.
    LogCapture capture;
    EXPECT_EQ(world.CreateCollider(ColliderDesc::Mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7})), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);

    RigidbodyDesc bd;
    bd.kinematicBody = true;
    bd.position = Vector3(20.0f, 0.0f, 0.0f);
    PhysicsBody* body = world.CreateRigidbody(bd);
    ColliderDesc cap = ColliderDesc::Capsule(0.5f, 3.0f);
    // The 3 m is the full height with both round ends included, so a centre at 1.5 puts the
    // capsule's foot at 0 and its top at 3, where the ray must hit.
    cap.localPosition = Vector3(0.0f, 1.5f, 0.0f);
    world.CreateCollider(cap, body);
    ASSERT_TRUE(world.CastRay(Vector3(20.0f, 10.0f, 0.0f), Vector3(0, -1, 0), 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    EXPECT_EQ(hit.body, body);
}

}  // namespace
}  // namespace eng

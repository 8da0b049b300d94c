/*
 * Checks rigid bodies, spring joints and hitch joints by building a small world inside the test,
 * stepping it and comparing the motion with figures worked out by hand. The world hands out raw
 * pointers to bodies and joints; bodies get their colliders first and joints are made last, since
 * they need existing bodies. Forces, velocities and move targets are set before Step, and the
 * motion and joint forces they cause are read after it. No world is shared between tests, so
 * nothing carries over from one to the next.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// The 0.02 is the step length in seconds that the expected velocities below multiply by, so
// changing it breaks those figures.
PhysicsWorldSettings NoGravity() { return PhysicsWorldSettings{Vector3(0.0f), 0.02f, 10}; }

// The body stays owned by the world, so the pointer is good only while that world lives and the
// body is not destroyed. Sleeping is turned off because several tests start from rest and must not
// have the body drop out of the simulation.
PhysicsBody* Ball(PhysicsWorld& world, Vector3 at, float mass = 1.0f) {
    RigidbodyDesc bd;
    bd.position = at;
    bd.mass = mass;
    bd.angularDamping = 0.0f;
    PhysicsBody* b = world.CreateRigidbody(bd);
    world.CreateCollider(ColliderDesc::Sphere(0.25f), b);
    b->SetSleepingAllowed(false);
    return b;
}

TEST(RigidbodyTest, CentreOfMassMovesWithoutMovingTheBody) {
    PhysicsWorld world(NoGravity());
    RigidbodyDesc bd;
    bd.position = Vector3(1.0f, 2.0f, 3.0f);
    // The quarter turn makes local and world offsets differ, so a mass centre wrongly handled in
    // world space would fail the comparison below.
    bd.rotation = Quat::Euler(0.0f, 90.0f, 0.0f);
    bd.mass = 10.0f;
    PhysicsBody* body = world.CreateRigidbody(bd);
    ColliderDesc box = ColliderDesc::Box(Vector3(2.0f, 1.0f, 4.0f));
    box.localPosition = Vector3(0.0f, 0.5f, 0.0f);
    world.CreateCollider(box, body);
    // Until set, the centre follows the colliders.
    EXPECT_NEAR(body->MassCentre().y, 0.5f, 1e-5f);
    body->SetMassCentre(Vector3(0.0f, -0.3f, 0.2f));
    EXPECT_NEAR(glm::length(body->Position() - Vector3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(body->WorldMassCentre() - body->LocalToWorldPoint(Vector3(0.0f, -0.3f, 0.2f))), 0.0f, 1e-5f);
    // A push through the centre of mass does not spin the body.
    body->ApplyForceAt(Vector3(0.0f, 0.0f, 100.0f), body->WorldMassCentre());
    world.Step();
    EXPECT_LT(glm::length(body->AngularVelocity()), 1e-5f);
    // One step of 100 N on 10 kg gives 100 / 10 * 0.02 = 0.2 m/s.
    EXPECT_NEAR(body->Velocity().z, 100.0f / 10.0f * 0.02f, 1e-4f);
}

TEST(RigidbodyTest, InertiaRecomputeScalesPerAxisAndBadMassIsRefused) {
    PhysicsWorld world(NoGravity());
    RigidbodyDesc bd;
    bd.mass = 12.0f;
    PhysicsBody* body = world.CreateRigidbody(bd);
    world.CreateCollider(ColliderDesc::Box(Vector3(1.0f, 2.0f, 3.0f)), body);
    // Solid box: m/12 (b² + c²) per axis.
    const Vector3 expected(12.0f / 12.0f * (4.0f + 9.0f), 12.0f / 12.0f * (1.0f + 9.0f), 12.0f / 12.0f * (1.0f + 4.0f));
    // With m = 12 the factor m/12 is 1, so the expected tensor is simply (13, 10, 5). The
    // tolerance leaves room for an engine that does not compute the box exactly.
    EXPECT_NEAR(body->InertiaTensor().x, expected.x, 0.15f);
    EXPECT_NEAR(body->InertiaTensor().y, expected.y, 0.15f);
    EXPECT_NEAR(body->InertiaTensor().z, expected.z, 0.15f);
    // The scale applies to the tensor derived from the colliders: x goes from 13 to 26 and z from
    // 5 to 2.5.
    body->RecomputeInertiaTensor(Vector3(2.0f, 1.0f, 0.5f));
    EXPECT_NEAR(body->InertiaTensor().x, 2.0f * expected.x, 0.3f);
    EXPECT_NEAR(body->InertiaTensor().z, 0.5f * expected.z, 0.1f);
    // The capture has to exist before the bad masses are set, or their warnings would be missed.
    // Each refused value logs once and leaves the mass at 12.
    LogCapture capture;
    for (float bad : {0.0f, -5.0f, NAN, INFINITY}) body->SetMass(bad);
    EXPECT_EQ(body->Mass(), 12.0f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 4u);
}

TEST(RigidbodyTest, FrozenAxesAndKinematicBodiesDoNotFall) {
    PhysicsWorld world;
    PhysicsBody* frozen = Ball(world, Vector3(0.0f, 10.0f, 0.0f));
    frozen->FreezePosition(false, true, false);
    frozen->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    RigidbodyDesc kd;
    kd.kinematicBody = true;
    kd.position = Vector3(5.0f, 10.0f, 0.0f);
    PhysicsBody* kinematic = world.CreateRigidbody(kd);
    world.CreateCollider(ColliderDesc::Sphere(0.5f), kinematic);
    PhysicsBody* free = Ball(world, Vector3(-5.0f, 10.0f, 0.0f));
    // Fifty steps of 0.02 s make one second, so the sideways speed of 1 m/s carries the frozen
    // ball to x = 1 while its height holds.
    for (int i = 0; i < 50; ++i) world.Step();
    EXPECT_NEAR(frozen->Position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(frozen->Position().x, 1.0f, 0.01f);
    EXPECT_NEAR(kinematic->Position().y, 10.0f, 1e-6f);
    // The exact fall is 4.905 m. An integrator that updates velocity before position falls about
    // 5.0 m in 50 steps, which the 0.15 tolerance allows.
    EXPECT_NEAR(free->Position().y, 10.0f - 0.5f * 9.81f * 1.0f, 0.15f);
    kinematic->SetKinematic(false);
    for (int i = 0; i < 10; ++i) world.Step();
    // Ten steps of gravity give about -1.96 m/s, so -1 proves the body became dynamic without
    // depending on the exact value.
    EXPECT_LT(kinematic->Velocity().y, -1.0f);
}

TEST(RigidbodyTest, KinematicMovePushesWhatItTouches) {
    PhysicsWorld world(NoGravity());
    RigidbodyDesc kd;
    kd.kinematicBody = true;
    kd.position = Vector3(-2.0f, 0.0f, 0.0f);
    PhysicsBody* pusher = world.CreateRigidbody(kd);
    world.CreateCollider(ColliderDesc::Box(Vector3(1.0f)), pusher);
    PhysicsBody* ball = Ball(world, Vector3(0.0f, 0.0f, 0.0f));
    for (int i = 1; i <= 50; ++i) {
        // The target advances 0.05 per step, and must be given again before each Step. From x = -2
        // the box's front face, half a unit ahead, reaches the ball's near side at -0.25 after
        // about 25 steps.
        pusher->MoveBodyTo(Vector3(-2.0f + 0.05f * static_cast<float>(i), 0.0f, 0.0f));
        world.Step();
    }
    EXPECT_NEAR(pusher->Position().x, 0.5f, 1e-4f);
    // The pusher ends with its face at x = 1.0, so a ball that had been passed through instead of
    // pushed would still be near 0.
    EXPECT_GT(ball->Position().x, 0.9f);
}

TEST(RigidbodyTest, SleepingBodyWakesOnRequest) {
    PhysicsWorld world;
    RigidbodyDesc bd;
    bd.position = Vector3(0.0f, 5.0f, 0.0f);
    PhysicsBody* body = world.CreateRigidbody(bd);
    world.CreateCollider(ColliderDesc::Sphere(0.5f), body);
    body->Sleep();
    EXPECT_TRUE(body->IsAsleep());
    for (int i = 0; i < 10; ++i) world.Step();
    // Gravity is on in this world, so an unchanged height shows that a sleeping body is not
    // integrated.
    EXPECT_NEAR(body->Position().y, 5.0f, 1e-6f);
    body->WakeUp();
    for (int i = 0; i < 10; ++i) world.Step();
    EXPECT_FALSE(body->IsAsleep());
    // Ten steps awake are 0.2 s, a fall of roughly 0.2 m to about 4.8.
    EXPECT_LT(body->Position().y, 4.9f);
}

// The spring only pulls past max + tolerance, in proportion to the stretch beyond that.
TEST(SpringJointTest, PullsOnlyPastItsMaximumDistance) {
    // Pull starts at 5.0 + 0.5 = 5.5. A distance of 5.4 is past the maximum but inside the
    // tolerance, so it gives 0; 6.5 gives 1.0 * 100 = 100 N and 8.0 gives 2.5 * 100 = 250 N.
    struct Case {
        float distance, expectedForce;
    } cases[] = {{1.0f, 0.0f}, {4.9f, 0.0f}, {5.4f, 0.0f}, {6.5f, 100.0f}, {8.0f, 250.0f}};
    for (const Case& c : cases) {
        PhysicsWorld world(NoGravity());
        PhysicsBody* a = Ball(world, Vector3(0.0f), 2.0f);
        PhysicsBody* b = Ball(world, Vector3(c.distance, 0.0f, 0.0f), 2.0f);
        SpringJointDesc d;
        d.connectedBody = b;
        d.spring = 100.0f;
        // Without damping the force depends on the stretch alone, which is what the table lists.
        d.damper = 0.0f;
        d.minDistance = 0.0f;
        d.maxDistance = 5.0f;
        d.tolerance = 0.5f;
        PhysicsSpringJoint* joint = world.CreateSpringJoint(*a, d);
        ASSERT_NE(joint, nullptr);
        world.Step();
        EXPECT_NEAR(joint->LastForce(), c.expectedForce, 1e-3f) << c.distance;
        // Both bodies move towards each other by F/m dt, or not at all.
        EXPECT_NEAR(a->Velocity().x, c.expectedForce / 2.0f * 0.02f, 1e-4f) << c.distance;
        EXPECT_NEAR(b->Velocity().x, -c.expectedForce / 2.0f * 0.02f, 1e-4f) << c.distance;
    }
}

TEST(SpringJointTest, DamperNeverPushesAndAWorldAnchorHolds) {
    PhysicsWorld world(NoGravity());
    PhysicsBody* a = Ball(world, Vector3(7.0f, 0.0f, 0.0f), 1.0f);
    a->SetVelocity(Vector3(-20.0f, 0.0f, 0.0f));  // rushing back towards the anchor
    SpringJointDesc d;
    // No connected body is set, so this anchor is a fixed point in the world.
    d.connectedAnchor = Vector3(0.0f);
    d.spring = 50.0f;
    d.damper = 40.0f;
    d.maxDistance = 5.0f;
    PhysicsSpringJoint* joint = world.CreateSpringJoint(*a, d);
    world.Step();
    EXPECT_EQ(joint->LastForce(), 0.0f);  // 100 N of pull less 800 N of damping: no push
    // The first step has already moved the ball inwards, so speed and position are both reset
    // before the settling run.
    a->SetVelocity(Vector3(0.0f));
    a->SetPosition(Vector3(7.0f, 0.0f, 0.0f));
    // With a damper of 40 and a spring of 50 the ball creeps in with a time constant of about 0.8
    // s, so these 10 seconds are ample for it to settle.
    for (int i = 0; i < 500; ++i) world.Step();
    EXPECT_LT(joint->CurrentDistance(), 5.2f);
}

TEST(SpringJointTest, LosingTheConnectedBodyLeavesTheJointSlack) {
    PhysicsWorld world(NoGravity());
    PhysicsBody* a = Ball(world, Vector3(0.0f), 1.0f);
    PhysicsBody* b = Ball(world, Vector3(10.0f, 0.0f, 0.0f), 1.0f);
    SpringJointDesc d;
    d.connectedBody = b;
    d.spring = 100.0f;
    d.maxDistance = 2.0f;
    PhysicsSpringJoint* joint = world.CreateSpringJoint(*a, d);
    int lost = 0;
    // Runs while the body is being destroyed, by which time the joint has already let go of it.
    joint->onConnectedBodyDestroyed = [&](PhysicsJoint& j) {
        ++lost;
        EXPECT_EQ(j.ConnectedBody(), nullptr);
    };
    world.Step();
    // Proves the joint was pulling before the loss; otherwise the zero force checked later would
    // mean nothing.
    ASSERT_GT(a->Velocity().x, 0.0f);
    world.Destroy(b);
    EXPECT_EQ(lost, 1);
    // Clears the speed gained from the earlier pull, so any velocity after the next step could
    // only come from the joint.
    a->SetVelocity(Vector3(0.0f));
    world.Step();
    EXPECT_EQ(joint->LastForce(), 0.0f);
    EXPECT_EQ(a->Velocity(), Vector3(0.0f));
}

TEST(HitchJointTest, KeepsTheAnchorsTogetherWhileTheLeaderMoves) {
    PhysicsWorld world(NoGravity());
    RigidbodyDesc bd;
    bd.mass = 1000.0f;
    PhysicsBody* truck = world.CreateRigidbody(bd);
    world.CreateCollider(ColliderDesc::Box(Vector3(2.0f, 1.0f, 4.0f)), truck);
    bd.mass = 500.0f;
    bd.position = Vector3(0.0f, 0.0f, -4.5f);
    PhysicsBody* trailer = world.CreateRigidbody(bd);
    world.CreateCollider(ColliderDesc::Box(Vector3(2.0f, 1.0f, 3.0f)), trailer);
    // Both anchors start at the same world point: -2.25 on the truck, and -4.5 + 2.25 = -2.25 on
    // the trailer. The hitch therefore begins with no gap to close.
    PhysicsHitchJoint* hitch = world.CreateHitchJoint(*truck, Vector3(0.0f, 0.0f, -2.25f), *trailer, Vector3(0.0f, 0.0f, 2.25f));
    ASSERT_NE(hitch, nullptr);
    for (int i = 0; i < 100; ++i) {
        truck->ApplyForce(Vector3(0.0f, 0.0f, 3000.0f));
        world.Step();
    }
    EXPECT_LT(hitch->Separation(), 0.05f);
    // 3000 N on the joined 1500 kg is 2 m/s², or about 4 m/s after 2 seconds. A trailer that was
    // not being towed would stay at rest.
    EXPECT_GT(trailer->Velocity().z, 3.0f);
    // A body cannot be hitched to itself; the request yields null instead of a joint.
    EXPECT_EQ(world.CreateHitchJoint(*truck, Vector3(0.0f), *truck, Vector3(0.0f)), nullptr);
}

}  // namespace
}  // namespace eng

/*
 * Checks the vehicle's optional parts: righting after a roll, coupling a trailer, and running out
 * of fuel. The tests set one-shot requests on the vehicle's input, let the simulation step, and
 * then look at both the effect and whether the request was cleared. The trailer is a second
 * vehicle simulation in the same world, so those tests also cover two simulations that refer to
 * each other, including creation in either order and removal while coupled.
 */
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::MakeTruck;
using test::Simulate;

TEST(FlipOverTest, RightsAnUpsideDownVehicleOnlyOnRequest) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::TruckOptions o;
    o.position = Vector3(3.0f, 2.5f, 4.0f);
    o.rotation = Quat::Euler(0.0f, 30.0f, 180.0f);  // on its roof, heading 30°
    test::Truck t = MakeTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    Simulate(world, v, 3.0f);
    // The body's up axis points down, within about 26 degrees of straight, so the truck really
    // lies on its roof before righting is tried.
    ASSERT_LT(t.body->LocalToWorldDirection(Vector3(0, 1, 0)).y, -0.9f);
    EXPECT_TRUE(v.flipOver.IsFlippedOver());
    for (WheelSimulation* w : v.Wheels()) EXPECT_FALSE(w->isGrounded);
    Simulate(world, v, 1.0f);  // no request: it stays on its roof
    EXPECT_TRUE(v.flipOver.IsFlippedOver());
    v.input.RequestFlipOver();
    Simulate(world, v, 3.0f);
    EXPECT_GT(t.body->LocalToWorldDirection(Vector3(0, 1, 0)).y, 0.99f);
    EXPECT_FALSE(v.flipOver.IsFlippedOver());
    EXPECT_FALSE(v.input.flipOverRequest);  // consumed
    for (WheelSimulation* w : v.Wheels()) EXPECT_TRUE(w->isGrounded);
    // The heading survives.
    const Vector3 f = t.body->LocalToWorldDirection(Vector3(0, 0, 1));
    // The heading is the angle of the forward axis from +z: a forward vector of (0.5, 0, 0.87)
    // gives 30 degrees, the value the truck started with.
    EXPECT_NEAR(std::atan2(f.x, f.z) * Scalar::Rad2Deg, 30.0f, 3.0f);
}

TEST(FlipOverTest, RequestWhileUprightDoesNothing) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = MakeTruck(world);
    Simulate(world, *t.vehicle, 1.0f);
    const Vector3 before = t.body->Position();
    t.vehicle->input.RequestFlipOver();
    Simulate(world, *t.vehicle, 0.1f);
    EXPECT_LT(glm::length(t.body->Position() - before), 0.01f);
    // The request is cleared although nothing was done; left standing, it could right the vehicle
    // unasked after a later roll.
    EXPECT_FALSE(t.vehicle->input.flipOverRequest);
}

// The body is created and destroyed through the world, while the simulation is owned here and
// built on that body. The simulation must therefore go before the body does, and the rig before
// its world.
struct TrailerRig {
    PhysicsBody* body = nullptr;
    std::unique_ptr<VehicleSimulation> vehicle;
};

// Builds a single-axle trailer that has brakes but is given no engine or gearbox settings. Its
// tongue sits 2.2 m ahead of the body's origin, at the same local height as the truck's hitch in
// the tests below.
TrailerRig MakeTrailer(PhysicsWorld& world, const Vector3& at) {
    TrailerRig r;
    RigidbodyDesc bd;
    bd.mass = 800.0f;
    bd.position = at;
    r.body = world.CreateRigidbody(bd);
    ColliderDesc box = ColliderDesc::Box(Vector3(1.8f, 0.8f, 3.0f));
    box.localPosition = Vector3(0.0f, 0.6f, 0.0f);
    world.CreateCollider(box, r.body);
    r.vehicle = std::make_unique<VehicleSimulation>(world, *r.body);
    VehicleSimulation& v = *r.vehicle;
    // With providers off, input values written by a test stay until the test or the simulation
    // changes them.
    v.input.automaticInputFromProviders = false;
    for (float x : {-0.8f, 0.8f}) {
        WheelSettings w;
        w.mountPoint = Vector3(x, 0.25f, -0.5f);
        w.side = x < 0 ? WheelSide::Left : WheelSide::Right;
        w.radius = 0.35f;
        w.springMaxForce = 12000.0f;
        w.maxBrakeTorqueNm = 1500.0f;
        w.maxHandbrakeTorqueNm = 1500.0f;
        v.AddWheel(w);
    }
    v.trailer.attachmentPoint = Vector3(0.0f, 0.45f, 2.2f);
    v.trailer.SetEnabled(true);
    return r;
}

TEST(TrailerTest, TrailerInRangeAttachesAndFollowsWhicheverWasMadeFirst) {
    // The two simulations share a world, so finding and coupling the trailer must not depend on
    // which was created first.
    for (bool trailerFirst : {true, false}) {
        PhysicsWorld world;
        test::AddFlatGround(world);
        TrailerRig trailer;
        test::Truck truck;
        // The truck's hitch at (0, 0.45, -2.5) lands next to the trailer's tongue.
        if (trailerFirst) trailer = MakeTrailer(world, Vector3(0.0f, 0.5f, -5.0f));
        truck = MakeTruck(world);
        if (!trailerFirst) trailer = MakeTrailer(world, Vector3(0.0f, 0.5f, -5.0f));
        VehicleSimulation& v = *truck.vehicle;
        v.trailerHitch.enabled = true;
        // The tongue lies at z = -5 + 2.2 = -2.8 and the hitch 2.5 m behind the truck's origin, so
        // with the truck near z = 0 they are about 0.3 m apart.
        v.trailerHitch.attachmentPoint = Vector3(0.0f, 0.45f, -2.5f);
        // Set so that coupling has something to release; the handbrake is expected to be 0 once
        // the trailer is attached.
        trailer.vehicle->input.handbrakeInput = 1.0f;
        std::vector<std::string> events;
        v.trailerHitch.onTrailerAttached = [&](TrailerModule&) { events.push_back("hitch attached"); };
        v.trailerHitch.onTrailerDetached = [&](TrailerModule&) { events.push_back("hitch detached"); };
        trailer.vehicle->trailer.onAttached = [&](TrailerHitchModule&) { events.push_back("trailer attached"); };
        trailer.vehicle->trailer.onDetached = [&](TrailerHitchModule&) { events.push_back("trailer detached"); };
        Simulate(world, v, 1.0f);
        ASSERT_EQ(v.trailerHitch.Trailers().size(), 1u) << trailerFirst;
        ASSERT_EQ(v.trailerHitch.TrailerInRange(), &trailer.vehicle->trailer) << trailerFirst;
        // Being in range is not enough: nothing couples until the request comes.
        EXPECT_FALSE(v.trailerHitch.IsAttached());
        v.input.RequestTrailerAttachDetach();
        Simulate(world, v, 0.02f);
        ASSERT_TRUE(v.trailerHitch.IsAttached()) << trailerFirst;
        EXPECT_EQ(trailer.vehicle->trailer.AttachedHitch(), &v.trailerHitch);
        EXPECT_EQ(trailer.vehicle->input.handbrakeInput, 0.0f);
        // A coupled trailer no longer counts as one in range.
        EXPECT_EQ(v.trailerHitch.TrailerInRange(), nullptr);
        const float start = trailer.body->Position().z;
        Simulate(world, v, 8.0f, [](VehicleSimulation& c, float) { c.input.throttleInput = 1.0f; });
        EXPECT_GT(trailer.body->Position().z - start, 25.0f) << trailerFirst;
        // After 8 s of full throttle the two coupling points must still lie within 10 cm, so the
        // trailer is held by the joint and not merely pushed along.
        EXPECT_LT(Vec3::Distance(v.trailerHitch.WorldAttachmentPoint(), trailer.vehicle->trailer.WorldAttachmentPoint()),
                  0.1f);
        // The same request works as a toggle and uncouples when a trailer is attached.
        v.input.RequestTrailerAttachDetach();
        Simulate(world, v, 0.02f, [](VehicleSimulation& c, float) { c.input.throttleInput = 0.0f; });
        EXPECT_FALSE(v.trailerHitch.IsAttached());
        // The order matters as well as the set: the hitch reports before the trailer, both on
        // coupling and on uncoupling.
        EXPECT_EQ((std::vector<std::string>{"hitch attached", "trailer attached", "hitch detached", "trailer detached"}),
                  events);
    }
}

TEST(TrailerTest, OutOfRangeTrailerIsNotAttachedAndDestroyingEitherSideIsSafe) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck truck = MakeTruck(world);
    VehicleSimulation& v = *truck.vehicle;
    v.trailerHitch.enabled = true;
    v.trailerHitch.attachmentPoint = Vector3(0.0f, 0.45f, -2.5f);
    // The tongue ends up at z = -9.8, more than 7 m behind the hitch.
    TrailerRig far = MakeTrailer(world, Vector3(0.0f, 0.5f, -12.0f));
    Simulate(world, v, 0.5f);
    v.input.RequestTrailerAttachDetach();
    Simulate(world, v, 0.1f);
    EXPECT_FALSE(v.trailerHitch.IsAttached());
    // A request that finds no trailer is dropped, so moving the trailer close later does not
    // couple it by itself.
    EXPECT_FALSE(v.input.trailerAttachDetachRequest);
    // Bring it close, hitch it, then let the trailer go away while attached.
    far.body->SetPose(Vector3(0.0f, 0.5f, -5.0f), Quat::Identity());
    Simulate(world, v, 0.5f);
    ASSERT_TRUE(v.trailerHitch.Attach(far.vehicle->trailer));
    // The simulation goes first because it is built on the body destroyed next. The hitch must
    // forget the trailer by then, or it would keep pointing at a module that no longer exists.
    far.vehicle.reset();
    world.Destroy(far.body);
    EXPECT_FALSE(v.trailerHitch.IsAttached());
    EXPECT_TRUE(v.trailerHitch.Trailers().empty());
    Simulate(world, v, 1.0f, [](VehicleSimulation& c, float) { c.input.throttleInput = 1.0f; });
    EXPECT_GT(truck.body->Position().z, 0.5f);
}

TEST(FuelTest, AnEmptyTankStopsTheEngine) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    v.fuel.enabled = true;
    v.fuel.capacityL = 50.0f;
    // Enough for the first second of idling, but not for 20 s of full throttle.
    v.fuel.amountL = 0.05f;
    Simulate(world, v, 1.0f);
    ASSERT_TRUE(v.engine.IsRunning());
    Simulate(world, v, 20.0f, [](VehicleSimulation& c, float) { c.input.throttleInput = 1.0f; });
    // The comparison is exact because the amount must stop at zero and not run below it.
    EXPECT_EQ(v.fuel.amountL, 0.0f);
    EXPECT_FALSE(v.engine.IsRunning());
    v.input.RequestEngineStart();
    Simulate(world, v, 1.0f);
    EXPECT_FALSE(v.engine.IsRunning());
    v.fuel.amountL = 10.0f;
    // The earlier request was made on an empty tank, so a new one is made after refuelling.
    v.input.RequestEngineStart();
    Simulate(world, v, 1.0f);
    EXPECT_TRUE(v.engine.IsRunning());
}

}  // namespace
}  // namespace eng

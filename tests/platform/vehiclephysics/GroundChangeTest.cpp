// A wheel keeps the static ground it gathered from step to step; ground that was made, destroyed,
// moved, enabled, disabled or put on another layer is felt on the very next step, by a parked
// vehicle and by one on the move.
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace eng {
namespace {

constexpr int kHiddenLayer = 7;  // not on the wheels' ground mask
constexpr float kPlateTop = 0.05f;

// A plate 5 cm high, 3 m wide and 60 m long under the front left wheel's track, or 20 m aside.
PhysicsCollider* AddPlate(PhysicsWorld& world, bool underTheWheel) {
    ColliderDesc d = ColliderDesc::Box(Vector3(3.0f, 2.0f * kPlateTop, 60.0f));
    d.localPosition = Vector3(underTheWheel ? -0.85f : -20.0f, 0.0f, 20.0f);
    return world.CreateCollider(d);
}

struct Change {
    const char* name;
    bool plateAtStart;        // a plate under the wheel before the change (or aside)
    bool plateAfter;          // what the wheel stands on after it: the plate or the terrain
    std::function<PhysicsCollider*(PhysicsWorld&, PhysicsCollider* plate)> apply;  // the plate after it
};

const Change kChanges[] = {
    {"made", false, true, [](PhysicsWorld& w, PhysicsCollider*) { return AddPlate(w, true); }},
    {"destroyed", true, false,
     [](PhysicsWorld& w, PhysicsCollider* plate) {
         w.Destroy(plate);
         return nullptr;
     }},
    {"moved under", false, true,
     [](PhysicsWorld&, PhysicsCollider* plate) {
         plate->SetLocalPose(Vector3(-0.85f, 0.0f, 20.0f), Quat::Identity());
         return plate;
     }},
    {"moved away", true, false,
     [](PhysicsWorld&, PhysicsCollider* plate) {
         plate->SetLocalPose(Vector3(-20.0f, 0.0f, 20.0f), Quat::Identity());
         return plate;
     }},
    {"disabled", true, false,
     [](PhysicsWorld&, PhysicsCollider* plate) {
         plate->SetEnabled(false);
         return plate;
     }},
    {"to a layer not looked for", true, false,
     [](PhysicsWorld&, PhysicsCollider* plate) {
         plate->SetLayer(kHiddenLayer);
         return plate;
     }},
};

TEST(GroundChangeTest, ChangedStaticGroundIsFeltOnTheNextStep) {
    for (const Change& change : kChanges) {
        // Wheels that look for the same ground share it; with the rear wheels on a mask of their
        // own each wheel keeps its own.
        for (const bool oneMask : {true, false})
        for (const bool moving : {false, true}) {
            SCOPED_TRACE(std::string(change.name) + (moving ? ", on the move" : ", parked") +
                         (oneMask ? "" : ", masks apart"));
            PhysicsWorld world;
            PhysicsCollider* terrain = test::AddFlatGround(world);
            PhysicsCollider* plate = AddPlate(world, change.plateAtStart);
            test::TruckOptions o;
            o.position = Vector3(0.0f, 0.75f, 0.0f);
            test::Truck t = test::MakeTruck(world, o);
            VehicleSimulation& v = *t.vehicle;
            for (WheelSimulation* w : v.Wheels()) {
                w->settings.scanResolutionForward = 5;
                w->settings.scanResolutionSide = 3;
                w->settings.groundMask = LayerMask::All().Without(kHiddenLayer);
            }
            if (!oneMask) t.rl->settings.groundMask = t.rr->settings.groundMask = LayerMask::All().Without(kHiddenLayer).Without(9);
            v.input.automaticInputFromProviders = false;
            v.input.handbrakeInput = moving ? 0.0f : 1.0f;
            // Settled, and on the move rolling at some 8 m/s before the change: the ground under
            // the wheels has been gathered and kept for many steps by then.
            test::Simulate(world, v, 1.0f);
            if (moving) t.body->SetVelocity(Vector3(0.0f, 0.0f, 8.0f));
            test::Simulate(world, v, 0.5f);
            ASSERT_EQ(t.fl->hitCollider, change.plateAtStart ? plate : terrain);
            if (moving) {
                ASSERT_GT(v.Speed(), 5.0f);
            }

            PhysicsCollider* after = change.apply(world, plate);
            world.Step();
            PhysicsCollider* expected = change.plateAfter ? after : terrain;
            EXPECT_EQ(t.fl->hitCollider, expected);
            EXPECT_TRUE(t.fl->isGrounded);
            EXPECT_NEAR(t.fl->hitPoint.y, change.plateAfter ? kPlateTop : 0.0f, 1e-3f);
            // The wheel that never had a plate under it is not touched by any of it.
            EXPECT_EQ(t.fr->hitCollider, terrain);
        }
    }
}

}  // namespace
}  // namespace eng

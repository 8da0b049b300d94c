// The sphere overlap query: which colliders a sphere reaches, by their closest point, and which it
// leaves out (masked layers, triggers, disabled shapes).
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

bool Contains(const std::vector<PhysicsCollider*>& list, const PhysicsCollider* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// A wall 2 m thick whose face towards the origin stands at x = 100 (a long, tall box like a map's edge).
PhysicsCollider* AddWall(PhysicsWorld& world, float faceX) {
    // The box is given by its full size, so it spans 1 m either side of its centre in x and the
    // centre belongs 1 m behind the face: a face at 100 gives a centre at 101. The shift of 300 in
    // z still leaves z = 0 well inside the 2048 m length, so the closest point lies straight along
    // x.
    ColliderDesc d = ColliderDesc::Box(Vector3(2.0f, 400.0f, 2048.0f));
    d.localPosition = Vector3(faceX + 1.0f, 0.0f, 300.0f);
    return world.CreateCollider(d);
}

TEST(OverlapSphere, ReachesAShapeByItsClosestPointToTheRadiusAndNoFurther) {
    struct Case {
        float face;
        bool reached;
    };
    // Touching counts as reached: a face at exactly the radius of 100 m is found, one 10 cm
    // further is not.
    const Case cases[] = {{99.0f, true}, {100.0f, true}, {100.1f, false}, {250.0f, false}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        PhysicsCollider* wall = AddWall(world, c.face);
        const auto found = world.OverlapSphere(Vector3(0.0f, 5.0f, 0.0f), 100.0f);
        EXPECT_EQ(Contains(found, wall), c.reached) << "face at " << c.face;
    }
}

TEST(OverlapSphere, FindsShapesAroundAndInsideTheSphereAndHeightfieldsUnderIt) {
    PhysicsWorld world;
    // The faces of this box are 25 m from the centre, beyond the 10 m radius, so a test against
    // its surface alone would miss it.
    PhysicsCollider* enclosing = world.CreateCollider(ColliderDesc::Box(Vector3(50.0f)));
    ColliderDesc far = ColliderDesc::Sphere(1.0f);
    far.localPosition = Vector3(0.0f, 0.0f, 12.5f);
    PhysicsCollider* farBall = world.CreateCollider(far);
    auto hf = std::make_shared<HeightfieldData>();
    // The height list must hold samplesX * samplesZ values, here 5 * 5 = 25.
    hf->samplesX = hf->samplesZ = 5;
    hf->heights.assign(25, -3.0f);
    ColliderDesc ground = ColliderDesc::Heightfield(hf);
    ground.localPosition = Vector3(-2.0f, 0.0f, -2.0f);
    PhysicsCollider* field = world.CreateCollider(ground);

    const auto found = world.OverlapSphere(Vector3(0.0f), 10.0f);
    EXPECT_TRUE(Contains(found, enclosing));  // the centre lies inside it
    EXPECT_TRUE(Contains(found, field));      // 3 m under the centre
    EXPECT_FALSE(Contains(found, farBall));   // 11.5 m away at its nearest
    // The count also catches a collider listed twice, which the searches above would not notice.
    EXPECT_EQ(found.size(), 2u);
}

TEST(OverlapSphere, LeavesOutMaskedLayersTriggersAndDisabledShapes) {
    PhysicsWorld world;
    ColliderDesc layered = ColliderDesc::Box(Vector3(1.0f));
    layered.layer = 6;
    PhysicsCollider* onSix = world.CreateCollider(layered);
    ColliderDesc zone = ColliderDesc::Box(Vector3(1.0f));
    zone.isTrigger = true;
    PhysicsCollider* trigger = world.CreateCollider(zone);
    PhysicsCollider* off = world.CreateCollider(ColliderDesc::Box(Vector3(1.0f)));
    off->SetEnabled(false);

    // The boxes are 1 m cubes at the origin with their tops at 0.5, so this point is 1.5 m from
    // them. All lie well inside the 5 m radius, and a missing one was left out by a filter, not by
    // distance.
    const Vector3 at(0.0f, 2.0f, 0.0f);
    EXPECT_TRUE(Contains(world.OverlapSphere(at, 5.0f), onSix));
    EXPECT_FALSE(Contains(world.OverlapSphere(at, 5.0f, LayerMask::All().Without(6)), onSix));
    EXPECT_FALSE(Contains(world.OverlapSphere(at, 5.0f), trigger));
    EXPECT_TRUE(Contains(world.OverlapSphere(at, 5.0f, LayerMask::All(), TriggerQuery::Collide), trigger));
    EXPECT_FALSE(Contains(world.OverlapSphere(at, 5.0f), off));
    // A centre that is not a number and a negative radius both give an empty list.
    EXPECT_TRUE(world.OverlapSphere(Vector3(NAN, 0.0f, 0.0f), 5.0f).empty());
    EXPECT_TRUE(world.OverlapSphere(at, -1.0f).empty());
}

TEST(OverlapSphere, GivesEachColliderComponentOfABodyOnce) {
    HeadlessRuntime rt;
    GameObject* truck = GameObject::Create("Truck");
    truck->transform()->SetLocalPosition(Vector3(0.0f, 20.0f, 0.0f));
    // A kinematic body does not fall, so the truck is still at y = 20 when the queries run.
    truck->AttachComponent<Rigidbody>()->kinematicBody = true;
    auto* chassis = truck->AttachComponent<BoxCollider>();
    chassis->size = Vector3(2.0f, 1.0f, 4.0f);
    GameObject* cab = GameObject::Create("Cab", truck->transform());
    cab->transform()->SetLocalPosition(Vector3(0.0f, 1.5f, 1.0f));
    auto* cabBox = cab->AttachComponent<BoxCollider>();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetLocalPosition(Vector3(30.0f, 20.0f, 0.0f));
    wall->AttachComponent<BoxCollider>()->size = Vector3(1.0f, 10.0f, 10.0f);
    // The components' shapes reach the physics world at a step, so the queries need this run
    // first.
    rt.RunFor(0.05);

    // The cab's centre is at y = 20 + 1.5 and z = 1. The chassis top is at 20.5, 1 m below, and so
    // outside the 0.6 m radius.
    const auto near = Physics::OverlapSphere(Vector3(0.0f, 21.5f, 1.0f), 0.6f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], cabBox);
    const auto around = Physics::OverlapSphere(Vector3(0.0f, 20.0f, 0.0f), 10.0f);
    EXPECT_EQ(around.size(), 2u);
    EXPECT_EQ(std::count(around.begin(), around.end(), chassis), 1);
    EXPECT_EQ(std::count(around.begin(), around.end(), cabBox), 1);
    // The wall's near face is at 30 - 0.5 = 29.5, so this sphere just touches it, while the 10 m
    // one above stays clear.
    const auto wide = Physics::OverlapSphere(Vector3(0.0f, 20.0f, 0.0f), 29.5f);
    EXPECT_EQ(std::count_if(wide.begin(), wide.end(), [&](Collider* c) { return c->gameObject == wall; }), 1);
}

}  // namespace
}  // namespace eng

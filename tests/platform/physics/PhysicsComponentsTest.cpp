/*
 * Runs the physics components inside a headless runtime: game objects get colliders, bodies and
 * joints, the runtime is stepped, and the tests read back transforms, contact messages, ray hits
 * and joint forces. New components and moved transforms reach the physics world at a step, so a
 * scene is run for a moment before the world is asked about it. Rays, gravity and counts go
 * through the static Physics functions, which act on the world of the current runtime; each test
 * therefore creates its HeadlessRuntime before its scene.
 */
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HitchJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// Writes contact messages down in order of arrival, as "enter Ball", "exit Ball" or "hit Terrain",
// so a test can check their order as well as their number.
class ContactRecorder : public Component {
    ENG_COMPONENT(ContactRecorder)
    std::vector<std::string> log;
    void OnTriggerBegin(Collider* other) override { log.push_back("enter " + other->gameObject->name); }
    void OnTriggerEnd(Collider* other) override { log.push_back("exit " + other->gameObject->name); }
    void OnCollisionBegin(Collider* other) override { log.push_back("hit " + other->gameObject->name); }
    int Count(const std::string& entry) const {
        int n = 0;
        // The comparison binds tighter than +=, so each equal entry adds 1.
        for (const auto& e : log) n += e == entry;
        return n;
    }
};

// Makes a square field of equal heights. Its side is (samples - 1) * spacing, as the samples stand
// on the cell corners: 21 samples at 2 m give 40 m.
std::shared_ptr<HeightfieldData> FlatField(int samples, float spacing, float height = 0.0f) {
    auto hf = std::make_shared<HeightfieldData>();
    hf->samplesX = hf->samplesZ = samples;
    hf->spacingX = hf->spacingZ = spacing;
    hf->heights.assign(static_cast<size_t>(samples * samples), height);
    return hf;
}

// A 40 m square of flat terrain centred on the origin, its surface at y = 0.
GameObject* MakeTerrain() {
    GameObject* go = GameObject::Create("Terrain");
    go->tag = "Ground";
    // The field extends from its own origin towards +x and +z, so half its side is taken off to
    // centre it.
    go->transform()->SetLocalPosition(Vector3(-20.0f, 0.0f, -20.0f));
    go->AttachComponent<HeightfieldCollider>()->terrainData = FlatField(21, 2.0f);
    return go;
}

// Makes a dynamic box with collider and body on the same object. A caller may still change the
// mass or make the body kinematic before the first step, as some tests below do.
GameObject* MakeBox(const std::string& name, Vector3 at, Vector3 size = Vector3(1.0f), float mass = 10.0f) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(at);
    go->AttachComponent<BoxCollider>()->size = size;
    go->AttachComponent<Rigidbody>()->mass = mass;
    return go;
}

TEST(PhysicsComponents, FallingBoxLandsOnTerrainAndItsTransformFollows) {
    HeadlessRuntime rt;
    MakeTerrain();
    GameObject* box = MakeBox("Box", Vector3(1.0f, 5.0f, 2.0f));
    // With gravity near 9.8 m/s², half a second of falling covers about 1.2 m, so the box should
    // be near y = 3.8: clearly moving, yet far from the ground.
    rt.RunFor(0.5);
    const float midway = box->transform()->position().y;
    EXPECT_LT(midway, 4.0f);
    EXPECT_GT(midway, 0.5f);
    rt.RunFor(2.5);
    const Vector3 rest = box->transform()->position();
    // A 1 m cube rests with its centre half its height above the ground at y = 0.
    EXPECT_NEAR(rest.y, 0.5f, 0.05f);
    EXPECT_NEAR(rest.x, 1.0f, 0.05f);
    EXPECT_NEAR(rest.z, 2.0f, 0.05f);
    Rigidbody* rb = box->FindComponent<Rigidbody>();
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(glm::length(rb->position() - rest), 0.0f, 1e-4f);
}

TEST(PhysicsComponents, SettingTheTransformTeleportsADynamicBody) {
    HeadlessRuntime rt;
    MakeTerrain();
    GameObject* box = MakeBox("Box", Vector3(0.0f, 0.5f, 0.0f));
    rt.RunFor(0.5);
    // The simulation writes a dynamic body's pose back to its transform, so a pose set from
    // outside has to be taken over by the body or the next step would undo it.
    box->transform()->SetPosition(Vector3(5.0f, 3.0f, -4.0f));
    rt.RunFor(0.05);
    const Vector3 p = box->FindComponent<Rigidbody>()->position();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.z, -4.0f, 1e-3f);
    // In 0.05 s the box falls about a centimetre, so it must still be close to the 3 m it was put
    // at.
    EXPECT_GT(p.y, 2.5f);
    rt.RunFor(2.0);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
}

TEST(PhysicsComponents, KinematicBodyAndStaticColliderFollowTheirTransforms) {
    HeadlessRuntime rt;
    GameObject* mover = MakeBox("Mover", Vector3(0.0f, 0.0f, 0.0f));
    mover->FindComponent<Rigidbody>()->kinematicBody = true;
    GameObject* wall = GameObject::Create("Wall");
    wall->AttachComponent<BoxCollider>()->size = Vector3(1.0f);
    // This step puts both shapes into the world at the origin, so that what follows tests moving
    // them and not creating them.
    rt.Step();
    mover->transform()->SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    wall->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
    rt.RunFor(0.1);
    EXPECT_NEAR(mover->FindComponent<Rigidbody>()->position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(mover->transform()->position().z, 10.0f, 1e-4f);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay(Vector3(0.0f, 5.0f, -10.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.collider->gameObject, wall);
    ASSERT_TRUE(Physics::CastRay(Vector3(0.0f, 5.0f, 10.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.gameObject(), mover);
    // Both shapes began at the origin; a miss here shows that neither left a shape behind at its
    // old place.
    EXPECT_FALSE(Physics::CastRay(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
}

TEST(PhysicsComponents, RayReturnsTheColliderComponentItsObjectAndBody) {
    HeadlessRuntime rt;
    MakeTerrain();
    GameObject* box = MakeBox("Crate", Vector3(0.0f, 3.0f, 0.0f), Vector3(2.0f));
    box->tag = "Cargo";
    box->layer = 5;
    GameObject* child = GameObject::Create("Lid", box->transform());
    // The crate reaches 1 m above its centre and the lid is 0.5 m thick, so at 1.25 the lid lies
    // on the crate and its top is 1.5 m above the crate's centre.
    child->transform()->SetLocalPosition(Vector3(0.0f, 1.25f, 0.0f));
    child->AttachComponent<BoxCollider>()->size = Vector3(2.0f, 0.5f, 2.0f);
    child->layer = 6;
    // Shapes, layers and poses reach the world at the next physics step.
    rt.RunFor(0.05);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.gameObject(), child);
    // The lid has no body of its own, so the hit reports the one on its parent.
    EXPECT_EQ(hit.rigidbody, box->FindComponent<Rigidbody>());
    EXPECT_EQ(hit.collider->attachedRigidbody(), box->FindComponent<Rigidbody>());
    // The crate has been falling since the scene began, so the expected distance comes from its
    // present height, not from the 3 m it started at.
    EXPECT_NEAR(hit.distance, 10.0f - (box->transform()->position().y + 1.5f), 1e-3f);

    struct Case {
        LayerMask mask;
        const char* expected;  // none: a miss would reach the terrain
    };
    // One ray is used throughout. It passes lid, crate and terrain in that order, so each mask
    // must skip the shapes above the expected one. The miss has to stay last, because the check
    // after the loop reads what it left in hit.
    const Case cases[] = {
        {LayerMask::Only(5), "Crate"},
        {LayerMask::Only(6), "Lid"},
        {LayerMask::Only(0), "Terrain"},
        {LayerMask::Only(7), nullptr},
    };
    for (const Case& c : cases) {
        const bool found = Physics::CastRay(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit,
                                            Physics::kInfinity, c.mask);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask.bits;
        if (found) {
            EXPECT_EQ(hit.gameObject()->name, c.expected);
            EXPECT_EQ(hit.collider->tag(), hit.gameObject()->tag);
        }
    }
    // The last case missed, and a miss clears the collider found by the case before it.
    EXPECT_EQ(hit.collider, nullptr);
    ASSERT_TRUE(Physics::CastRay(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit, 100.0f,
                                 LayerMask::Only(5)));
    EXPECT_EQ(hit.collider->tag(), "Cargo");
    EXPECT_TRUE(hit.collider->HasTag("Cargo"));

    // A disabled collider is not hit; a short ray stops short.
    child->FindComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::CastRay(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.gameObject(), box);
    // This ray ends at y = 8, far above the crate.
    EXPECT_FALSE(Physics::CastRay(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 2.0f));
}

// A sphere falls through a trigger slab onto the ground.
struct TriggerScene {
    GameObject* zone = nullptr;
    GameObject* ball = nullptr;
    ContactRecorder* zoneLog = nullptr;
    // A second recorder on the same object, to show that a message goes to both and not just to
    // the first one found.
    ContactRecorder* zoneLog2 = nullptr;
    ContactRecorder* ballLog = nullptr;
};

// Builds the scene without stepping it. The slab fills y = 2.5 to 3.5 and the ball has a radius of
// 0.3, so the ball touches it with its centre at 3.8 and is clear of it at 2.2, on the way down
// from 6 to the ground.
TriggerScene MakeTriggerScene() {
    TriggerScene s;
    MakeTerrain();
    s.zone = GameObject::Create("Zone");
    s.zone->transform()->SetLocalPosition(Vector3(0.0f, 3.0f, 0.0f));
    auto* box = s.zone->AttachComponent<BoxCollider>();
    box->size = Vector3(4.0f, 1.0f, 4.0f);
    box->isTrigger = true;
    s.zoneLog = s.zone->AttachComponent<ContactRecorder>();
    s.zoneLog2 = s.zone->AttachComponent<ContactRecorder>();
    s.ball = GameObject::Create("Ball");
    s.ball->transform()->SetLocalPosition(Vector3(0.0f, 6.0f, 0.0f));
    s.ball->AttachComponent<SphereCollider>()->radius = 0.3f;
    s.ball->AttachComponent<Rigidbody>();
    s.ballLog = s.ball->AttachComponent<ContactRecorder>();
    return s;
}

TEST(PhysicsComponents, TriggerEnterAndExitReachEveryComponentOnceEach) {
    HeadlessRuntime rt;
    TriggerScene s = MakeTriggerScene();
    // Falling 5.7 m takes a little over a second, which leaves time for the ball to come to rest.
    rt.RunFor(3.0);
    const std::vector<std::string> zoneExpected{"enter Ball", "exit Ball"};
    EXPECT_EQ(s.zoneLog->log, zoneExpected);
    EXPECT_EQ(s.zoneLog2->log, zoneExpected);
    EXPECT_EQ(s.ballLog->Count("enter Zone"), 1);
    EXPECT_EQ(s.ballLog->Count("exit Zone"), 1);
    // The ball goes on lying on the terrain, but the begin message comes once for the whole
    // contact.
    EXPECT_EQ(s.ballLog->Count("hit Terrain"), 1);
    EXPECT_NEAR(s.ball->transform()->position().y, 0.3f, 0.05f);
}

TEST(PhysicsComponents, DisabledOrDestroyedCollidersRaiseNothing) {
    struct Case {
        const char* name;
        // Either step may be null and is then skipped; a std::function made from nullptr is empty
        // and tests false.
        std::function<void(TriggerScene&)> before;  // before the ball reaches the zone
        std::function<void(TriggerScene&)> inside;  // while it is in it
        std::vector<std::string> zoneExpected;
    };
    // The first three cases act before any overlap, so nothing may be logged. In the last two the
    // ball has already entered, and its removal must not be reported as an exit.
    const std::vector<Case> cases = {
        {"zone disabled", [](TriggerScene& s) { s.zone->FindComponent<BoxCollider>()->SetEnabled(false); }, nullptr, {}},
        {"zone object inactive", [](TriggerScene& s) { s.zone->SetActivation(false); }, nullptr, {}},
        {"ball collider destroyed", [](TriggerScene& s) { Destroy(s.ball->FindComponent<SphereCollider>()); }, nullptr, {}},
        {"ball destroyed inside", nullptr, [](TriggerScene& s) { Destroy(s.ball); }, {"enter Ball"}},
        {"ball collider disabled inside", nullptr,
         [](TriggerScene& s) { s.ball->FindComponent<SphereCollider>()->SetEnabled(false); }, {"enter Ball"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRuntime rt;
        TriggerScene s = MakeTriggerScene();
        if (c.before) c.before(s);
        if (c.inside) {
            // The run stops as soon as the first entry is logged, which is while the ball is still
            // in the slab. The limit of 3 s turns a missing entry into a failure instead of an
            // endless loop.
            ASSERT_TRUE(rt.RunUntil([&] { return !s.zoneLog->log.empty(); }, 3.0));
            c.inside(s);
        }
        // Runs on long enough for an unwanted exit message to show. From here on just the zone's
        // log is read, since the ball may have been destroyed.
        rt.RunFor(3.0);
        EXPECT_EQ(s.zoneLog->log, c.zoneExpected);
    }
}

TEST(PhysicsComponents, ColliderOnAChildJoinsItsParentsBody) {
    HeadlessRuntime rt;
    MakeTerrain();
    GameObject* cart = GameObject::Create("Cart");
    cart->transform()->SetLocalPosition(Vector3(0.0f, 2.0f, 0.0f));
    auto* rb = cart->AttachComponent<Rigidbody>();
    rb->mass = 50.0f;
    GameObject* chassis = GameObject::Create("Chassis", cart->transform());
    chassis->transform()->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    chassis->AttachComponent<BoxCollider>()->size = Vector3(2.0f, 1.0f, 3.0f);
    rt.Step();
    ASSERT_NE(rb->Body(), nullptr);
    // The body is on the root and the box on its child, so the count shows that the body took in a
    // collider from below it in the hierarchy.
    EXPECT_EQ(rb->Body()->Colliders().size(), 1u);
    EXPECT_EQ(chassis->FindComponent<BoxCollider>()->attachedRigidbody(), rb);
    rt.RunFor(3.0);
    // The box's bottom rests on the ground; the root sits 0.5 m under the box's centre.
    EXPECT_NEAR(cart->transform()->position().y, -0.5f, 0.05f);
    EXPECT_NEAR(chassis->transform()->position().y, 0.5f, 0.05f);

    // Without the body the collider stays in the world as a static one.
    rb->SetEnabled(false);
    EXPECT_EQ(chassis->FindComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    ASSERT_NE(chassis->FindComponent<BoxCollider>()->Shape(), nullptr);
    EXPECT_EQ(chassis->FindComponent<BoxCollider>()->Shape()->AttachedBody(), nullptr);
    // The box's top is at about y = 1 and the ray ends at 0.5. The terrain at 0 is out of its
    // reach, so a hit must be the box.
    EXPECT_TRUE(Physics::CastRay(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 9.5f));
}

TEST(PhysicsComponents, InstantiatedBodyIsIndependent) {
    HeadlessRuntime rt;
    MakeTerrain();
    GameObject* original = MakeBox("Box", Vector3(0.0f, 0.5f, 0.0f));
    // Set after the box was made, so that the copy must take the component's present value and not
    // the 10 that MakeBox gives.
    original->FindComponent<Rigidbody>()->mass = 33.0f;
    rt.RunFor(0.5);
    GameObject* copy = Instantiate(original, Vector3(4.0f, 6.0f, 0.0f), Quat::Identity());
    rt.Step();
    Rigidbody* a = original->FindComponent<Rigidbody>();
    Rigidbody* b = copy->FindComponent<Rigidbody>();
    ASSERT_NE(b->Body(), nullptr);
    // Copying the component must not copy its link to the physics body; a shared body would let
    // the copy's fall drag the original along.
    EXPECT_NE(a->Body(), b->Body());
    EXPECT_FLOAT_EQ(b->Body()->Mass(), 33.0f);
    rt.RunFor(2.5);
    EXPECT_NEAR(copy->transform()->position().x, 4.0f, 0.05f);
    EXPECT_NEAR(copy->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(original->transform()->position().x, 0.0f, 0.05f);
    Destroy(copy);
    rt.Step();
    rt.RunFor(0.2);
    EXPECT_NEAR(original->transform()->position().y, 0.5f, 0.05f);
    // One body left means that the copy's was removed along with its object.
    EXPECT_EQ(Physics::World().BodyCount(), 1u);
}

TEST(PhysicsComponents, ResetStartsAFreshWorld) {
    {
        // The block ends this runtime before the next is created, so the box and the step count
        // belong to the first world alone.
        HeadlessRuntime rt;
        MakeBox("Box", Vector3(0.0f));
        rt.RunFor(0.2);
        EXPECT_GT(Physics::StepCount(), 0u);
    }
    HeadlessRuntime rt;
    // A new runtime has no physics world at first; the world appears by the time the box has been
    // stepped.
    EXPECT_FALSE(Physics::HasWorld());
    GameObject* box = MakeBox("Box", Vector3(0.0f, 10.0f, 0.0f));
    rt.RunFor(0.2);
    EXPECT_EQ(Physics::World().BodyCount(), 1u);
    EXPECT_LT(box->transform()->position().y, 10.0f);
}

TEST(PhysicsComponents, SpringJointPullsOnlyPastItsMaximumAndGoesSlackWhenItsBodyGoes) {
    HeadlessRuntime rt;
    // Without gravity the joint is what changes the truck's speed, so the velocity checks below
    // measure the joint alone.
    Physics::SetGravity(Vector3(0.0f));
    GameObject* truck = MakeBox("Truck", Vector3(0.0f), Vector3(1.0f), 100.0f);
    GameObject* post = MakeBox("Post", Vector3(0.0f, 0.0f, 8.0f), Vector3(1.0f), 100.0f);
    post->FindComponent<Rigidbody>()->kinematicBody = true;
    auto* joint = truck->AttachComponent<SpringJoint>();
    joint->connectedBody = post->FindComponent<Rigidbody>();
    // The post is 8 m away, which leaves 2 m of slack before the joint may pull.
    joint->maxDistance = 10.0f;
    joint->tolerance = 0.0f;
    joint->spring = 2000.0f;
    joint->damper = 50.0f;
    int lostCount = 0;
    joint->onConnectedBodyDestroyed.Subscribe([&] { ++lostCount; });
    rt.RunFor(0.5);
    EXPECT_NEAR(truck->transform()->position().z, 0.0f, 1e-4f);  // slack within its length
    EXPECT_FLOAT_EQ(joint->currentForce(), 0.0f);

    // Pulled out past 10 m, it pulls back.
    truck->FindComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, -6.0f));
    rt.RunFor(1.0);
    EXPECT_GT(joint->currentDistance(), 10.0f);
    EXPECT_GT(joint->currentForce(), 0.0f);
    rt.RunFor(1.0);
    // By now the spring has turned the truck round, and it moves towards the post.
    EXPECT_GT(truck->FindComponent<Rigidbody>()->velocity().z, 0.0f);

    Destroy(post);
    rt.Step();
    rt.Step();
    EXPECT_TRUE(joint->IsSlack());
    EXPECT_EQ(lostCount, 1);
    // The same push as before, now with nothing at the other end: the truck must keep its speed
    // where the spring once turned it back.
    truck->FindComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, -6.0f));
    rt.RunFor(2.0);
    EXPECT_FLOAT_EQ(joint->currentForce(), 0.0f);
    EXPECT_NEAR(truck->FindComponent<Rigidbody>()->velocity().z, -6.0f, 0.1f);
    // Still one: the loss is reported when it happens and not again on later steps.
    EXPECT_EQ(lostCount, 1);
}

TEST(PhysicsComponents, HitchJointHoldsTwoBodiesTogether) {
    HeadlessRuntime rt;
    MakeTerrain();
    GameObject* truck = MakeBox("Truck", Vector3(0.0f, 0.6f, 0.0f), Vector3(2.0f, 1.0f, 4.0f), 1500.0f);
    GameObject* trailer = MakeBox("Trailer", Vector3(0.0f, 0.6f, -4.5f), Vector3(2.0f, 1.0f, 3.0f), 500.0f);
    auto* hitch = truck->AttachComponent<HitchJoint>();
    // Both anchors name one point in the world: 0 - 2.25 for the truck and -4.5 + 2.25 for the
    // trailer. The joint so starts without a gap to close, and the boxes, whose facing ends are at
    // -2 and -3, do not touch.
    hitch->anchor = Vector3(0.0f, 0.0f, -2.25f);
    hitch->connectedAnchor = Vector3(0.0f, 0.0f, 2.25f);
    hitch->connectedBody = trailer->FindComponent<Rigidbody>();
    rt.RunFor(0.5);
    ASSERT_TRUE(hitch->IsConnected());
    for (int i = 0; i < 100; ++i) {
        // The force is applied anew before each of the 100 steps, for 2 s of pulling in all.
        truck->FindComponent<Rigidbody>()->ApplyForce(Vector3(0.0f, 0.0f, 20000.0f));
        rt.Step(0.02);
    }
    EXPECT_GT(truck->transform()->position().z, 2.0f);
    // The trailer must still be 4.5 m behind, so it was towed and not left standing.
    EXPECT_NEAR(trailer->transform()->position().z - truck->transform()->position().z, -4.5f, 0.2f);
    EXPECT_LT(hitch->Joint()->Separation(), 0.1f);
    Destroy(trailer);
    rt.Step();
    rt.Step();
    EXPECT_FALSE(hitch->IsConnected());
}

}  // namespace
}  // namespace eng

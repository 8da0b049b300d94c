// The map barrier: its renderer shows while the player's vehicle is within reach of the barrier's
// collider and hides away from it, checked five times a second once the spawner has a vehicle.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/ground/MapLimits.h"
#include "world/WorldTypes.h"

namespace offroad {
namespace {

using eng::Vector3;

// A wall whose face towards the origin stands at faceX, its renderer shown as the scene sets it.
struct Barrier {
    explicit Barrier(float faceX, bool shownInScene = false) {
        RegisterWorldTypes();
        eng::GameObject* wall = eng::GameObject::Create("MapBarrier");
        renderer = wall->AttachComponent<eng::MeshDrawer>();
        renderer->mesh = eng::Mesh::Box(Vector3(1.0f));
        renderer->SetEnabled(shownInScene);
        auto* box = wall->AttachComponent<eng::BoxCollider>();
        box->center = Vector3(faceX + 1.0f, 0.0f, 0.0f);
        box->size = Vector3(2.0f, 100.0f, 400.0f);
        // A second collider on the same object, far off: either one counts as the barrier's.
        auto* other = wall->AttachComponent<eng::BoxCollider>();
        other->center = Vector3(-faceX - 1.0f, 0.0f, 0.0f);
        other->size = Vector3(2.0f, 100.0f, 400.0f);
        limits = wall->AttachComponent<MapLimits>();
        limits->mapBarrierRenderer = renderer;
        limits->mapBarrierCollider = other;
        spawner = eng::GameObject::Create("Vehicles")->AttachComponent<VehicleSpawner>();
        vehicle = eng::GameObject::Create("Truck")->AttachComponent<VehicleMain>();
        rt.Step();
    }
    bool Shown() const { return renderer->IsEnabled(); }

    eng::HeadlessRuntime rt{1.0 / 50.0};
    eng::MeshDrawer* renderer = nullptr;
    MapLimits* limits = nullptr;
    VehicleSpawner* spawner = nullptr;
    VehicleMain* vehicle = nullptr;
};

TEST(MapLimits, ShowsTheBarrierWhenItsClosestPointIsWithinTheDistance) {
    struct Case {
        float face;
        bool shown;
    };
    for (const Case c : {Case{20.0f, true}, Case{100.0f, true}, Case{100.1f, false}, Case{400.0f, false}}) {
        Barrier b(c.face, !c.shown);
        b.spawner->vehicle = b.vehicle;
        b.rt.RunFor(0.6);
        EXPECT_EQ(b.Shown(), c.shown) << "face at " << c.face;
    }
}

TEST(MapLimits, LooksForTheVehicleEveryHalfSecondAndChecksOnTheFirstStepAfter) {
    // Far from the wall, but shown in the scene: it stays so until the first check hides it.
    Barrier b(300.0f, true);
    b.rt.RunFor(0.6);
    EXPECT_TRUE(b.Shown());
    b.spawner->vehicle = b.vehicle;  // the search finds it at its next look, at 1 s
    double hiddenAt = -1.0;
    while (b.rt.Now() < 1.5 && hiddenAt < 0.0) {
        b.rt.Step();
        if (!b.Shown()) hiddenAt = b.rt.Now();
    }
    ASSERT_GT(hiddenAt, 0.0);
    EXPECT_GT(hiddenAt, 1.0 - 1e-6);
    EXPECT_LE(hiddenAt, 1.0 + 2.0 / 50.0 + 1e-6);
}

TEST(MapLimits, ChecksEveryFifthOfASecondNotEveryStep) {
    Barrier b(100.0f);
    b.spawner->vehicle = b.vehicle;
    b.rt.RunFor(1.0);
    // The vehicle moves in and out of reach every 7 steps; the renderer only follows at the checks,
    // 10 steps apart.
    std::vector<int> changes;
    bool last = b.Shown();
    for (int step = 0; step < 140; ++step) {
        const bool near = (step / 7) % 2 == 0;
        b.vehicle->transform()->SetPosition(Vector3(0.0f, 0.0f, near ? 0.0f : 300.0f));
        b.rt.Step();
        if (b.Shown() != last) changes.push_back(step);
        last = b.Shown();
    }
    ASSERT_GE(changes.size(), 4u);
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ((changes[i] - changes[i - 1]) % 10, 0) << i;
}

TEST(MapLimits, WithoutAVehicleTheBarrierKeepsItsSceneState) {
    Barrier b(20.0f, false);
    b.rt.RunFor(3.0);
    EXPECT_FALSE(b.Shown());
    eng::Destroy(b.spawner->gameObject);
    b.rt.RunFor(1.0);
    EXPECT_FALSE(b.Shown());
}

TEST(MapLimits, ANewVehicleAfterTheFirstIsFoundAgain) {
    Barrier b(50.0f);
    b.spawner->vehicle = b.vehicle;
    b.rt.RunFor(1.0);
    EXPECT_TRUE(b.Shown());
    eng::Destroy(b.vehicle->gameObject);
    b.rt.RunFor(0.3);
    VehicleMain* next = eng::GameObject::Create("Truck2")->AttachComponent<VehicleMain>();
    next->transform()->SetPosition(Vector3(0.0f, 0.0f, 1000.0f));
    b.spawner->vehicle = next;
    b.rt.RunFor(1.0);
    EXPECT_FALSE(b.Shown());
}

}  // namespace
}  // namespace offroad

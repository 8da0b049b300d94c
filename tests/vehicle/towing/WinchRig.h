/*
 * Assembles the truck and its winch in the constructor, runs one step, and only then listens to
 * the winch's two events, whose results collect in releases and anchoredTo. A test then works the
 * winch directly and moves time on through rt. The pointers are plain views of scene objects and
 * own nothing, so they must not be used after their object is destroyed.
 */
#pragma once
// A truck built in code with a winch on its nose, for the winch tests: four wheels, a box body,
// and the winch's start point at a place the tests can name exactly.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/PolylineDrawer.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/WheelController.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/towing/VehicleWinch.h"

namespace offroad::test {

// The event handlers hold this, so a rig has to stay where it was constructed; a copy would not
// receive the events.
struct WinchRig {
    // Also the base of the joint values the tests expect, since spring and damper are multiples of
    // it.
    static constexpr float kMass = 1500.0f;

    // kinematic: the truck stays exactly where it is put (taps measured to the millimetre).
    WinchRig(bool kinematic, const eng::Vector3& at = eng::Vector3(0.0f), const eng::Quaternion& rotation = eng::Quat::Identity()) {
        RegisterAllTypes();
        eng::GameObject* root = eng::GameObject::Create("Truck");
        root->transform()->SetPositionAndRotation(at, rotation);
        body = root->AttachComponent<eng::Rigidbody>();
        body->mass = kMass;
        // A kinematic body ignores gravity and forces, including the cable's pull; tests that need
        // movement pass false.
        body->kinematicBody = kinematic;
        eng::GameObject* chassis = eng::GameObject::Create("Chassis", root->transform());
        // The box ends at z = 2.1 and the start point lies at 2.5, so a ray cast forward from
        // there begins outside the truck's own collider.
        chassis->transform()->SetLocalPosition(eng::Vector3(0, 0.95f, 0));
        chassis->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(1.8f, 0.8f, 4.2f);
        controller = root->AttachComponent<eng::VehicleController>();
        eng::GameObject* wheels = eng::GameObject::Create("Wheels", root->transform());
        for (int i = 0; i < 4; ++i) {
            // Odd indices are on the right and the first two in front: 0 left front, 1 right
            // front, 2 left rear, 3 right rear.
            const float x = i % 2 ? 0.8f : -0.8f, z = i < 2 ? 1.45f : -1.45f;
            eng::GameObject* w = eng::GameObject::Create("W" + std::to_string(i), wheels->transform());
            w->transform()->SetLocalPosition(eng::Vector3(x, 0.62f, z));
            auto* wc = w->AttachComponent<eng::WheelController>();
            wc->settings.side = i % 2 ? eng::WheelSide::Right : eng::WheelSide::Left;
            wc->settings.radius = 0.42f;
            wc->settings.width = 0.3f;
            wc->settings.springMaxLength = 0.3f;
            // Four springs give up to 88000 N against a weight of about 14700 N, so the truck
            // can't bottom them out just by standing.
            wc->settings.springMaxForce = 22000.0f;
            wc->settings.damperBumpForce = 4200.0f;
            wc->settings.damperReboundForce = 3600.0f;
            // With no handbrake torque the wheels are free to roll, so it is the cable that moves
            // the truck or holds it on a slope.
            wc->settings.maxHandbrakeTorqueNm = 0.0f;
        }
        vehicle = root->AttachComponent<VehicleMain>();

        // The winch on the nose, its start point exactly at (0, 1, 2.5) from the truck's origin.
        eng::GameObject* w = eng::GameObject::Create("Winch", root->transform());
        w->transform()->SetLocalPosition(eng::Vector3(0, 1.0f, 2.25f));
        eng::GameObject* start = eng::GameObject::Create("StartPoint", w->transform());
        start->transform()->SetLocalPosition(eng::Vector3(0, 0, 0.25f));
        eng::GameObject* end = eng::GameObject::Create("EndPoint", w->transform());
        end->transform()->SetLocalPosition(eng::Vector3(0, 0, 0.3f));
        eng::GameObject* hook = eng::GameObject::Create("Hook", w->transform());
        line = w->AttachComponent<eng::PolylineDrawer>();
        winch = w->AttachComponent<VehicleWinch>();
        // The winch gets its three transforms before Initialize and before the first step, so it
        // doesn't run without them.
        winch->startPoint = start->transform();
        winch->endPoint = end->transform();
        winch->hookBone = hook->transform();
        winch->Initialize(vehicle);
        rt.Step();
        // Subscribed after the first step, so events from setting up are not counted and releases
        // is 0 when a test begins.
        winch->OnAnchoredOff.Subscribe([this] { ++releases; });
        winch->OnAnchoredToVehicle.Subscribe([this](VehicleMain* v) { anchoredTo.push_back(v); });
    }

    // Read from the winch at the time of the call; on a moving truck, take it again before each
    // tap.
    eng::Vector3 Start() const { return winch->StartPosition(); }
    // The joint is there before the first tap and remains after a release, so both conditions can
    // be read from it.
    eng::SpringJoint* Joint() const { return winch->springJoint.Get(); }
    // One axis is enough, as the tests look only for 1 (hook shown) or 0 (cable out).
    float HookScale() const { return winch->hookBone->localScale().x; }

    // A body on the given layer, with a box, at a world point.
    static eng::Rigidbody* Crate(const eng::Vector3& at, int layer, bool kinematic = true) {
        eng::GameObject* go = eng::GameObject::Create("Crate");
        go->layer = layer;
        go->transform()->SetPosition(at);
        go->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(1.0f);
        auto* rb = go->AttachComponent<eng::Rigidbody>();
        rb->mass = 200.0f;
        // Being kinematic by default, a crate needs no ground under it and is not dragged by the
        // cable.
        rb->kinematicBody = kinematic;
        return rb;
    }

    eng::HeadlessRuntime rt;
    eng::Rigidbody* body = nullptr;
    eng::VehicleController* controller = nullptr;
    VehicleMain* vehicle = nullptr;
    eng::PolylineDrawer* line = nullptr;
    VehicleWinch* winch = nullptr;
    // Counts releases with or without a cable; reset it after ToggleWinch to count only what
    // follows.
    int releases = 0;
    std::vector<VehicleMain*> anchoredTo;
};

}  // namespace offroad::test

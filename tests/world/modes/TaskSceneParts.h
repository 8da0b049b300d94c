#pragma once
// Pieces of a task scene for the mode tests: places, and a vehicle that floats where it is put.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/assembly/VehicleTrigger.h"
#include "vehicle/body/VehicleMain.h"
#include "world/modes/TaskPlace.h"

namespace offroad::test {

inline TaskPlace* PlaceAt(const std::string& name, eng::Vector3 at, const std::string& tag = "") {
    auto* go = eng::GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* place = go->AttachComponent<TaskPlace>();
    place->Tag = tag;
    return place;
}

// A vehicle of two colliders that float where they are put.
struct FloatingVehicle {
    explicit FloatingVehicle(eng::Vector3 at) {
        root = eng::GameObject::Create("Truck");
        root->transform()->SetPosition(at);
        auto* body = root->AttachComponent<eng::Rigidbody>();
        body->gravityOn = false;
        vehicle = root->AttachComponent<VehicleMain>();
        for (float x : {-0.6f, 0.6f}) {
            auto* part = eng::GameObject::Create("Chassis");
            part->transform()->SetParent(root->transform());
            part->transform()->SetLocalPosition({x, 0.0f, 0.0f});
            part->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(1.0f);
            part->AttachComponent<VehicleTrigger>();
        }
    }
    void MoveTo(eng::Vector3 at) { root->FindComponent<eng::Rigidbody>()->SetPosition(at); }
    eng::GameObject* root = nullptr;
    VehicleMain* vehicle = nullptr;
};

}  // namespace offroad::test

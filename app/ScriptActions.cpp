#include "app/ScriptActions.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/render/Components.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/ground/TerrainManager.h"

namespace offroad::script_actions {

namespace {
// How high the vehicle's origin stands over the ground while it stands on it; a vehicle in the air
// or on its roof gives a reading outside what any of ours stands at, and then a plain default.
float StandingHeight(const VehicleMain& vehicle, const TerrainManager* terrain) {
    constexpr float kDefault = 0.9f;  // m
    if (!terrain || !terrain->HasHeights()) return kDefault;
    const eng::Vector3 at = vehicle.transform()->position();
    const float height = at.y - terrain->GroundHeight(at.x, at.z);
    return height > 0.2f && height < 3.0f ? height : kDefault;
}
// A world tap is a press and, a frame later, its release: a tap gesture sees a press and a release
// queued for one frame as neither.
struct PendingRelease {
    bool due = false;
    eng::Vector2 at{0.0f};
    int hook = 0;
};
PendingRelease& Pending() {
    static PendingRelease pending;
    return pending;
}
void ReleaseNextFrame(eng::Vector2 at) {
    PendingRelease& p = Pending();
    p.due = true;
    p.at = at;
    if (p.hook) return;
    p.hook = eng::Runtime::AddInputHook([] {
        PendingRelease& q = Pending();
        if (!q.due) return;
        q.due = false;
        eng::Input::QueuePointerButton(0, false, q.at);
    });
    eng::Runtime::AddResetHook([] { Pending() = {}; });
}
}  // namespace

bool TapAtPath(const std::string& path) {
    if (eng::ui::TapElementAtPath(path)) return true;
    eng::GameObject* target = eng::GameObject::Find(path);
    if (!target || !target->ActiveInScene()) return false;
    if (dynamic_cast<eng::ui::RectTransform*>(target->transform())) return false;
    const eng::Camera* camera = eng::Camera::Primary();
    if (!camera) return false;
    const eng::Vector3 screen = camera->WorldToScreenPoint(target->transform()->position());
    const eng::Vector4 rect = camera->pixelRect();
    // The view looks along +z: an object behind the camera has a negative view depth.
    if (screen.z <= 0.0f || screen.x < rect.x || screen.y < rect.y || screen.x > rect.x + rect.z ||
        screen.y > rect.y + rect.w)
        return false;
    const eng::Vector2 at(screen.x, screen.y);
    eng::Input::QueuePointerMove(at);
    eng::Input::QueuePointerButton(0, true, at);
    ReleaseNextFrame(at);
    return true;
}

bool WarpPlayerVehicle(const std::string& path) {
    VehicleMain* vehicle = VehicleSpawner::PlayerVehicle();
    eng::GameObject* target = eng::GameObject::Find(path);
    if (!vehicle || !target) return false;
    const eng::Transform& at = *target->transform();
    eng::Vector3 position = at.position();
    TerrainManager* terrain = TerrainManager::instance.Get();
    const float standing = StandingHeight(*vehicle, terrain);
    if (terrain && terrain->HasHeights()) {
        // The ground's collider follows the vehicle: move it first, or the vehicle lands on nothing.
        terrain->Follow(position);
        // A drop of a few centimetres settles it on its springs rather than pressing it into the ground.
        position.y = terrain->GroundHeight(position.x, position.z) + standing + 0.05f;
    }
    // A hitched trailer goes along where it hangs, or the hitch would drag it across the map.
    eng::VehicleController* controller = vehicle->vehicleController.Get();
    eng::VehicleController* trailer = controller && controller->IsTrailerAttached() ? controller->AttachedVehicle() : nullptr;
    const eng::Transform* from = vehicle->transform();
    const eng::Vector3 trailerLocal = trailer ? from->WorldToLocalPoint(trailer->transform()->position()) : eng::Vector3(0.0f);
    const eng::Quaternion trailerTurn =
        trailer ? glm::inverse(from->rotation()) * trailer->transform()->rotation() : eng::Quat::Identity();
    VehicleSpawner::PlaceAtRest(vehicle, position, VehicleSpawner::HeadingOf(at));
    if (trailer)
        if (auto* body = trailer->gameObject->FindComponent<eng::Rigidbody>()) {
            body->SetVelocity(eng::Vector3(0.0f));
            body->SetAngularVelocity(eng::Vector3(0.0f));
            body->SetRotation(vehicle->transform()->rotation() * trailerTurn);
            body->SetPosition(vehicle->transform()->LocalToWorldPoint(trailerLocal));
        }
    eng::Log::Info("script: warped the vehicle to " + path + (trailer ? " with its trailer" : ""));
    return true;
}

bool TypeIntoField(const std::string& path, const std::string& text) {
    eng::GameObject* target = eng::GameObject::Find(path);
    if (!target || !target->ActiveInScene()) return false;
    auto* field = target->FindComponent<eng::ui::InputField>();
    if (!field) return false;
    field->FocusField();
    field->SetText(text);
    field->UnfocusField();
    return true;
}

}  // namespace offroad::script_actions

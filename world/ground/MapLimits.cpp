#include "world/ground/MapLimits.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace offroad {

namespace {
// Ten steps of 0.02 s taken from 0.2 s leave a float a hair above zero; without this slack the
// check would come a step late, every 0.22 s.
constexpr float kTimerSlack = 1e-4f;
}  // namespace

void MapLimits::Start() { StartRoutine(FindVehicle()); }

eng::Routine MapLimits::FindVehicle() {
    searching = true;
    for (;;) {
        co_await eng::WaitSeconds{kSearchInterval};
        if (const VehicleMain* vehicle = VehicleSpawner::PlayerVehicle()) {
            targetVehicle = vehicle->transform();
            break;
        }
    }
    searching = false;
}

void MapLimits::FixedUpdate() {
    if (!targetVehicle.Get()) {
        // The vehicle went (a new one is spawned): look for the next one as at the start.
        if (!searching) {
            checkTimer = 0.0f;
            StartRoutine(FindVehicle());
        }
        return;
    }
    checkTimer -= eng::Time::frameTime;
    if (checkTimer <= kTimerSlack) {
        Check();
        checkTimer = kCheckInterval;
    }
}

void MapLimits::Check() {
    ++checks;
    // Hidden unless the barrier is among what the sphere reaches; set once, so the renderer is not
    // taken off and put back on the drawing list at every check.
    bool near = false;
    const eng::Collider* barrier = mapBarrierCollider.Get();
    const eng::Transform* vehicle = targetVehicle.Get();
    if (barrier && vehicle)
        for (const eng::Collider* c : eng::Physics::OverlapSphere(vehicle->position(), distance))
            if (c->gameObject == barrier->gameObject) {
                near = true;
                break;
            }
    if (eng::MeshDrawer* renderer = mapBarrierRenderer.Get()) renderer->SetEnabled(near);
}

}  // namespace offroad

#pragma once
// The map's barrier: its wall's renderer shows only while the player's vehicle is near the wall.
// Five times a second the component gathers the colliders within `distance` of the vehicle and
// shows the renderer when the barrier's own collider (or another on its object) is among them.
// The vehicle comes from the scene's spawner, looked for every 0.5 s until it has one.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/Unshared.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"

namespace offroad {

struct MapLimitsRunning {
    bool searching = false;
    int checks = 0;
};

class MapLimits : public eng::Component, private eng::RunningState<MapLimitsRunning> {
    ENG_COMPONENT(MapLimits)

public:
    float distance = 100.0f;  // metres around the vehicle
    eng::Handle<eng::Transform> targetVehicle;
    eng::Handle<eng::MeshDrawer> mapBarrierRenderer;
    eng::Handle<eng::Collider> mapBarrierCollider;
    float checkTimer = 0.0f;  // seconds to the next check
    ENG_FIELDS(MapLimits, distance, mapBarrierRenderer, mapBarrierCollider)

    static constexpr float kCheckInterval = 0.2f;
    static constexpr float kSearchInterval = 0.5f;

    // Checks made since the scene started.
    int Checks() const { return checks; }

    void Start() override;
    void FixedUpdate() override;

private:
    eng::Routine FindVehicle();
    void Check();
};

}  // namespace offroad

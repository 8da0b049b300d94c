#pragma once
// A trigger zone a vehicle drives into: tells who entered or left, and every 0.2 s how far the
// camera is, so its look can change with the distance.
//
// Rules of entry: only colliders that carry a VehicleTrigger count. A hidden checkpoint (its object
// inactive or the component disabled) hears nothing, even of an entry the physics step found before
// it was hidden. A vehicle already inside when the checkpoint is shown enters it at the next physics
// step, as if it had just driven in.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

class VehicleMain;

using OnTriggerVehicleEvent = eng::PersistentEvent<VehicleMain*>;

class Checkpoint : public eng::Component {
    ENG_COMPONENT(Checkpoint)

    OnTriggerVehicleEvent OnTriggerInVehicle;
    OnTriggerVehicleEvent OnTriggerOutVehicle;
    eng::PersistentEvent<> OnDistanceNear;
    eng::PersistentEvent<> OnDistanceMiddle;
    eng::PersistentEvent<> OnDistanceFar;
    eng::Handle<eng::Transform> targetCamera;
    float distance = 0.0f;

    ENG_FIELDS(Checkpoint, OnTriggerInVehicle, OnTriggerOutVehicle, OnDistanceNear, OnDistanceMiddle, OnDistanceFar,
               targetCamera)

    static constexpr float nearBelow = 60.0f;
    static constexpr float middleBelow = 200.0f;
    static constexpr float checkSeconds = 0.2f;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerBegin(eng::Collider* other) override;
    void OnTriggerEnd(eng::Collider* other) override;

    void TargetNear() { OnDistanceNear.Invoke(); }
    void TargetMiddle() { OnDistanceMiddle.Invoke(); }
    void TargetFar() { OnDistanceFar.Invoke(); }

    // Measures the distance to the camera once and raises its band's event.
    void CheckDistance();

private:
    eng::Routine DistanceChecks();
    static VehicleMain* VehicleOf(eng::Collider* other);
};

}  // namespace offroad

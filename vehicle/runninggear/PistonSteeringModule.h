#pragma once
// A steering ram that slides with the wheels' steering angle, and the rods from it to the knuckles.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class PistonSteeringModule : public ISuspensionsModule {
    ENG_COMPONENT(PistonSteeringModule)

    eng::Handle<eng::Transform> steeringRodL;
    eng::Handle<eng::Transform> steeringRodEndL;
    eng::Handle<eng::Transform> steeringPistonL;
    eng::Handle<eng::Transform> steeringRodR;
    eng::Handle<eng::Transform> steeringRodEndR;
    eng::Handle<eng::Transform> steeringPistonR;
    float steerPistonAdjustX = 0.0012f;  // m of ram travel per degree of steering
    eng::Vector3 steeringPistonPos{0.0f};
    float steeringPistonInitX = 0.0f;
    ENG_FIELDS(PistonSteeringModule, steeringRodL, steeringRodEndL, steeringPistonL, steeringRodR, steeringRodEndR, steeringPistonR, steerPistonAdjustX)

    void Initialize() override;
    void FixedUpdate() override;
};

}  // namespace offroad

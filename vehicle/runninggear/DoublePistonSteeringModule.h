#pragma once
// Two steering rams between the chassis and the axle, and the tie rod, kept aimed at their ends.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class DoublePistonSteeringModule : public ISuspensionsModule {
    ENG_COMPONENT(DoublePistonSteeringModule)

    eng::Handle<eng::Transform> tieRod;
    eng::Handle<eng::Transform> tieRodEnd;
    eng::Handle<eng::Transform> pistonL;
    eng::Handle<eng::Transform> pistonEndL;
    eng::Handle<eng::Transform> pistonR;
    eng::Handle<eng::Transform> pistonEndR;
    ENG_FIELDS(DoublePistonSteeringModule, tieRod, tieRodEnd, pistonL, pistonEndL, pistonR, pistonEndR)

    void FixedUpdate() override;
};

}  // namespace offroad

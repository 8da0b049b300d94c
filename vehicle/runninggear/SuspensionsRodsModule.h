#pragma once
// Tie rods: the first and its target face each other, the second faces its target.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class SuspensionsRodsModule : public ISuspensionsModule {
    ENG_COMPONENT(SuspensionsRodsModule)

    eng::Handle<eng::Transform> tieRod1;
    eng::Handle<eng::Transform> tieRod1_target;
    eng::Handle<eng::Transform> tieRod2;
    eng::Handle<eng::Transform> tieRod2_target;
    ENG_FIELDS(SuspensionsRodsModule, tieRod1, tieRod1_target, tieRod2, tieRod2_target)

    void FixedUpdate() override;
};

}  // namespace offroad

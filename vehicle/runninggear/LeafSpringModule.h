#pragma once
// Leaf springs whose low ends ride on the axle: each follows its target on the axle.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class LeafSpringModule : public ISuspensionsModule {
    ENG_COMPONENT(LeafSpringModule)

    eng::Handle<eng::Transform> leafSpringLowL;
    eng::Handle<eng::Transform> leafSpringTargetL;
    eng::Handle<eng::Transform> leafSpringLowR;
    eng::Handle<eng::Transform> leafSpringTargetR;
    ENG_FIELDS(LeafSpringModule, leafSpringLowL, leafSpringTargetL, leafSpringLowR, leafSpringTargetR)

    void FixedUpdate() override;
};

}  // namespace offroad

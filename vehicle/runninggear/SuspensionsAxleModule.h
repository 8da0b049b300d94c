#pragma once
// The solid axle: it spans the two wheels, rising and tilting with them.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class SuspensionsAxleModule : public ISuspensionsModule {
    ENG_COMPONENT(SuspensionsAxleModule)

    eng::Handle<eng::Transform> axleBone;
    eng::Handle<eng::Transform> axleTransform;
    eng::Vector3 axlePos{0.0f};
    eng::Vector3 axleInitLocPos{0.0f};
    eng::Vector3 axleBoneInitLocRot{0.0f};
    eng::Vector3 axleLocPos{0.0f};
    eng::Vector3 axleLocRot{0.0f};
    ENG_FIELDS(SuspensionsAxleModule, axleBone, axleTransform)

    void Initialize() override;
    void FixedUpdate() override;
};

}  // namespace offroad

#pragma once
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace offroad {

// Follows its target's position and, smoothly, its yaw.
class CameraPivot : public eng::Component {
    ENG_COMPONENT(CameraPivot)

    eng::Handle<eng::Transform> target;
    float pivotSmooth = 0.01f;
    ENG_FIELDS(CameraPivot, target, pivotSmooth)

    void Update() override;

private:
    eng::Unshared<float> lastYaw;
};

}  // namespace offroad

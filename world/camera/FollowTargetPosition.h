#pragma once
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace offroad {

// Takes its target's position every physics step.
class FollowTargetPosition : public eng::Component {
    ENG_COMPONENT(FollowTargetPosition)

    eng::Handle<eng::Transform> target;
    ENG_FIELDS(FollowTargetPosition, target)

    void FixedUpdate() override;
};

}  // namespace offroad

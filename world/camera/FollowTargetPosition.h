#pragma once
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace offroad {

// Takes the position its target is drawn at, every frame.
class FollowTargetPosition : public eng::Component {
    ENG_COMPONENT(FollowTargetPosition)

    eng::Handle<eng::Transform> target;
    ENG_FIELDS(FollowTargetPosition, target)

    void LateUpdate() override;
};

}  // namespace offroad

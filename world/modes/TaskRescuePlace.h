#pragma once
// A rescue site: where a stranded vehicle may stand and where it must be brought.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace offroad {

class TaskRescuePlace : public eng::Component {
    ENG_COMPONENT(TaskRescuePlace)

    // Each child is a point the stranded vehicle may be put at.
    eng::Handle<eng::Transform> spawnPointsHolder;
    // Each child is a point the rescue target may be put at.
    eng::Handle<eng::Transform> targetPointsHolder;
    float distance = 0.0f;

    ENG_FIELDS(TaskRescuePlace, spawnPointsHolder, targetPointsHolder)
};

}  // namespace offroad

#pragma once
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace offroad {

// Looks at its target where it is drawn, every frame; 1 s after it starts it takes the first
// vehicle of the scene.
class LookAtTarget : public eng::Component {
    ENG_COMPONENT(LookAtTarget)

    eng::Handle<eng::Transform> target;
    ENG_FIELDS(LookAtTarget, target)

    void Start() override;
    void Update() override;
};

}  // namespace offroad

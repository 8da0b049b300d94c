#pragma once
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace offroad {

// Turns about the vertical only, towards its target (the main camera when lookAtCamera).
class LookAtY : public eng::Component {
    ENG_COMPONENT(LookAtY)

    bool lookAtCamera = true;
    eng::Handle<eng::Transform> target;
    ENG_FIELDS(LookAtY, lookAtCamera, target)

    void Start() override;
    void Update() override;
};

}  // namespace offroad

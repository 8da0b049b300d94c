#pragma once
// Map scenery that turns every frame: a crane about its local vertical, the sky about its local
// forward axis, and a wind turbine's rotor about its local X axis at 200 degrees per second.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace offroad {

class CraneRotate : public eng::Component {
    ENG_COMPONENT(CraneRotate)
    float speed = 0.0f;  // degrees per second
    ENG_FIELDS(CraneRotate, speed)
    void Update() override;
};

class SkyRotate : public eng::Component {
    ENG_COMPONENT(SkyRotate)
    float speed = 0.0f;  // degrees per second
    ENG_FIELDS(SkyRotate, speed)
    void Update() override;
};

class WindRotate : public eng::Component {
    ENG_COMPONENT(WindRotate)
    static constexpr float kSpeed = 200.0f;  // degrees per second
    void Update() override;
};

}  // namespace offroad

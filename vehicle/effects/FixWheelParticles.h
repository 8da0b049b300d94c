#pragma once
// Holds its particle object under its wheel, half a radius below the wheel's centre, for the
// first second; then it lets go (disables itself).
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/vehiclephysics/WheelController.h"

namespace offroad {

class FixWheelParticles : public eng::Component {
    ENG_COMPONENT(FixWheelParticles)

    eng::Handle<eng::WheelController> wheelController;
    float timer = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace offroad

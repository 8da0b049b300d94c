#pragma once
// The component the game's input providers derive from: a VehicleInputProvider that is polled
// while it is enabled and active. Its creation step runs in Awake (a derived Awake calls this
// one). Vehicles poll every provider once per frame, in their Update (see VehicleInput.h).
#include "platform/core/Component.h"
#include "platform/vehiclephysics/VehicleInput.h"

namespace eng {

class VehicleInputProviderBase : public Component, public VehicleInputProvider {
    ENG_COMPONENT(VehicleInputProviderBase)

    VehicleInputProviderBase() = default;
    VehicleInputProviderBase(const VehicleInputProviderBase&) = default;

    void Awake() override { Create(); }
    bool IsPolled() const override { return IsEnabledAndActive(); }
};

}  // namespace eng

#pragma once
// What the on-screen controls ask of the game's driving input provider: the controls configure it
// and never drive the vehicle themselves. The provider implements this; tests put a recorder in
// its place.
namespace eng {
class VehicleController;
}

namespace offroad {

class DriverInputLink {
public:
    virtual ~DriverInputLink() = default;
    virtual void BindVehicleController(eng::VehicleController* controller) = 0;
    // 0 on-screen buttons, 1 the on-screen steering wheel.
    virtual void UseSteeringType(int type) = 0;
    virtual void UseGasSlider(bool on) = 0;
    virtual void SetTrailerAttach() = 0;
    virtual void SetFlipOver(bool value) = 0;
};

}  // namespace offroad

#pragma once
// What the in-game winch controls ask of a vehicle's winch; the winch part implements it.
#include "platform/core/Math.h"

namespace eng {
class Rigidbody;
}

namespace offroad {

enum class VehicleWinchState { Idle = 0, Increasing = 1, Reducing = 2 };

class WinchLink {
public:
    using WinchState = VehicleWinchState;
    virtual ~WinchLink() = default;
    virtual WinchState GetWinchState() const = 0;
    virtual void SetWinchState(WinchState state) = 0;
    // Winch mode on: the winch component is enabled.
    virtual bool WinchModeOn() const = 0;
    virtual void ToggleWinch() = 0;
    virtual float MaxCableLength() const = 0;
    // Where the cable leaves the vehicle, world m.
    virtual eng::Vector3 WinchPosition() const = 0;
    // rigidbody: the body hit at pos, or none for static ground.
    virtual void OnTapPoint(const eng::Vector3& pos, eng::Rigidbody* rigidbody) = 0;
};

}  // namespace offroad

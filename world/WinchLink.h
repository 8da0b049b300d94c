#pragma once
// What the winch controls ask of a vehicle's winch. The winch part implements this.
#include "platform/core/Math.h"

namespace eng {
class Rigidbody;
}

namespace offroad {

class WinchLink {
public:
    enum class WinchState { Idle = 0, Increasing = 1, Reducing = 2 };
    virtual ~WinchLink() = default;
    virtual WinchState GetWinchState() const = 0;
    virtual void SetWinchState(WinchState state) = 0;
    // Winch mode on: the winch component is enabled.
    virtual bool WinchModeOn() const = 0;
    virtual void ToggleWinch() = 0;
    virtual float MaxCableLength() const = 0;
    // Where the cable leaves the vehicle, world m.
    virtual eng::Vector3 WinchPosition() const = 0;
    virtual void OnTapPoint(const eng::Vector3& pos, eng::Rigidbody* rigidbody) = 0;
};

}  // namespace offroad

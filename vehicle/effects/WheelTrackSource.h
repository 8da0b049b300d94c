#pragma once
// What a wheel's mud track and mud spray follow. The game's own wheel component answers it, on a
// vehicle driven here from the physics wheel and on another player's copy, whose physics wheels are
// gone, from its own ground ray and travel; a wheel without one is read from its physics wheel.
#include "platform/core/Math.h"
#include "platform/vehiclephysics/WheelController.h"

namespace offroad {

struct WheelTrackState {
    bool grounded = false;
    bool inMud = false;
    float angularVelocity = 0.0f;  // rad/s
    float radius = 0.0f;
    float width = 0.0f;
    eng::Vector3 hitPoint{0.0f};
    eng::Vector3 hitForwardDir{0.0f};
    eng::Vector3 visualPosition{0.0f};
    eng::Quaternion visualRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The wheel object's up direction.
    eng::Vector3 up{0.0f, 1.0f, 0.0f};

    static WheelTrackState Of(const eng::WheelController& wheel, const char* mudPresetName);
};

class WheelTrackSource {
public:
    virtual WheelTrackState TrackState() const = 0;

protected:
    ~WheelTrackSource() = default;
};

}  // namespace offroad

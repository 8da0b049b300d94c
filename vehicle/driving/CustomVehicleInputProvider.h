#pragma once
// The driver's inputs as the on-screen controls leave them: pedals, steering, handbrake, one-shot
// shift and trailer requests and the flip-over switch, answered to the vehicle physics when it
// polls. Steering may come from the on-screen wheel or from tilt instead, the throttle from the
// gas slider. On a desktop the keys stand in for the controls (see the README's "Keys").
//
// One-shot requests are seen for one frame: they are cleared after the frame in which a poll
// answered them, or after the next frame when no poll came between (a request set after the
// vehicles polled in the frame it was made is not lost).
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleInputProviderBase.h"

namespace offroad {

class CustomVehicleInputProvider : public eng::VehicleInputProviderBase {
    ENG_COMPONENT(CustomVehicleInputProvider)

    enum class SteeringType { Button = 0, SteeringWheel = 1, Accelerometer = 2 };

    CustomVehicleInputProvider() = default;
    CustomVehicleInputProvider(const CustomVehicleInputProvider&) = default;

    SteeringType steeringInputType = SteeringType::Button;
    eng::Handle<eng::ui::SteeringWheel> steeringWheel;
    bool useGasSlider = false;
    eng::Handle<eng::ui::RectTransform> uiGasSliderPedal;
    eng::Handle<eng::ui::Text> uiThrottleLevel;
    eng::Handle<eng::VehicleController> vehicleController;
    float throttle = 0.0f;
    float brakes = 0.0f;
    float handbrake = 0.0f;
    float steering = 0.0f;
    bool shift_up = false;
    bool shift_down = false;
    bool flip_over = false;
    bool trailer_attach = false;
    float tiltSensitivity = 1.5f;
    // Keys and buttons: the speed, m/s, at which their full steering asks for half the lock
    // (SteeringBySpeed.h); 0 leaves them at the full lock. The wheel and tilt are not reduced.
    float buttonHalfLockSpeedMps = 11.0f;
    eng::Vector2 gasSliderPos{0.0f};
    eng::Handle<eng::ui::Canvas> canvas;
    ENG_FIELDS(CustomVehicleInputProvider, steeringInputType, steeringWheel, useGasSlider, uiGasSliderPedal,
               uiThrottleLevel, vehicleController, throttle, brakes, handbrake, steering, flip_over, tiltSensitivity,
               buttonHalfLockSpeedMps)

    // The knob's travel, in the canvas's units.
    static constexpr float gasSliderTravel = 300.0f;

    // Queries of the vehicle physics.
    float Throttle() override { return throttle; }
    float Brakes() override { return brakes; }
    float Steering() override;
    float Handbrake() override { return handbrake; }
    bool ShiftDown() override { return Answer(shift_down, 1); }
    bool ShiftUp() override { return Answer(shift_up, 0); }
    bool TrailerAttachDetach() override { return Answer(trailer_attach, 2); }
    bool FlipOver() override { return flip_over; }

    // Bound to the on-screen controls.
    void SetThrottle(float value) { throttle = value; }
    void SetBrakes(float value) { brakes = value; }
    void SetHandrabe(float value) { handbrake = value; }
    void SetSteering(float value) { steering = value; }
    void SetFlipOver(bool value) { flip_over = value; }
    void SetShiftUp() { Request(shift_up, 0); }
    void SetShiftDown() { Request(shift_down, 1); }
    void SetTrailerAttach() { Request(trailer_attach, 2); }
    void OnGasSliderDown(const eng::ui::PointerEvent&) {}
    void OnGasSliderUp(const eng::ui::PointerEvent&);
    void OnGasSliderDrag(const eng::ui::PointerEvent& pointer);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    // Per request (shift up, shift down, trailer): seen by a poll, and frames it has waited unseen.
    struct Pending {
        bool seen = false;
        int frames = 0;
    };
    bool Answer(bool value, int slot);
    void Request(bool& flag, int slot);
    void ReadKeys();
    eng::Unshared<Pending> pending[3];
    eng::Unshared<eng::ListenerId> dragListener;
};

}  // namespace offroad

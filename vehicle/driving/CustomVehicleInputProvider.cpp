/*
 * Turns keys, tilt, the on-screen wheel and the gas slider into values the vehicle physics reads
 * by polling. Update passes key changes through the same setters the on-screen controls use, so
 * the last writer wins. Dragging the slider only moves its knob, and FixedUpdate derives the
 * throttle from the knob's position. One-shot requests go from Request through Answer to
 * LateUpdate, which share the pending slots: 0 for shift up, 1 for shift down, 2 for the trailer.
 */
#include "vehicle/driving/CustomVehicleInputProvider.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerEvents.h"
#include "vehicle/driving/SteeringBySpeed.h"

namespace offroad {

using eng::Input;

void CustomVehicleInputProvider::Awake() {
    canvas = FindComponent<eng::ui::Canvas>();
    gasSliderPos = eng::Vector2(0.0f);
    VehicleInputProviderBase::Awake();
}

void CustomVehicleInputProvider::Start() {
    auto* knob = uiGasSliderPedal.Get();
    if (!knob || !knob->gameObject) return;
    auto* trigger = knob->gameObject->FindComponent<eng::ui::PointerEvents>();
    if (!trigger) trigger = knob->gameObject->AttachComponent<eng::ui::PointerEvents>();
    eng::Handle<CustomVehicleInputProvider> self(this);
    dragListener.value = trigger->dragged.Subscribe([self](const eng::ui::PointerEvent& e) {
        if (auto* p = self.Get()) p->OnGasSliderDrag(e);
    });
}

float CustomVehicleInputProvider::Steering() {
    switch (steeringInputType) {
        case SteeringType::Accelerometer:
            steering = Input::acceleration().x * tiltSensitivity;
            break;
        case SteeringType::SteeringWheel:
            if (auto* wheel = steeringWheel.Get()) steering = wheel->ClampedValue();
            break;
        case SteeringType::Button:
            // The reduced value is returned but not stored; storing it would shrink the steering
            // again at every poll. Without a controller the raw value is used.
            if (const auto* vc = vehicleController.Get())
                return SteeringBySpeed(steering, vc->Speed(), buttonHalfLockSpeedMps);
            break;
    }
    return steering;
}

void CustomVehicleInputProvider::OnGasSliderUp(const eng::ui::PointerEvent&) {
    gasSliderPos = eng::Vector2(0.0f);
    // The knob has to go back too, because FixedUpdate reads the throttle from it.
    if (auto* knob = uiGasSliderPedal.Get()) knob->anchorOffset = eng::Vector2(0.0f);
}

void CustomVehicleInputProvider::OnGasSliderDrag(const eng::ui::PointerEvent& pointer) {
    auto* knob = uiGasSliderPedal.Get();
    if (!knob) return;
    const auto* c = canvas.Get();
    const float scale = c ? c->ScaleFactor() : 1.0f;
    // Pointer movement is divided by the canvas scale to get canvas units: 60 at a scale of 2
    // moves the knob 30. A scale of zero or less moves nothing, and a result that is not finite
    // puts the knob at rest.
    float y = knob->anchorOffset.y + (scale > 0.0f ? pointer.delta.y / scale : 0.0f);
    y = std::isfinite(y) ? eng::Scalar::Clamp(y, 0.0f, gasSliderTravel) : 0.0f;
    gasSliderPos = eng::Vector2(0.0f, y);
    knob->anchorOffset = gasSliderPos;
}

void CustomVehicleInputProvider::FixedUpdate() {
    if (!vehicleController.Get() || !useGasSlider) return;
    const auto* knob = uiGasSliderPedal.Get();
    if (!knob) return;
    // The factor is 1 / gasSliderTravel, so an offset of 150 gives 0.5 and the label "50%". A
    // change of travel needs a change here. While the slider is in use, this overwrites a throttle
    // set by the keys.
    throttle = knob->anchorOffset.y * 0.0033333334f;
    if (auto* label = uiThrottleLevel.Get()) label->text = std::to_string(std::lround(throttle * 100.0f)) + "%";
}

bool CustomVehicleInputProvider::Answer(bool value, int slot) {
    if (value) pending[slot].value.seen = true;
    return value;
}

// Repeating a request that is still raised leaves its seen mark and wait count alone, so it does
// not live longer.
void CustomVehicleInputProvider::Request(bool& flag, int slot) {
    if (!flag) pending[slot].value = {};
    flag = true;
}

void CustomVehicleInputProvider::LateUpdate() {
    // The order must match the slot numbers passed to Answer and Request.
    bool* flags[3] = {&shift_up, &shift_down, &trailer_attach};
    for (int i = 0; i < 3; ++i) {
        if (!*flags[i]) continue;
        Pending& p = pending[i].value;
        // A request no poll has seen yet waits one more frame, then goes all the same.
        if (p.seen || p.frames >= 1) {
            *flags[i] = false;
            p = {};
        } else {
            ++p.frames;
        }
    }
}

void CustomVehicleInputProvider::Update() { ReadKeys(); }

void CustomVehicleInputProvider::ReadKeys() {
    // Keys write only when one of them changes, so that they never hold against the on-screen
    // controls, which write the same values.
    auto changed = [](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (Input::KeyPressed(k) || Input::KeyReleased(k)) return true;
        return false;
    };
    auto held = [](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (Input::KeyHeld(k)) return true;
        return false;
    };
    // Releasing one of two held keys leaves the input on, since the other is still held. Left and
    // right together cancel to 0.
    if (changed({"w", "up"})) SetThrottle(held({"w", "up"}) ? 1.0f : 0.0f);
    if (changed({"s", "down"})) SetBrakes(held({"s", "down"}) ? 1.0f : 0.0f);
    if (changed({"a", "left", "d", "right"}))
        SetSteering((held({"d", "right"}) ? 1.0f : 0.0f) - (held({"a", "left"}) ? 1.0f : 0.0f));
    if (changed({"space"})) SetHandrabe(held({"space"}) ? 1.0f : 0.0f);
    if (changed({"f"})) SetFlipOver(held({"f"}));
    if (Input::KeyPressed("e")) SetShiftUp();
    if (Input::KeyPressed("q")) SetShiftDown();
    if (Input::KeyPressed("t")) SetTrailerAttach();
}

}  // namespace offroad

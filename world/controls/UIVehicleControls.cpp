/*
 * Binds the driving screen to one vehicle at a time and keeps its switches, readouts and cameras
 * matched to it. A new vehicle arrives through TakePlayerVehicle, which points the orbit camera at
 * it and calls Setup; Setup applies the stored settings, hides the upgrade switches and shows
 * those the vehicle calls for. After that, the selection methods pass choices on to the bound
 * vehicle, settings-panel events reapply steering, speed unit and throttle, and FixedUpdate
 * refreshes the readouts. Handles are looked up at use and an empty one skips its step, so a scene
 * may leave controls out.
 */
#include "world/controls/UIVehicleControls.h"

#include <cmath>

#include "frame/settings/QualityLevelListener.h"
#include "frame/settings/UISettingsPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/towing/WinchLink.h"
#include "world/camera/VehicleCameraBinding.h"

namespace offroad {

eng::Handle<UIVehicleControls> UIVehicleControls::instance;

namespace {
void Show(const eng::Handle<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.Get()) o->SetActivation(shown);
}
// Covers handles to components by toggling the object that holds them; for a GameObject handle,
// overload resolution picks the plain function above.
template <class T>
void Show(const eng::Handle<T>& component, bool shown) {
    if (T* c = component.Get()) c->gameObject->SetActivation(shown);
}
void SwitchTo(const eng::Handle<UISwitchControl>& control, int state) {
    if (UISwitchControl* s = control.Get()) {
        s->gameObject->SetActivation(true);
        s->OnSwitchTo(state);
    }
}
constexpr float kPowerfulKW = 150.0f;
}  // namespace

void UIVehicleControls::Awake() {
    instance = this;
    PlayerVehicleControls::Publish(this, this);
    // A camera already assigned wins over the one on the orbit control's object.
    if (!camera.Get())
        if (CameraControl* orbit = cameraControl.Get()) camera = orbit->FindComponent<eng::Camera>();
}

void UIVehicleControls::Start() {
    UISettingsPanel* panel = UISettingsPanel::instance.Get();
    // Without a panel no live changes arrive, and stored settings are read only when Setup runs.
    if (!panel) return;
    // The callbacks hold a handle, not a bare this, so a call that comes after this component is
    // gone finds nothing and does nothing.
    settingsListeners[0].value = panel->OnSteeringChanged.Subscribe([h = eng::Handle<UIVehicleControls>(this)](int v) {
        if (auto* c = h.Get()) c->SetSteering(v);
    });
    settingsListeners[1].value = panel->OnSpeedChanged.Subscribe([h = eng::Handle<UIVehicleControls>(this)](int v) {
        if (auto* c = h.Get()) c->SetSpeed(v);
    });
    settingsListeners[2].value = panel->OnThrottleChanged.Subscribe([h = eng::Handle<UIVehicleControls>(this)](int v) {
        if (auto* c = h.Get()) c->SetThrottle(v);
    });
}

void UIVehicleControls::OnDestroy() {
    if (UISettingsPanel* panel = UISettingsPanel::instance.Get()) {
        panel->OnSteeringChanged.Unsubscribe(settingsListeners[0].value);
        panel->OnSpeedChanged.Unsubscribe(settingsListeners[1].value);
        panel->OnThrottleChanged.Unsubscribe(settingsListeners[2].value);
    }
    PlayerVehicleControls::Withdraw(this);
    // Cleared only if it still points here, so a successor that has already registered in Awake is
    // not wiped out.
    if (instance.Get() == this) instance = nullptr;
}

void UIVehicleControls::TakePlayerVehicle(VehicleMain* vm) {
    // A null vehicle leaves the orbit camera as it is, but still goes to Setup, which unbinds the
    // old one.
    if (CameraControl* orbit = cameraControl.Get(); orbit && vm) FollowVehicle(*orbit, *vm);
    Setup(vm);
}

// Picks the dial face by range: 4500 and 5000 give 1, 6000 gives 2. Both 4000 and below and 6500
// and above fall back to face 0.
int UIVehicleControls::RpmFaceIndex(float max_rpm) {
    if (max_rpm > 5000.0f && max_rpm < 6500.0f) return 2;
    if (max_rpm > 4000.0f && max_rpm <= 5000.0f) return 1;
    return 0;
}

std::string UIVehicleControls::SpeedText(float metresPerSecond) const {
    const double shown = static_cast<double>(metresPerSecond) * 3.6 * speed_unit_mlp;
    // Whole numbers, halves away from zero; never "-0".
    long rounded = std::lround(shown);
    if (rounded == 0) rounded = 0;
    return std::to_string(rounded) + " " + speed_unit_string;
}

void UIVehicleControls::Setup(VehicleMain* vm) {
    // Must come before the setters below, which return at once while no vehicle is bound, and
    // before the camera change, which hands this handle to the interior camera.
    vehicle = vm;
    if (!vm) return;
    eng::VehicleController* vc = vm->vehicleController.Get();
    if (CustomVehicleInputProvider* input = customVehicleInputProvider.Get()) input->vehicleController = vc;

    ChangeCameraView(CameraView::Follow);
    SetSteering(eng::Settings::GetInt("steering", 0));
    SetSpeed(eng::Settings::GetInt("speed", 0));
    SetThrottle(eng::Settings::GetInt("throttle", 0));

    if (AnalogGauge* rpm = uiVehicleRPM.Get()) {
        // Without a catalogue entry the maximum is 0, which selects face 0 and keeps the needle at
        // its start angle, since the gauge treats such a scale as empty.
        const float maxRpm = vm->vehicleItem ? vm->vehicleItem->max_rpm : 0.0f;
        rpm->maxValue = maxRpm;
        const size_t face = static_cast<size_t>(RpmFaceIndex(maxRpm));
        if (face < rPMGaugeParams.size()) {
            const RPMGaugeParams& p = rPMGaugeParams[face];
            if (eng::Transform* bg = rpm->transform()->Find("Background"))
                if (auto* image = bg->gameObject->FindComponent<eng::ui::Image>()) image->sprite = p.background;
            rpm->startAngle = p.startAngle;
            rpm->endAngle = p.endAngle;
        }
    }

    // Everything is hidden first, because the steps below only ever show controls; otherwise
    // switches of the previous vehicle would stay on screen. Hiding the three lock indicators also
    // resets the state that LockDifferential reads from them.
    Show(uiLowGearSwitch, false);
    Show(uiLowGearSwitch2, false);
    Show(uiLowGearSwitch3, false);
    Show(uiTractionSwitch, false);
    Show(uiTractionsPanel, false);
    Show(uiDifferentialsSwitch, false);
    Show(uiDifferentialsPanel, false);
    Show(uiTractionTCSSwitch, false);
    Show(uiLockDifferentialCenter, false);
    Show(uiLockDifferentialFront, false);
    Show(uiLockDifferentialRear, false);

    if (vm->transfercase.item) {
        // The number of ratios decides which low-gear switch appears, starting in state 0; with
        // none, or more than three, no switch is shown.
        const size_t ratios = vm->transfercase.data ? vm->transfercase.data->ratios.size() : 0;
        if (ratios == 1) SwitchTo(uiLowGearSwitch, 0);
        else if (ratios == 2) SwitchTo(uiLowGearSwitch2, 0);
        else if (ratios == 3) SwitchTo(uiLowGearSwitch3, 0);
    }
    // The comparison is strict, so exactly 150 kW does not count as powerful. The result only
    // chooses the starting state of the traction and traction control switches.
    const bool powerful = vc && vc->engine.settings.maxPowerKW > kPowerfulKW;
    if (vm->traction) {
        if (vm->traction->name_id == "awd_2wd_switch") SwitchTo(uiTractionSwitch, powerful ? 1 : 0);
        else if (vm->traction->name_id == "wd_selectable") SwitchTo(uiTractionsPanel, powerful ? 2 : 0);
    }
    if (vm->differential) {
        if (vm->differential->name_id == "lock_all") SwitchTo(uiDifferentialsSwitch, 0);
        else if (vm->differential->name_id == "select_lock") Show(uiDifferentialsPanel, true);
    }
    if (vm->traction_control && vm->traction_control->name_id == "tcs") SwitchTo(uiTractionTCSSwitch, powerful ? 1 : 0);

    if (vc) {
        const bool manual = vc->transmission.settings.type == eng::TransmissionType::Manual;
        // Throttle and brake trade places in reverse for every transmission type except manual.
        vc->input.swapThrottleAndBrakeInReverse = !manual;
        Show(manualShiftRig, manual);
        if (manual) StartRoutine(ShiftIntoFirstAtEndOfFrame());
    }

    WinchLink* winch = nullptr;
    // Stops at the first part that carries a winch; the break keeps a later part without one from
    // setting the pointer back to null.
    for (const auto& part : vm->parts)
        if (VehiclePart* p = part.Get())
            if ((winch = p->gameObject->FindComponentBelow<WinchLink>(true))) break;
    if (UIWinchControls* w = uiWinchControls.Get()) {
        w->gameObject->SetActivation(winch != nullptr);
        if (winch) w->Initialize(winch);
    }
    // Forgets the previous vehicle's flip, so FixedUpdate does not clear the flip-over input until
    // this vehicle has itself been flipped.
    flipShown.value = false;
    Show(uiFlippedOverButton, false);
}

eng::Routine UIVehicleControls::ShiftIntoFirstAtEndOfFrame() {
    co_await eng::EndOfFrame{};
    // Looked up again after the wait, since the vehicle may have been destroyed or replaced by the
    // end of the frame.
    if (VehicleMain* vm = vehicle.Get())
        if (eng::VehicleController* vc = vm->vehicleController.Get()) vc->transmission.ShiftInto(1);
}

// Type 0 steers by arrow buttons and 1 by the wheel; other values change nothing. The screen, the
// input provider and the vehicle's direct steering are switched together so that they agree.
void UIVehicleControls::SetSteering(int type) {
    if (!vehicle.Get() || (type != 0 && type != 1)) return;
    const bool wheel = type == 1;
    Show(steeringLeftArrow, !wheel);
    Show(steeringRightArrow, !wheel);
    Show(steeringWheel, wheel);
    if (CustomVehicleInputProvider* input = customVehicleInputProvider.Get())
        input->steeringInputType = wheel ? CustomVehicleInputProvider::SteeringType::SteeringWheel
                                         : CustomVehicleInputProvider::SteeringType::Button;
    if (eng::VehicleController* vc = vehicle->vehicleController.Get()) vc->settings.directSteering = wheel;
}

// An unknown type keeps the current unit. The multiplier applies to km/h, not to m/s, and has to
// change along with the label.
void UIVehicleControls::SetSpeed(int type) {
    if (!vehicle.Get()) return;
    if (type == 1) {
        speed_unit_mlp = 0.621f;
        speed_unit_string = "Mph";
    } else if (type == 0) {
        speed_unit_mlp = 1.0f;
        speed_unit_string = "km/h";
    }
}

void UIVehicleControls::SetThrottle(int type) {
    if (!vehicle.Get()) return;
    if (CustomVehicleInputProvider* input = customVehicleInputProvider.Get()) input->useGasSlider = type == 1;
    Show(throttlePedalTouch, type == 0);
    Show(throttlePedalSlider, type == 1);
}

// The L ids map to zero-based indices, so "L_2" passes 1, while "H" passes -1, which is no index.
// Other ids are ignored.
void UIVehicleControls::UseLowGear(const std::string& id) {
    VehicleMain* vm = vehicle.Get();
    if (!vm) return;
    if (id == "H") vm->UseLowGear(-1);
    else if (id == "L_1") vm->UseLowGear(0);
    else if (id == "L_2") vm->UseLowGear(1);
    else if (id == "L_3") vm->UseLowGear(2);
}

void UIVehicleControls::SelectTraction(const std::string& id) {
    VehicleMain* vm = vehicle.Get();
    if (!vm) return;
    // The first flag stands for the rear axle and the second for the front.
    if (id == "RWD") vm->SelectTraction(true, false);
    else if (id == "FWD") vm->SelectTraction(false, true);
    else if (id == "AWD") vm->SelectTraction(true, true);
}

void UIVehicleControls::LockDifferential(const std::string& id) {
    VehicleMain* vm = vehicle.Get();
    if (!vm) return;
    // These two ids act on all differentials at once and leave the single lock indicators
    // untouched.
    if (id == "Unlock" || id == "Lock") {
        vm->LockAllDifferentials(id == "Lock");
        return;
    }
    const eng::Handle<eng::GameObject>* indicator = id == "center"  ? &uiLockDifferentialCenter
                                                   : id == "front" ? &uiLockDifferentialFront
                                                   : id == "rear"  ? &uiLockDifferentialRear
                                                                   : nullptr;
    if (!indicator) return;
    eng::GameObject* shown = indicator->Get();
    // The indicator's own active flag is the stored lock state, and each call flips it: hidden
    // becomes shown and locked, shown becomes hidden and unlocked. With no indicator object the
    // call can only unlock.
    const bool locked = shown ? !shown->LocallyActive() : false;
    if (shown) shown->SetActivation(locked);
    vm->LockDifferential(id, locked);
}

void UIVehicleControls::SelectTractionControl(const std::string& id) {
    VehicleMain* vm = vehicle.Get();
    if (!vm) return;
    if (id == "OFF") vm->TractionControlTCS(false);
    else if (id == "ON") vm->TractionControlTCS(true);
}

void UIVehicleControls::AttachDetachTrailer() {
    if (CustomVehicleInputProvider* input = customVehicleInputProvider.Get()) input->SetTrailerAttach();
}

void UIVehicleControls::AdjustFlippedOver() {
    if (VehicleMain* vm = vehicle.Get()) vm->AdjustFlippedOver();
}

void UIVehicleControls::SwitchCameraView() {
    ChangeCameraView(cameraView == CameraView::Follow ? CameraView::Interior : CameraView::Follow);
}

// Switches both camera rigs in one go, so that the orbit camera with its gestures and reset button
// is on exactly when the interior one is off. Setup calls this too, so a new vehicle starts in the
// outside view.
void UIVehicleControls::ChangeCameraView(CameraView view) {
    cameraView = view;
    const bool follow = view == CameraView::Follow;
    eng::Camera* orbitCamera = nullptr;
    if (CameraControl* orbit = cameraControl.Get()) {
        orbit->SetEnabled(follow);
        orbitCamera = orbit->FindComponent<eng::Camera>();
        if (orbitCamera) orbitCamera->SetEnabled(follow);
    }
    if (CameraControlInterior* interior = cameraControlInterior.Get()) {
        // On the way back to the outside view the interior rig returns to its initial parent, if
        // it has been moved elsewhere.
        if (follow && interior->initParent.Get() != interior->transform()->parent())
            interior->transform()->SetParent(interior->initParent.Get(), false);
        // Assigned before the interior control is enabled, so it already has the current vehicle
        // when it starts to run.
        interior->drivenVehicle = vehicle;
        interior->SetEnabled(!follow);
        if (auto* cam = interior->FindComponent<eng::Camera>()) {
            // The cab's camera is the scene's main one while it draws, and sees as far as the map set for it.
            if (orbitCamera) cam->farDistance = orbitCamera->farDistance;
            cam->SetEnabled(!follow);
        }
    }
    if (auto* g = dragGesture.Get()) g->SetEnabled(follow);
    if (auto* g = pinchGesture.Get()) g->SetEnabled(follow);
    if (auto* g = tapGesture.Get()) g->SetEnabled(follow);
    Show(buttonResetCamera, follow);
    // The speed, gear and RPM readouts are read in the cab as well as from outside.
    Show(uiInstrumentRig, true);
}

void UIVehicleControls::ResetCameraFollow() {
    if (CameraControl* orbit = cameraControl.Get()) orbit->ResetRotation();
}

void UIVehicleControls::ActivateControls() { Show(controlsRoot, true); }
void UIVehicleControls::DeactivateControls() { Show(controlsRoot, false); }

void UIVehicleControls::Update() {
    VehicleMain* vm = vehicle.Get();
    eng::VehicleController* vc = vm ? vm->vehicleController.Get() : nullptr;
    if (!vc) return;
    // Shifts go in as requests on the vehicle's input, not as direct gear changes.
    if (eng::Input::KeyPressed("v")) vc->input.RequestShiftDown();
    if (eng::Input::KeyPressed("b")) vc->input.RequestShiftUp();
}

void UIVehicleControls::FixedUpdate() {
    VehicleMain* vm = vehicle.Get();
    eng::VehicleController* vc = vm ? vm->vehicleController.Get() : nullptr;
    if (!vc) return;
    if (AnalogGauge* rpm = uiVehicleRPM.Get()) rpm->value = vc->engine.Rpm();
    if (eng::ui::Text* speed = uiVehicleSpeed.Get()) speed->text = SpeedText(vc->Speed());
    const std::string gear = vc->transmission.GearName();
    if (DigitalGauge* g = uiVehicleGear.Get()) g->SetText(gear);
    if (eng::ui::Text* label = manualRigGearLabel.Get()) label->text = gear;

    if (vc->IsFlippedOver()) {
        flipShown.value = true;
        Show(uiFlippedOverButton, true);
    } else if (flipShown.value) {
        flipShown.value = false;
        Show(uiFlippedOverButton, false);
        if (CustomVehicleInputProvider* input = customVehicleInputProvider.Get()) input->SetFlipOver(false);
    }

    // Trailer state is polled about every 0.3 s, roughly each 15th step at 0.02 s, so the buttons
    // may lag by that much. The timer restarts from zero and drops any excess.
    trailerInRangeTimer += eng::Time::frameTime;
    if (trailerInRangeTimer >= 0.3f) {
        trailerInRangeTimer = 0.0f;
        const bool attached = vc->IsTrailerAttached();
        // Attaching is offered only while nothing is attached, so the two buttons are never both
        // switched on here.
        Show(uiButtonTrailerAttach, vc->TrailerInRange() && !attached);
        Show(uiButtonTrailerDetach, attached);
    }
}

}  // namespace offroad

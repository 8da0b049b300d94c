#pragma once
// The on-screen driving controls of a map scene: steering, pedals or gas slider, the readouts, the
// drivetrain switches the bound vehicle's upgrades call for, the shift rig, trailer and flip-over
// buttons, the camera views and the winch controls. They configure the driving input provider and
// call the vehicle's driver modes; they never drive the vehicle themselves.
#include <memory>
#include <string>
#include <vector>

#include "frame/ui/UISwitchControl.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Components.h"
#include "platform/ui/FingerGestures.h"
#include "platform/ui/Graphic.h"
#include "vehicle/assembly/PlayerVehicleControls.h"
#include "vehicle/driving/CustomVehicleInputProvider.h"
#include "vehicle/body/VehicleMain.h"
#include "world/controls/AnalogGauge.h"
#include "world/camera/CameraControl.h"
#include "world/camera/CameraControlInterior.h"
#include "world/controls/UIWinchControls.h"

namespace offroad {

// One face of the RPM dial.
class RPMGaugeParams {
public:
    std::string background;  // sprite
    float startAngle = 135.0f;
    float endAngle = -135.0f;
    ENG_FIELDS(RPMGaugeParams, background, startAngle, endAngle)
};

class UIVehicleControls : public eng::Component, public PlayerVehicleControls {
    ENG_COMPONENT(UIVehicleControls)

    enum class CameraView { Follow = 0, Interior = 1 };

    static eng::Handle<UIVehicleControls> instance;
    eng::Handle<VehicleMain> vehicle;

    eng::Handle<eng::GameObject> controlsRoot;
    eng::Handle<eng::GameObject> steeringLeftArrow;
    eng::Handle<eng::GameObject> steeringRightArrow;
    eng::Handle<eng::GameObject> steeringWheel;
    eng::Handle<eng::GameObject> manualShiftRig;
    eng::Handle<eng::GameObject> throttlePedalTouch;
    eng::Handle<eng::GameObject> throttlePedalSlider;
    eng::Handle<eng::GameObject> uiInstrumentRig;

    eng::Handle<AnalogGauge> uiVehicleRPM;
    eng::Handle<eng::ui::Text> uiVehicleSpeed;
    eng::Handle<DigitalGauge> uiVehicleGear;
    eng::Handle<eng::ui::Text> manualRigGearLabel;
    std::vector<RPMGaugeParams> rPMGaugeParams;

    eng::Handle<UISwitchControl> uiTractionSwitch;
    eng::Handle<UISwitchControl> uiTractionsPanel;
    eng::Handle<UISwitchControl> uiLowGearSwitch;
    eng::Handle<UISwitchControl> uiLowGearSwitch2;
    eng::Handle<UISwitchControl> uiLowGearSwitch3;
    eng::Handle<UISwitchControl> uiDifferentialsSwitch;
    eng::Handle<UISwitchControl> uiTractionTCSSwitch;

    eng::Handle<eng::GameObject> uiFlippedOverButton;
    eng::Handle<eng::GameObject> uiDifferentialsPanel;
    eng::Handle<eng::GameObject> uiLockDifferentialCenter;
    eng::Handle<eng::GameObject> uiLockDifferentialFront;
    eng::Handle<eng::GameObject> uiLockDifferentialRear;
    eng::Handle<eng::GameObject> uiButtonTrailerAttach;
    eng::Handle<eng::GameObject> uiButtonTrailerDetach;
    eng::Handle<eng::GameObject> buttonResetCamera;

    eng::Handle<UIWinchControls> uiWinchControls;

    eng::Handle<CameraControl> cameraControl;
    eng::Handle<CameraControlInterior> cameraControlInterior;
    eng::Handle<eng::ui::DragGesture> dragGesture;
    eng::Handle<eng::ui::PinchGesture> pinchGesture;
    eng::Handle<eng::ui::TapGesture> tapGesture;
    eng::Handle<eng::Camera> camera;
    CameraView cameraView = CameraView::Follow;

    eng::Handle<CustomVehicleInputProvider> customVehicleInputProvider;

    std::string speed_unit_string = "km/h";
    float speed_unit_mlp = 1.0f;
    float trailerInRangeTimer = 0.0f;

    ENG_FIELDS(UIVehicleControls, controlsRoot, steeringLeftArrow, steeringRightArrow, steeringWheel, manualShiftRig,
               throttlePedalTouch, throttlePedalSlider, uiInstrumentRig, uiVehicleRPM, uiVehicleSpeed, uiVehicleGear,
               manualRigGearLabel, rPMGaugeParams, uiTractionSwitch, uiTractionsPanel, uiLowGearSwitch,
               uiLowGearSwitch2, uiLowGearSwitch3, uiDifferentialsSwitch, uiTractionTCSSwitch, uiFlippedOverButton,
               uiDifferentialsPanel, uiLockDifferentialCenter, uiLockDifferentialFront, uiLockDifferentialRear,
               uiButtonTrailerAttach, uiButtonTrailerDetach, buttonResetCamera, uiWinchControls, cameraControl,
               cameraControlInterior, dragGesture, pinchGesture, tapGesture, camera, cameraView,
               customVehicleInputProvider, speed_unit_string, speed_unit_mlp, trailerInRangeTimer)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    void Setup(VehicleMain* vm);
    // The spawner's ready vehicle: the orbit camera follows it at its catalogue distances, then the
    // controls set themselves up for it.
    void TakePlayerVehicle(VehicleMain* vm) override;
    void SetSteering(int type);
    void SetSpeed(int type);
    void SetThrottle(int type);

    void UseLowGear(const std::string& id);
    void SelectTraction(const std::string& id);
    void LockDifferential(const std::string& id);
    void SelectTractionControl(const std::string& id);
    void AttachDetachTrailer();
    void AdjustFlippedOver();
    void SwitchCameraView();
    void ChangeCameraView(CameraView view);
    void ResetCameraFollow();
    void ActivateControls();
    void DeactivateControls();

    // The face of the RPM dial for a maximum RPM.
    static int RpmFaceIndex(float max_rpm);
    // The speed readout for a speed in m/s.
    std::string SpeedText(float metresPerSecond) const;


private:
    eng::Routine ShiftIntoFirstAtEndOfFrame();
    eng::Unshared<bool> flipShown;
    eng::Unshared<int> settingsListeners[3];
};

}  // namespace offroad

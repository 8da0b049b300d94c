#pragma once
// One wheel pair of a suspension set. It finds the vehicle-physics wheel group of its pair, hangs
// the axle under the chassis, moves the wheel anchors to the tuned width and gives the two wheel
// controllers the set's spring travel, spring and damper forces and rear steering. Every physics
// step it keeps the knuckles, the drive shaft and the wheels where the moving wheels need them.
#include <array>
#include <string>
#include <vector>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

class ISuspensionsModule;
class SuspensionsVehicle;
class VehicleMain;

class Suspensions : public eng::Component {
    ENG_COMPONENT(Suspensions)

    Suspensions() = default;
    Suspensions(const Suspensions& other);

    std::string wheelGroupName;
    bool isSolidAxle = false;
    bool isSteering = false;
    float steerCoefficient = 1.0f;
    eng::Handle<eng::Transform> wheelControllerPosL;
    eng::Handle<eng::Transform> wheelControllerPosR;
    eng::Handle<eng::Transform> axleRoot;
    eng::Handle<eng::Transform> axleRigBoneTransform;
    eng::Handle<eng::Transform> sideL;
    eng::Handle<eng::Transform> sideR;
    eng::Handle<eng::Transform> knuckleL;
    eng::Handle<eng::Transform> knuckleR;
    eng::Handle<eng::Transform> transmissionShaft;
    eng::Handle<eng::Transform> transmissionShaftEnd;
    ENG_FIELDS(Suspensions, wheelGroupName, isSolidAxle, isSteering, steerCoefficient, wheelControllerPosL,
               wheelControllerPosR, axleRoot, axleRigBoneTransform, sideL, sideR, knuckleL, knuckleR, transmissionShaft,
               transmissionShaftEnd)

    std::vector<ISuspensionsModule*> suspensionsModules;
    eng::Handle<VehicleMain> vehicle;
    // The pair's wheels; the wheel controllers carry what the suspension drives.
    eng::Handle<eng::WheelController> wheelVehicleL;
    eng::Handle<eng::WheelController> wheelVehicleR;
    eng::Vector3 axleWidthPos{0.0f};
    eng::Vector3 wcInitPos{0.0f};
    eng::Vector3 wcPos{0.0f};
    bool isInitialized = false;
    eng::Handle<SuspensionsVehicle> suspensionsVehicle;
    // The package's wheel group and the axle, by index: both live in lists that may grow.
    int wheelGroup = -1;
    int axle = -1;

    void Awake() override;
    void FixedUpdate() override;

    void Initialize();
    void OnTune(const std::string& tune_id, float value);
    void OnDataChanged();

    void OnWidthChanged();
    void OnTravelChanged();
    void OnStiffnessChanged();
    void OnDampingChanged();
    void OnReboundChanged();
    void OnSteeringChanged();

    eng::VehicleWheelGroup* PackageWheelGroup() const;
    DrivetrainVehicle::Axle* Axle() const;
    // This pair among its axle's wheel groups: the one whose left wheel is the pair's left wheel.
    DrivetrainWheelGroup* DrivetrainGroup() const;
    // The axle rig bone: the set one, else this component's own transform.
    eng::Transform* RigBone() const;
    // The wheels' visual objects, posed by the package after every step.
    eng::Transform* WheelVisualL() const;
    eng::Transform* WheelVisualR() const;
    bool IsRear() const;


private:
    eng::Routine SetUp();
    void PlaceAxle();
    void ApplyCurves();
    // Moves the controllers' spring and damper values towards the set's over the step.
    void SettleSprings(float dt);
    void SetSprings(bool now);
    bool springsSettled = true;
    std::array<std::array<float, 4>, 2> rampFrom{};
    float rampElapsed = 0.0f;
};

}  // namespace offroad

#pragma once
// A winch body part: a cable from the vehicle to a tapped point on the ground or on another body.
// The cable pulls through a spring joint on the vehicle that acts only past the cable's length
// plus some slack, and is drawn as a rope of points integrated every physics step.
//
// Winch mode is the component's enabled flag: off after the first update, so that a winch that
// is merely installed runs nothing. Taps come from the player's pointer and are checked before
// anything moves: a point that is not a finite position within reach of the cable is refused.
#include <vector>

#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Unshared.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/PolylineDrawer.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/towing/WinchLink.h"

namespace offroad {

class VehicleMain;

struct VehicleWinchCableSection {
    eng::Vector3 posNow{0.0f};
    eng::Vector3 posOld{0.0f};
};

// What a copy of a winch (a copied vehicle) starts afresh: the cable, its joint and its anchor
// belong to the winch that made them.
struct VehicleWinchRunning {
    VehicleWinchState state = VehicleWinchState::Idle;
    bool isAnchored = false;
    std::vector<VehicleWinchCableSection> cableSections;
    eng::Handle<eng::SpringJoint> springJoint;
    eng::Handle<eng::Rigidbody> dummyRigidbody;
    bool modeChosen = false;      // switched on or off before the first update
    bool anchoredToBody = false;  // anchored to a body other than the ground anchor
};

class VehicleWinch : public VehiclePart, public eng::RunningState<VehicleWinchRunning>, public WinchLink {
    ENG_COMPONENT(VehicleWinch)

    using WinchState = VehicleWinchState;
    using CableSection = VehicleWinchCableSection;

    // Physics layer of the bodies a cable may be hooked to.
    static constexpr int anchorLayer = 10;

    VehicleWinch() = default;
    VehicleWinch(const VehicleWinch& other);

    float cableLength = 1.0f;
    float minCableLength = 2.0f;
    float maxCableLength = 30.0f;
    float winchSpeed = 3.0f;
    float cableWidth = 0.1f;
    eng::Handle<eng::Transform> startPoint;
    eng::Handle<eng::Transform> endPoint;
    eng::Handle<eng::Transform> hookBone;
    eng::PersistentEvent<VehicleMain*> OnAnchoredToVehicle;
    eng::PersistentEvent<> OnAnchoredOff;
    eng::Handle<eng::PolylineDrawer> lineRenderer;
    float sectionLength = 0.25f;
    int sectionsAmount = 16;
    ENG_FIELDS_WITH_BASE(VehicleWinch, VehiclePart, cableLength, minCableLength, maxCableLength, winchSpeed, cableWidth,
                         startPoint, endPoint, hookBone, OnAnchoredToVehicle, OnAnchoredOff, sectionLength, sectionsAmount)

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Initialize(VehicleMain* vehicleMain) override;

    void SetState(WinchState value) { state = value; }
    void OnTapPoint(const eng::Vector3& pos, eng::Rigidbody* rigidbody) override;
    void AnchorAtPosition(const eng::Vector3& world_position);
    void AnchorAtRigidbody(eng::Rigidbody* anchor_rigidbody, const eng::Vector3& anchor_point);
    void ToggleWinch() override;
    void ToggleWinchOff();

    WinchState GetWinchState() const override { return state; }
    void SetWinchState(WinchState value) override { SetState(value); }
    bool WinchModeOn() const override { return IsWinchMode(); }
    float MaxCableLength() const override { return maxCableLength; }
    eng::Vector3 WinchPosition() const override { return StartPosition(); }

    // Winch mode: the component's enabled flag.
    bool IsWinchMode() const { return IsEnabled(); }
    // What the cable may still stretch past its length before the spring pulls.
    static float Slack(float length, float maxLength);
    eng::Vector3 StartPosition() const;
    eng::Vector3 EndPosition() const;

private:
    eng::Routine TapRoutine(eng::Handle<eng::Rigidbody> body, eng::Vector3 pos);
    // Paying out or reeling in ends at a length limit, and the cable buttons can be pressed again.
    void StopAtLimit();
    void EnableButtons() const;
    bool AcceptsTap(const eng::Vector3& pos, eng::Rigidbody* rigidbody) const;
    void Connect(eng::Rigidbody* body, const eng::Vector3& connectedAnchor);
    void ReleaseCable();
    void ConnectedBodyGone();
    void SimulateRope(float dt);
    void SetHookScale(float s);
    eng::Rigidbody* VehicleBody() const;
};

}  // namespace offroad

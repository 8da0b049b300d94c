#pragma once
// An air drop's fall: free fall until its parachute opens 30 m over the ground, a steady sink at
// 5 m/s under it, free again for the last metres, landed at 1 m with its impact sound; its box
// opens once landed with the camera near, or when something it listens for touches it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace offroad {

class SupplyDrop : public eng::Component {
    ENG_COMPONENT(SupplyDrop)

public:
    float currentHeight = 0.0f;
    bool isParachuteOpen = false;
    bool hasLanded = false;
    bool isBoxOpen = false;
    float openHeight = 30.0f;
    float fallSpeed = -5.0f;
    bool hideParachute = true;
    float hideDelayTime = 3.5f;
    float landHeight = 1.0f;
    std::string impactSound;
    std::string openSound;
    eng::Handle<eng::GameObject> openCrate;
    eng::Handle<eng::GameObject> supplyDrop;
    // The model whose animation states the drop plays (its parachute under it).
    eng::Handle<eng::GameObject> supplyDropMesh;
    eng::Handle<eng::Collider> supplyDropCollider;
    eng::Handle<eng::Transform> distanceSphere;
    eng::Handle<eng::GameObject> overlapBox;
    eng::Handle<eng::Transform> closedCrateBone;
    eng::Handle<eng::Transform> parachuteBone1;
    eng::Handle<eng::Transform> parachuteBone2;
    eng::Handle<eng::Rigidbody> rb;
    ENG_FIELDS(SupplyDrop, openHeight, fallSpeed, hideParachute, hideDelayTime, landHeight, impactSound, openSound,
               openCrate, supplyDrop, supplyDropMesh, supplyDropCollider, distanceSphere, overlapBox, closedCrateBone,
               parachuteBone1, parachuteBone2)

    static constexpr float sinkFloor = 5.0f;     // m: below it the drop falls freely again
    static constexpr float landedHeight = 1.0f;  // m
    static constexpr float fallingDelay = 8.33f; // s from "Deploy" to "Falling"
    static constexpr float cameraReach = 20.0f;  // m

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Opens the box once it has landed and while the camera is within reach.
    void OpenBox();

    // The animation state last played on the drop's model.
    const std::string& AnimationState() const { return animationState; }
    // The states in the order they were played.
    const std::vector<std::string>& PlayedStates() const { return played; }

private:
    void Play(const std::string& state);
    eng::Routine FallingAfter();
    eng::Routine LandDelay();
    void Kinematic();
    std::string animationState;
    std::vector<std::string> played;
};

// The drop's trigger: a collider with one of the listed tags opens the box (the rewards still come
// only through a tap).
class OverlapAction : public eng::Component {
    ENG_COMPONENT(OverlapAction)

public:
    eng::Handle<SupplyDrop> supplyDrop;
    std::vector<std::string> overlapTags;
    ENG_FIELDS(OverlapAction, supplyDrop, overlapTags)

    void OnTriggerBegin(eng::Collider* other) override;
};

}  // namespace offroad

/*
 * Runs an air drop's fall, landing and opening. Each physics step FixedUpdate measures the height
 * over the ground, and that height decides when the parachute opens, when gravity gives way to a
 * fixed sink speed and when the drop lands. It starts FallingAfter and LandDelay as timed routines
 * for what follows later. OverlapAction passes a matching touch on to OpenBox, which makes its own
 * checks.
 */
#include "world/finds/SupplyDrop.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Components.h"
#include "world/finds/FindsGround.h"
#include "world/finds/FindsSound.h"

namespace offroad {

void SupplyDrop::Awake() {
    if (eng::GameObject* body = supplyDrop.Get()) rb = body->FindComponent<eng::Rigidbody>();
    if (eng::GameObject* open = openCrate.Get()) open->SetActivation(false);
}

void SupplyDrop::Start() { Play("Initial"); }

void SupplyDrop::Play(const std::string& state) {
    animationState = state;
    played.push_back(state);
    // The parachute is folded away until it deploys.
    const bool shown = state != "Initial";
    // Later states leave the scale alone, so the parachute stays out until LandDelay folds it.
    for (eng::Transform* bone : {parachuteBone1.Get(), parachuteBone2.Get()})
        if (bone && (state == "Initial" || state == "Deploy")) bone->SetLocalScale(eng::Vector3(shown ? 1.0f : 0.0f));
}

void SupplyDrop::Kinematic() {
    if (eng::Rigidbody* body = rb.Get()) {
        body->SetVelocity(eng::Vector3(0.0f));
        body->kinematicBody = true;
    }
}

void SupplyDrop::FixedUpdate() {
    if (hasLanded) return;
    eng::Transform* from = distanceSphere.Get() ? distanceSphere.Get() : transform();
    const GroundHit ground = GroundBelow(from->position());
    // With no ground found, currentHeight keeps its last reading and the checks below go on using
    // it.
    if (ground.found) {
        currentHeight = glm::length(from->position() - ground.point);
        if (currentHeight <= openHeight && !isParachuteOpen) {
            isParachuteOpen = true;
            Play("Deploy");
            StartRoutine(FallingAfter());
        }
    }
    if (eng::Rigidbody* body = rb.Get()) {
        if (isParachuteOpen && currentHeight >= sinkFloor) {
            body->gravityOn = false;
            // With the defaults the sink from 30 m to 5 m takes about 5 s. Setting the whole
            // velocity also cancels sideways drift.
            body->SetVelocity(eng::Vector3(0.0f, fallSpeed, 0.0f));
        } else {
            body->gravityOn = true;
        }
    }
    if (isParachuteOpen && !hasLanded && currentHeight <= landHeight) {
        Play("Land");
        if (currentHeight <= landedHeight) {
            PlaySoundAt(impactSound, rb.Get() ? rb->position() : transform()->position());
            hasLanded = true;
            // Far from the player there is no collider under the drop: it stops on the drawn ground.
            if (!ground.collider && ground.found && rb.Get()) {
                Kinematic();
                // Lowering the body by the measured height brings the measuring point, not the
                // body's origin, down to the ground.
                rb->SetPosition(rb->position() - eng::Vector3(0.0f, currentHeight, 0.0f));
            }
        }
        StartRoutine(LandDelay());
    }
}

eng::Routine SupplyDrop::FallingAfter() {
    co_await eng::WaitSeconds{fallingDelay};
    // Landing can come before the delay ends; without this check "Falling" would play after
    // "Land".
    if (!hasLanded) Play("Falling");
}

eng::Routine SupplyDrop::LandDelay() {
    constexpr float animatorSeconds = 3.5f;
    auto fold = [this] {
        for (eng::Transform* bone : {parachuteBone1.Get(), parachuteBone2.Get()})
            if (bone) bone->SetLocalScale(eng::Vector3(0.0f));
    };
    // With hideDelayTime at 5 the body freezes after 3.5 s and the parachute folds 1.5 s later; at
    // the default 3.5 both happen together.
    if (hideParachute && hideDelayTime > animatorSeconds) {
        co_await eng::WaitSeconds{animatorSeconds};
        Kinematic();
        co_await eng::WaitSeconds{hideDelayTime - animatorSeconds};
        fold();
    } else if (hideParachute) {
        co_await eng::WaitSeconds{hideDelayTime};
        Kinematic();
        fold();
    } else {
        co_await eng::WaitSeconds{animatorSeconds};
        Kinematic();
    }
}

void SupplyDrop::OpenBox() {
    if (isBoxOpen || !hasLanded) return;
    const eng::Camera* camera = eng::Camera::Primary();
    if (!camera || glm::length(camera->transform()->position() - transform()->position()) >= cameraReach) return;
    // The box can open while LandDelay still waits, so the body is frozen before its collider goes
    // off; otherwise gravity could pull it through the ground.
    Kinematic();
    if (eng::Transform* bone = closedCrateBone.Get()) bone->SetLocalScale(eng::Vector3(0.0f));
    eng::GameObject* open = openCrate.Get();
    if (open) open->SetActivation(true);
    if (eng::Collider* c = supplyDropCollider.Get()) c->SetEnabled(false);
    PlaySoundAt(openSound, open ? open->transform()->position() : transform()->position());
    isBoxOpen = true;
}

// A touch before landing or with the camera out of reach does nothing and is not remembered.
void OverlapAction::OnTriggerBegin(eng::Collider* other) {
    SupplyDrop* drop = supplyDrop.Get();
    if (!drop || !other) return;
    const std::string& tag = other->gameObject->tag;
    if (std::find(overlapTags.begin(), overlapTags.end(), tag) != overlapTags.end()) drop->OpenBox();
}

}  // namespace offroad

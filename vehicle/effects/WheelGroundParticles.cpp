/*
 * Every third physics step Check reads the wheel's friction preset and picks the mud emitter, the
 * water emitter or none. The chosen emitter is moved to the wheel and started or stopped by slip
 * and torque in mud, or by wheel speed in water. The last preset is remembered, so emitters are
 * switched when the ground changes.
 */
#include "vehicle/effects/WheelGroundParticles.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace offroad {

void WheelGroundParticles::Awake() {
    wheelController = FindComponent<eng::WheelController>();
    rot = eng::Vector3(0.0f);
}

void WheelGroundParticles::FixedUpdate() {
    if (++frameSkip > 2) {
        frameSkip = 0;
        Check();
    }
}

void WheelGroundParticles::StopCurrent() {
    if (auto* e = currentEmitter.Get()) e->Stop();
}

void WheelGroundParticles::Check() {
    const eng::WheelController* wheel = wheelController.Get();
    if (!wheel) {
        StopCurrent();
        return;
    }
    // In the air the emitter is left as it was, playing or not.
    if (!wheel->isGrounded) return;
    const std::string& preset = wheel->ActiveFrictionPresetName();
    if (preset != current_friction_preset) {
        // The old emitter must stop before currentEmitter is replaced, or it would play on with
        // nothing here to stop it.
        StopCurrent();
        current_friction_preset = preset;
        if (preset == mudPresetName) currentEmitter = mudEmitter;
        else if (preset == waterPresetName) currentEmitter = waterEmitter;
        else currentEmitter = nullptr;
    }
    eng::ParticleSystem* emitter = currentEmitter.Get();
    if (!emitter) return;

    if (emitter == mudEmitter.Get()) {
        emitter->transform()->SetPosition(wheel->hitPoint);
        const float slip = wheel->forwardSlip;
        // Mud needs a slip beyond 0.8 either way and no brake torque.
        if (slip > -0.8f && slip < 0.8f) emitter->Stop();
        if (wheel->brakeTorque > 0.0f) emitter->Stop();
        // The direction is chosen at the start of a burst, so a playing emitter keeps its angle
        // until it has stopped.
        if (!emitter->isPlaying() && wheel->brakeTorque == 0.0f) {
            // Thrown behind a wheel spinning forward under drive, ahead of one dragged backwards.
            if (slip < -0.8f && wheel->motorTorque > 300.0f) {
                rot = eng::Vector3(-45.0f, 180.0f, 0.0f);
            } else if (slip > 0.8f && wheel->motorTorque < 300.0f) {
                rot = eng::Vector3(-135.0f, 180.0f, 0.0f);
            } else {
                return;
            }
            emitter->transform()->SetLocalAnglesDeg(rot);
            emitter->Play();
        }
    } else if (emitter == waterEmitter.Get()) {
        const eng::Transform* visual = wheel->visual.Get();
        emitter->transform()->SetPosition(visual ? visual->position() : wheel->visualPosition);
        // The sign is dropped so that a wheel rolling backwards splashes too.
        const float rpm = std::fabs(wheel->Rpm());
        if (rpm < 2.0f) emitter->Stop();
        else if (rpm > 2.0f && !emitter->isPlaying()) emitter->Play();
    }
}

}  // namespace offroad

#pragma once
// Feeds the scene's skid marks from one wheel: after every frame, while the tyre slides across or
// along the ground faster than SKID_FX_SPEED, a mark as dark as the slide is strong. Without a
// Skidmarks in the scene it disables itself; without its wheel controller (another player's
// copy) it marks nothing.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/effects/Skidmarks.h"

namespace offroad {

class WheelSkidmarks : public eng::Component {
    ENG_COMPONENT(WheelSkidmarks)

    // The wheel's last ground contact, as read after the frame.
    struct WheelHit {
        eng::Vector3 point{0.0f};
        eng::Vector3 normal{0.0f, 1.0f, 0.0f};
        eng::Vector3 forwardDir{0.0f, 0.0f, 1.0f};
        eng::Vector3 sidewaysDir{1.0f, 0.0f, 0.0f};
    };

    eng::Handle<eng::Rigidbody> rb;
    eng::Handle<Skidmarks> skidmarksController;
    eng::Handle<eng::WheelController> wheelController;
    WheelHit wheelHitInfo;
    float SKID_FX_SPEED = 0.5f;
    float MAX_SKID_INTENSITY = 20.0f;
    int lastSkid = -1;
    float lastFixedUpdateTime = 0.0f;
    ENG_FIELDS(WheelSkidmarks, SKID_FX_SPEED, MAX_SKID_INTENSITY)

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // The slide speed of the tyre now, m/s (0 without contact).
    float SkidSpeed() const;

private:
    void EndStrip() { lastSkid = -1; }
    // The ring's write count of lastSkid when this wheel wrote it.
    uint64_t lastSkidSerial = 0;
};

}  // namespace offroad

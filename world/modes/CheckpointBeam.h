#pragma once
// A checkpoint's look: a tall translucent beam fading upwards over a ring on the ground, drawn
// blended so it shows from far without hiding what stands behind it. Built along the object's up.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/DynamicMesh.h"

namespace offroad {

class CheckpointBeam : public eng::Component {
    ENG_COMPONENT(CheckpointBeam)

    float radius = 4.0f;
    float height = 60.0f;
    float ringWidth = 0.6f;
    eng::Color color{1.0f, 0.6f, 0.1f, 0.45f};
    eng::Color ringColor{1.0f, 0.8f, 0.2f, 0.9f};
    ENG_FIELDS(CheckpointBeam, radius, height, ringWidth, color, ringColor)

    static constexpr int segments = 32;

    // Puts the mesh on the object's blended drawer (adding one when it has none).
    void Awake() override;

    static std::shared_ptr<eng::DynamicMesh> BuildMesh(float radius, float height, float ringWidth,
                                                       const eng::Color& color, const eng::Color& ringColor);
};

}  // namespace offroad

#pragma once
// The soft dark patch a vehicle on a stand stands on: a square in its object's x-y plane, one unit
// across where it is darkest, fading to nothing over `softEdge` beyond that on every side. The
// stands scale it to the vehicle's width and length and lay it flat.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/DynamicMesh.h"

namespace offroad {

class GroundShadow : public eng::Component {
    ENG_COMPONENT(GroundShadow)

    // Opacity under the vehicle, 0 to 1.
    float darkness = 0.6f;
    // How far past the footprint the patch fades out, in footprints (0 to 1).
    float softEdge = 0.2f;
    ENG_FIELDS(GroundShadow, darkness, softEdge)

    GroundShadow() = default;
    // A copy builds a mesh of its own.
    GroundShadow(const GroundShadow& other) : Component(other), darkness(other.darkness), softEdge(other.softEdge) {}

    void Awake() override;

    const eng::DynamicMesh* mesh() const { return patch.get(); }

private:
    std::shared_ptr<eng::DynamicMesh> patch;
};

}  // namespace offroad

#pragma once
// Gathers what a camera sees of the particle systems, lines and dynamic meshes into blended
// batches, farthest first. Anything whose bounds lie outside the view is skipped.
#include "platform/render/RenderDevice.h"

namespace eng {

class Camera;

namespace BlendedScene {
void Gather(const Camera& camera, std::vector<BlendedBatch>& out);
// True when the box is at least partly inside the view of viewProjection.
bool InView(const Matrix4& viewProjection, const Bounds& box);
}  // namespace BlendedScene

}  // namespace eng

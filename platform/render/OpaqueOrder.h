#pragma once
// The order opaque items draw in. Nearest first, so that what covers the view fills the depth
// buffer early and the pixels it hides are never shaded; items that enclose the camera (a room
// around it, a shell standing for the sky) last of all, since their boxes hold the eye and would
// otherwise come first and be shaded everywhere before the rest covers them.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace eng::OpaqueOrder {

// Depth of the item's box centre along the view direction.
float ViewDepth(const Bounds& box, const Vector3& eye, const Vector3& forward);
// Sets each item's viewDepth and sorts: what the view shows before the shadow casters outside it
// (drawn into the shadow map only), not enclosing before enclosing, then nearest first; ties keep
// the gathering order.
void Sort(std::vector<DrawItem>& items, const Vector3& eye, const Vector3& forward);

}  // namespace eng::OpaqueOrder

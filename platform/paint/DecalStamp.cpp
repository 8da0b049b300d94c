/*
 * Turns a decal's pose into the matrix and direction a stamp carries, and sends lists of stamps to
 * the GPU or the processor.
 */
#include "platform/paint/DecalStamp.h"

#include <cmath>

#include "platform/paint/DecalStamper.h"
#include "platform/render/Graphics.h"

namespace eng::paint {

DecalStamp StampAt(const Vector3& position, const Quaternion& rotation, Vector2 scale, float angle, float width) {
    DecalStamp s;
    const Quaternion turn = rotation * glm::angleAxis(glm::radians(angle), Vector3(0, 0, 1));
    const float depth = std::max(std::fabs(scale.x), std::fabs(scale.y)) * width;
    // Read from the right: the unit cube is sized, turned, then moved, so the inverse brings a
    // world point back into the cube.
    Matrix4 box = glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(turn) *
                  glm::scale(Matrix4(1.0f), Vector3(scale.x * width, scale.y * width, std::max(depth, 1e-4f)));
    s.worldToDecal = glm::inverse(box);
    s.direction = glm::normalize(rotation * Vector3(0, 0, 1));
    return s;
}

void Stamp(const PaintSurface& surface, const std::vector<DecalStamp>& stamps, Image& target, StampPath path) {
    if (stamps.empty() || target.empty() || !surface.mesh) return;
    const bool gpu = path == StampPath::Gpu || (path == StampPath::Automatic && !Graphics::device().isNull());
    // A false return leaves target unchanged, so the processor can start over from the same
    // picture.
    if (gpu && StampOnGpu(surface, stamps, target)) return;
    StampOnProcessor(surface, stamps, target);
}

}  // namespace eng::paint

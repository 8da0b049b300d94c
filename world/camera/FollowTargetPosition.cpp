/*
 * Copies the drawn position in LateUpdate and leaves its own rotation alone; without a target it
 * stays put.
 */
#include "world/camera/FollowTargetPosition.h"

#include "platform/core/GameObject.h"
#include "platform/physics/DrawnPoses.h"

namespace offroad {

void FollowTargetPosition::LateUpdate() {
    if (eng::Transform* t = target.Get()) transform()->SetPosition(eng::DrawnPoses::PositionOf(*t));
}

}  // namespace offroad

#include "world/camera/FollowTargetPosition.h"

#include "platform/core/GameObject.h"

namespace offroad {

void FollowTargetPosition::FixedUpdate() {
    if (eng::Transform* t = target.Get()) transform()->SetPosition(t->position());
}

}  // namespace offroad

#pragma once
// What a map's ground is made of, point by point: a map whose one collider stands for ground of
// many surfaces (a terrain) publishes itself here while it lives, and the wheels' ground detection
// asks it where no tag or material of the collider names the surface.
#include "platform/core/Component.h"
#include "platform/vehiclephysics/FrictionPreset.h"

#include <optional>

namespace eng {

class GroundSurfaceMap {
public:
    virtual ~GroundSurfaceMap() = default;
    // The surface at a world point of that collider; none when the collider is not this map's.
    virtual std::optional<GroundSurface> SurfaceAt(const PhysicsCollider& collider, const Vector3& point) const = 0;

    // The live map of the scene, or none.
    static GroundSurfaceMap* Current();
    static void Publish(Component* owner, GroundSurfaceMap* map);
    static void Withdraw(Component* owner);
};

}  // namespace eng

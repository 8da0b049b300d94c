#pragma once
// The static ground (colliders on no body) of one region, kept from step to step, so that a wheel
// does not gather the same terrain again every step. What is kept holds while the world's static
// colliders stay as they were (none made, destroyed, moved, enabled, disabled or moved to another
// layer: the world's static revision) and the box asked for lies inside the region; otherwise it
// is gathered again. Bodies, kinematic ones too, are never kept: they are gathered every step.
#include "platform/physics/GroundShapes.h"

namespace eng {

class StaticGround {
public:
    // Readies the static ground for the box lo..hi on the mask's layers: what is kept when it
    // still holds for it, else gathered anew over wideLo..wideHi (which should hold lo..hi).
    // True when it was gathered anew.
    bool Cover(const PhysicsWorld& world, const Vector3& lo, const Vector3& hi, const Vector3& wideLo,
               const Vector3& wideHi, LayerMask mask);
    const GroundShapes& Shapes() const { return shapes; }
    // Whether what is kept holds for lo..hi on the mask's layers.
    bool Holds(const PhysicsWorld& world, const Vector3& lo, const Vector3& hi, LayerMask mask) const;
    void Forget() { kept = false; }

private:
    GroundShapes shapes;
    const PhysicsWorld* world = nullptr;
    uint64_t revision = 0;
    LayerMask mask = LayerMask::None();
    Vector3 regionLo{0.0f}, regionHi{0.0f};
    bool kept = false;
};

}  // namespace eng

/*
 * Keeps one gathered box of static colliders and gathers again only when a request falls outside
 * it or the world, its static revision or the mask differs.
 */
#include "platform/physics/StaticGround.h"

#include "platform/physics/PhysicsWorld.h"

namespace eng {

bool StaticGround::Holds(const PhysicsWorld& w, const Vector3& lo, const Vector3& hi, LayerMask m) const {
    return kept && world == &w && revision == w.StaticRevision() && mask.bits == m.bits && lo.x >= regionLo.x &&
           lo.y >= regionLo.y && lo.z >= regionLo.z && hi.x <= regionHi.x && hi.y <= regionHi.y && hi.z <= regionHi.z;
}

bool StaticGround::Cover(const PhysicsWorld& w, const Vector3& lo, const Vector3& hi, const Vector3& wideLo,
                         const Vector3& wideHi, LayerMask m) {
    if (Holds(w, lo, hi, m)) return false;
    // The union holds lo..hi even when the wide box does not, so asking again for the same box
    // finds it kept.
    regionLo = glm::min(lo, wideLo);
    regionHi = glm::max(hi, wideHi);
    shapes.Clear();
    shapes.Gather(w, regionLo, regionHi, m, nullptr, GroundShapes::Part::Static);
    world = &w;
    revision = w.StaticRevision();
    mask = m;
    kept = true;
    return true;
}

}  // namespace eng

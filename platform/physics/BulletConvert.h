#pragma once
// Conversions between our maths types and Bullet's. Internal to the physics library.
#include "platform/core/Math.h"

#include <btBulletDynamicsCommon.h>

namespace eng::bt {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Tags telling what a btCollisionObject's user pointer is.
constexpr int kUserCollider = 1;
constexpr int kUserBody = 2;

inline bool Finite(const Vector3& v) { return Vec3::IsFinite(v); }
inline bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace eng::bt

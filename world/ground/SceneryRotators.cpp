/*
 * Turns scenery each frame by speed times frame time, so the rate in degrees per second does not
 * depend on the frame rate.
 */
#include "world/ground/SceneryRotators.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace offroad {

void CraneRotate::Update() { transform()->Rotate(eng::Vector3(0.0f, speed * eng::Time::frameTime, 0.0f)); }

void SkyRotate::Update() { transform()->Rotate(eng::Vector3(0.0f, 0.0f, speed * eng::Time::frameTime)); }

void WindRotate::Update() { transform()->Rotate(eng::Vector3(kSpeed * eng::Time::frameTime, 0.0f, 0.0f)); }

}  // namespace offroad

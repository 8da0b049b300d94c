/*
 * On each physics step, sets the solid axle at the mean height of the two wheel visuals, turns it
 * to look at the left one, then lays the axle's pose on the bone. Initialize records the rest
 * values that FixedUpdate restores, so it has to run first.
 */
#include "vehicle/runninggear/SuspensionsAxleModule.h"

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void SuspensionsAxleModule::Initialize() {
    // The vehicle's own solid-axle reference wins; a set without one keeps the reference it carries.
    if (const Suspensions* pair = suspensions())
        if (const DrivetrainWheelGroup* group = pair->DrivetrainGroup())
            if (group->solidAxleTransform) axleTransform = group->solidAxleTransform;
    if (const eng::Transform* t = axleTransform.Get()) axleInitLocPos = eng::Vector3(0.0f, t->localPosition().y, t->localPosition().z);
    if (const eng::Transform* b = axleBone.Get()) axleBoneInitLocRot = b->localAnglesDeg();
}

void SuspensionsAxleModule::FixedUpdate() {
    Suspensions* pair = Ready();
    if (!pair) return;
    eng::Transform* t = axleTransform.Get();
    const eng::Transform* left = pair->WheelVisualL();
    const eng::Transform* right = pair->WheelVisualR();
    if (!t || !left || !right) return;
    axlePos = (left->position() + right->position()) * 0.5f;
    t->SetPosition(axlePos);
    // Only the height follows the wheels: at parent-space heights 0.1 and 0.3 the axle sits at
    // 0.2, while x stays 0 and z keeps its rest value.
    axleLocPos = eng::Vector3(axleInitLocPos.x, t->localPosition().y, axleInitLocPos.z);
    t->SetLocalPosition(axleLocPos);
    const eng::Vector3 up = t->parent() ? t->parent()->up() : eng::Vector3(0, 1, 0);
    t->LookAt(left->position(), up);
    eng::Transform* bone = axleBone.Get();
    if (!bone) return;
    bone->SetPositionAndRotation(t->position(), t->rotation());
    axleLocRot = bone->localAnglesDeg();
    // The copied rotation also yaws the bone, so its resting y angle is put back.
    bone->SetLocalAnglesDeg(eng::Vector3(axleLocRot.x, axleBoneInitLocRot.y, axleLocRot.z));
}

}  // namespace offroad

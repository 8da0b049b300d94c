/*
 * Links rig modules to the Suspensions beside them and supplies their aiming helpers; a null from
 * Ready tells a module to skip its step.
 */
#include "vehicle/runninggear/ISuspensionsModule.h"

#include "platform/core/GameObject.h"
#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void ISuspensionsModule::Awake() { pair = FindComponent<Suspensions>(); }

Suspensions* ISuspensionsModule::suspensions() const {
    // Until Awake has filled the handle, the pair is looked up on every call and the result is not
    // stored.
    if (Suspensions* s = pair.Get()) return s;
    return FindComponent<Suspensions>();
}

Suspensions* ISuspensionsModule::Ready() const {
    Suspensions* s = suspensions();
    return s && s->isInitialized ? s : nullptr;
}

void ISuspensionsModule::Aim(eng::Transform* bone, const eng::Transform* target, const eng::Vector3& up) {
    if (bone && target) bone->LookAt(target->position(), up);
}

void ISuspensionsModule::AimBoth(eng::Transform* a, eng::Transform* b, const eng::Vector3& up) {
    if (!a || !b) return;
    a->LookAt(b->position(), up);
    b->LookAt(a->position(), up);
}

}  // namespace offroad
